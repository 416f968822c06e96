/*
 * Builds a lookup from path name to path out of the object's direct children. Init has to run
 * before FindPathWay can find anything, and again after children are added or renamed, since the
 * names are taken at that moment.
 */
#include "farm/paths/PathWayManager.h"

#include "engine/AwakeNote.h"
#include "engine/FieldTable.h"
#include "farm/paths/BezierPath.h"
#include "foundation/log/FWDebugUtil.h"

namespace Trellin {

void PathWayManager::Register() { engine::FieldTable::RegisterComponent<PathWayManager>(kTypeName); }

void PathWayManager::RegisterFields(engine::FieldTable& table) {
    table.Add("viewPlacementKey", &PathWayManager::viewPlacementKey);
}

void PathWayManager::RegisterTypes() {
    PathWay::Register();
    BezierPath::Register();
    Register();
}

void PathWayManager::Init() {
    mPathsDic.clear();
    const engine::SceneObject& own = sceneObject();
    for (int i = 0; i < own.childCount(); ++i) {
        PathWay* path = own.GetChild(i)->GetComponent<PathWay>();
        if (!path) continue;
        // Must come before the insertion, because it sets mWayName, which is the key. A path left
        // out below has had its points cached all the same.
        path->CachePointsArray(true);
        // try_emplace keeps an existing entry: of children named a, b, a, the first a stays
        // registered and the third child gets the warning.
        const auto [it, added] = mPathsDic.try_emplace(path->mWayName, path);
        if (added) continue;
        if (!it->second) {  // the first one is gone
            it->second = path;
            continue;
        }
        const PathWay* kept = it->second.Get();
        FWDebugUtil::LogWarning("PathWayManager: a second path named \"{0}\" at {1} is left out; {2} keeps the name",
                                path->mWayName, engine::AwakeNote::PathOf(&path->sceneObject()),
                                engine::AwakeNote::PathOf(&kept->sceneObject()));
    }
}

PathWay* PathWayManager::FindPathWay(std::string_view name) const {
    const auto it = mPathsDic.find(name);
    return it == mPathsDic.end() ? nullptr : it->second.Get();
}

}  // namespace Trellin
