// The base component of the farm's agents (customers and cars): the path settings of the
// agent's template, its mover, a cached transform, and the nine operations through which
// the mover and the rest of the farm talk to a concrete agent. The base bodies do nothing
// (MoneyChanger2Position: the agent's own local position).
//
// Template fields: "pathType" (0 straight segments, 1 Catmull-Rom), "pathMode" (0).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PathTween.h"

namespace engine {
class FieldTable;
class Transform;
}  // namespace engine

namespace Trellin {
class PathWay;
}

class EntityAIMoveBase;

class EntityScript : public engine::Component {
public:
    EntityScript();
    ~EntityScript() override;

    engine::PathType pathType = engine::PathType::Linear;  // how the path tweens join their points
    engine::PathMode pathMode = engine::PathMode::Ignore;   // how they turn the agent
    std::unique_ptr<EntityAIMoveBase> mAIMoveCtrl;          // made by the agent's Init, dropped by its DeInit
    engine::Transform* m_TransformCache = nullptr;          // own transform, looked up on first use

    engine::Transform& CachedTransform();

    // 1. Give the agent's renderers this sorting order.
    virtual void SetDrawZOrder(std::int32_t value);
    // 2. Release the agent and return it to its pool.
    virtual void DeInit();
    // 3. A straight move has ended.
    virtual void WanderEnd();
    // 4. Turn the agent for a move from p1 to p2.
    virtual void CallAnimation(engine::Vector3 p1, engine::Vector3 p2);
    // 5. Where the floating money label of a payment starts.
    virtual engine::Vector3 MoneyChanger2Position();
    // 6. A path move has ended.
    virtual void ReachedEnd();
    // 7. Waypoint `index` of the current path has been reached.
    virtual void ReachedWaypoint(std::int32_t index);
    // 8. Put into `points` the points to follow on `pathWay` (an array the caller may
    // reuse at once, such as one of Vector3PathCache's); left alone, it stays as given.
    virtual void AssignWaypoints(Trellin::PathWay* pathWay, std::span<engine::Vector3>& points);
    // 9. The path waypoint number that tween point `index` stands for.
    virtual std::int32_t Route2Waypoint(Trellin::PathWay* pathWay, std::int32_t index);

    static void RegisterFields(engine::FieldTable& table);
};
