// The curve arithmetic of the waypoint paths: Catmull-Rom points and the drawing sample
// through a path's waypoints, a polyline's length and Bezier smoothing. Also the search
// that a Bezier path uses to find the record of a waypoint (wpTarget, pre).
//
// The engine's editor drawing of paths is not offered: there is no editor here.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Transform;
}

namespace Trellin {

struct WayPointArgs;

class PathHelper {
public:
    PathHelper() = delete;

    // The transform being searched for, and the predicate over records made from Func.
    static inline const engine::Transform* wpTarget = nullptr;
    static const std::function<bool(const WayPointArgs&)> pre;

    // True when record p's waypoint is wpTarget.
    static bool Func(const WayPointArgs& p);

    // The Catmull-Rom point at t (0 to 1) of the whole array: u = (n - 3) t, segment
    // k = floor(u) kept within 0 to n - 4. With fewer than 4 points the nearest of them to
    // t along the array, (0, 0, 0) for none.
    static engine::Vector3 GetPoint(std::span<const engine::Vector3> gizmoPoints, float t);
    // The drawing sample through n waypoints: a control array of waypoint 1, the
    // waypoints, and waypoint n - 1 again, sampled at (n + 2) x 10 + 1 even parameters.
    // Fewer than 2 waypoints are given back as they are.
    static std::vector<engine::Vector3> GetCurved(std::span<const engine::Vector3> waypoints);
    // The sum of the distances between consecutive points; 0 for fewer than two.
    static float GetPathLength(std::span<const engine::Vector3> waypoints);
    // The Bezier curve with the points as control points, at m x f even parameters (m
    // points, f = interpolations, or 1 when it is 0 or less); none for no points.
    static std::vector<engine::Vector3> SmoothCurve(std::span<const engine::Vector3> pathToCurve,
                                                    std::int32_t interpolations);
};

}  // namespace Trellin
