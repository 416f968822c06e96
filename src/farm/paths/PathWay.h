// A waypoint path: a scene component whose waypoints are scene objects (usually its own
// children, laid out in a template), in path order. A path caches the positions of its
// waypoints once (CachePointsArray), and the farm's movers follow that array.
//
// Template type "PathWay", fields: "mPointsList" (an array of records {"args": int,
// "wp": {"ref": path}}, both optional), "drawCurved", "drawDirection", "color1", "color2",
// "skipCustomNames", "mWayName", "mPointsArrayCache" (an array of points).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/SharedList.h"

namespace engine {
class FieldTable;
class Transform;
}  // namespace engine

namespace Trellin {

// One waypoint record.
struct WayPointArgs {
    std::int32_t args = 0;                  // the waypoint's argument, 0 unless a template sets another
    engine::Ref<engine::SceneObject> wp;    // the waypoint's object (its transform); none once gone

    // The waypoint's transform, or nullptr when it is gone.
    engine::Transform* Transform() const;
};

class PathWay : public engine::Component {
public:
    static constexpr const char* kTypeName = "PathWay";

    std::vector<WayPointArgs> mPointsList;  // the waypoints in path order
    engine::Transform* m_TransformCache = nullptr;  // own transform, looked up on first use
    bool drawCurved = true;                 // editor drawing: curved lines
    bool drawDirection = false;             // carried by templates; nothing reads it
    engine::Color color1{1.0f, 0.0f, 1.0f, 0.5f};                 // editor drawing: first and last waypoint
    engine::Color color2{1.0f, 0.92156863f, 0.015686275f, 0.5f};  // editor drawing: inner waypoints
    bool skipCustomNames = true;            // carried by templates; nothing reads it
    std::string mWayName;                   // the object's name, taken at each CachePointsArray
    std::vector<engine::Vector3> mPointsArrayCache;  // the cached waypoint positions

    static inline engine::Vector3 GizmoSize{0.7f, 0.7f, 0.7f};
    static inline float GizmoRadius = 0.0f;  // nothing reads it

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

    // With fewer than 2 transforms: the warning "Not enough waypoints placed - minimum is 2.
    // Cancelling." and no change. Otherwise the records become one per transform, in
    // order, each with args 0.
    virtual void Create(std::span<engine::Transform* const> array);
    // The direct children of PathParent (of the own object when none), in child order,
    // passed to Create(array).
    void Create(engine::Transform* PathParent);

    virtual float GetHandleSize(engine::Vector3 pos) const;
    // Appends the position of each record's waypoint, in record order, to the caller's
    // list: local positions when `local`, else world positions. A record whose waypoint is
    // gone adds nothing.
    virtual void GetPathPoints(SharedList<engine::Vector3>& pathPoints, bool local) const;
    // The transform of record `index`; nullptr outside the records or once it is gone.
    virtual engine::Transform* GetWaypoint(std::int32_t index) const;
    // The args of record `index`; 0 outside the records.
    virtual std::int32_t GetWaypointArgs(std::int32_t index) const;
    // `point` itself.
    virtual std::int32_t GetWaypointIndex(std::int32_t point) const;
    // The number of records.
    virtual std::int32_t GetWaypointCount() const;

    // Fills a pooled list through GetPathPoints, takes mWayName from the object's name and
    // stores the points as a new mPointsArrayCache.
    void CachePointsArray(bool local);

    engine::Transform& CachedTransform();

protected:
    // At least two transforms, else the warning; false then.
    static bool EnoughWaypoints(std::span<engine::Transform* const> array);
};

}  // namespace Trellin
