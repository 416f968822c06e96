/*
 * Holds an ordered list of waypoint records and answers questions about them by index. The records
 * come from a template or are rebuilt by Create. CachePointsArray then turns them into an array of
 * positions, which does not follow later moves of the waypoints until it is called again.
 * Waypoints are looked up through references at each use, so one that has gone leaves its record
 * in place but yields no transform.
 */
#include "farm/paths/PathWay.h"

#include <utility>

#include "engine/FieldTable.h"
#include "engine/Transform.h"
#include "foundation/log/FWDebugUtil.h"

// A waypoint record in a template: {"args": int, "wp": {"ref": path}}, both optional.
template <>
struct engine::FieldReader<Trellin::WayPointArgs> {
    // `out` changes only when the whole record is good; the loop goes on after a bad member so
    // that further errors are reported too.
    static bool Read(const nlohmann::json& value, const FieldContext& context, Trellin::WayPointArgs& out) {
        if (!value.is_object()) {
            context.Error("expected a waypoint {\"args\", \"wp\"}");
            return false;
        }
        Trellin::WayPointArgs read;
        bool ok = true;
        for (const auto& [key, member] : value.items()) {
            if (key == "args")
                ok = FieldReader<std::int32_t>::Read(member, context, read.args) && ok;
            else if (key == "wp")
                ok = FieldReader<Ref<SceneObject>>::Read(member, context, read.wp) && ok;
            else {
                context.Error("a waypoint has no member '" + key + "'");
                ok = false;
            }
        }
        if (!ok) return false;
        out = std::move(read);
        return true;
    }
};

namespace Trellin {

engine::Transform* WayPointArgs::Transform() const {
    engine::SceneObject* object = wp.Get();
    return object ? &object->transform() : nullptr;
}

void PathWay::Register() { engine::FieldTable::RegisterComponent<PathWay>(kTypeName); }

void PathWay::RegisterFields(engine::FieldTable& table) {
    table.Add("mPointsList", &PathWay::mPointsList);
    table.Add("drawCurved", &PathWay::drawCurved);
    table.Add("drawDirection", &PathWay::drawDirection);
    table.Add("color1", &PathWay::color1);
    table.Add("color2", &PathWay::color2);
    table.Add("skipCustomNames", &PathWay::skipCustomNames);
    table.Add("mWayName", &PathWay::mWayName);
    table.Add("mPointsArrayCache", &PathWay::mPointsArrayCache);
}

// Counts entries, null ones included. Both versions of Create that take an array call it before
// they clear anything, so a refused call keeps the old path.
bool PathWay::EnoughWaypoints(std::span<engine::Transform* const> array) {
    if (array.size() >= 2) return true;
    FWDebugUtil::LogWarning("Not enough waypoints placed - minimum is 2. Cancelling.");
    return false;
}

// Args set earlier are lost, as the records start anew. A null transform becomes a record without
// a waypoint, so indexes still match `array`.
void PathWay::Create(std::span<engine::Transform* const> array) {
    if (!EnoughWaypoints(array)) return;
    mPointsList.clear();
    for (engine::Transform* transform : array)
        mPointsList.push_back(WayPointArgs{0, transform ? &transform->sceneObject() : nullptr});
}

// The call at the end is virtual, so on a Bezier path it builds Bezier points. Grandchildren are
// not collected, which leaves a waypoint's handles out of the path.
void PathWay::Create(engine::Transform* PathParent) {
    const engine::SceneObject& parent = PathParent ? PathParent->sceneObject() : sceneObject();
    std::vector<engine::Transform*> children;
    children.reserve(static_cast<std::size_t>(parent.childCount()));
    for (int i = 0; i < parent.childCount(); ++i) children.push_back(&parent.GetChild(i)->transform());
    Create(std::span<engine::Transform* const>(children));
}

float PathWay::GetHandleSize(engine::Vector3 /*pos*/) const { return 1.0f; }

void PathWay::GetPathPoints(SharedList<engine::Vector3>& pathPoints, bool local) const {
    for (const WayPointArgs& record : mPointsList) {
        const engine::Transform* transform = record.Transform();
        // Skipping shifts the points that follow: if the second of three waypoints is gone, the
        // third becomes point 1 here but is still index 2 for GetWaypoint.
        if (!transform) continue;
        pathPoints.Add(local ? transform->localPosition() : transform->position());
    }
}

engine::Transform* PathWay::GetWaypoint(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mPointsList.size()) return nullptr;
    return mPointsList[static_cast<std::size_t>(index)].Transform();
}

// A record whose waypoint is gone still gives its args. A result of 0 does not tell a default
// value from an index outside the records.
std::int32_t PathWay::GetWaypointArgs(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mPointsList.size()) return 0;
    return mPointsList[static_cast<std::size_t>(index)].args;
}

std::int32_t PathWay::GetWaypointIndex(std::int32_t point) const { return point; }

std::int32_t PathWay::GetWaypointCount() const { return static_cast<std::int32_t>(mPointsList.size()); }

void PathWay::CachePointsArray(bool local) {
    SharedList<engine::Vector3>* points = SharedList<engine::Vector3>::GetList();
    GetPathPoints(*points, local);
    mWayName = sceneObject().name();
    // The points must be taken out before the list goes back to the pool, and each GetList needs
    // its PutList.
    mPointsArrayCache = points->ToVector();
    SharedList<engine::Vector3>::PutList(points);
}

engine::Transform& PathWay::CachedTransform() {
    if (!m_TransformCache) m_TransformCache = &transform();
    return *m_TransformCache;
}

}  // namespace Trellin
