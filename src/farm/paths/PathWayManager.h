// A path set: the component at the root of a template whose direct children are paths.
// Init caches every child path's waypoints in local coordinates and registers it by its
// name; FindPathWay then answers a path by name. The manager only refers to its paths:
// they belong to the template copy.
//
// Template type "PathWayManager", field "viewPlacementKey" (a key code, 99 for C; carried
// for the editor). RegisterTypes registers it with "PathWay" and "BezierPath".
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "farm/paths/PathWay.h"

namespace engine {
class FieldTable;
}

namespace Trellin {

class PathWayManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PathWayManager";

    std::map<std::string, engine::Ref<PathWay>, std::less<>> mPathsDic;
    std::int32_t viewPlacementKey = 99;

    static void Register();
    static void RegisterFields(engine::FieldTable& table);
    // The path components: PathWay, BezierPath and PathWayManager.
    static void RegisterTypes();

    // Empties the map; then each direct child that carries a path (of any kind), in child
    // order, has its points cached in local coordinates and is added under its name. A
    // second path of a name already taken is left out with a warning naming both.
    void Init();
    // The path registered under the name; nullptr for an unknown name or a path gone.
    PathWay* FindPathWay(std::string_view name) const;
};

}  // namespace Trellin
