/*
 * Computes points on curves from plain arrays of positions, and matches waypoint records against a
 * transform. The curve functions keep no state between calls. The record search does: its target
 * is a static variable that the caller sets before using the predicate.
 */
#include "farm/paths/PathHelper.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "farm/paths/PathWay.h"

namespace Trellin {

const std::function<bool(const WayPointArgs&)> PathHelper::pre = &PathHelper::Func;

bool PathHelper::Func(const WayPointArgs& p) {
    // The null check keeps a record whose waypoint is gone from matching while wpTarget is null.
    const engine::Transform* transform = p.Transform();
    return transform != nullptr && transform == wpTarget;
}

engine::Vector3 PathHelper::GetPoint(std::span<const engine::Vector3> gizmoPoints, float t) {
    const std::int64_t n = static_cast<std::int64_t>(gizmoPoints.size());
    if (n == 0) return {};
    if (n < 4) {
        const float along = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;  // NaN reads as 0
        // With 3 points, t = 0.2 gives 0.4 and picks point 0, while t = 0.5 gives point 1.
        return gizmoPoints[static_cast<std::size_t>(std::lround(along * static_cast<float>(n - 1)))];
    }
    // For n = 6 and t = 0.5, u is 1.5, so k = 1 with 0.5 left over: halfway between points 2 and
    // 3, shaped by 1 and 4. The curve runs from point 1 to point n - 2; the outer two only bend
    // it.
    float u = static_cast<float>(n - 3) * t;
    // k = floor(u) within 0 to n - 4 (a NaN or negative u is segment 0).
    std::int64_t k = 0;
    // Compared as floats first, so that a huge u is not converted to an integer it does not fit.
    if (u >= static_cast<float>(n - 4))
        k = n - 4;
    else if (u >= 1.0f)
        k = static_cast<std::int64_t>(std::floor(u));
    u -= static_cast<float>(k);
    const engine::Vector3 a = gizmoPoints[static_cast<std::size_t>(k)];
    const engine::Vector3 b = gizmoPoints[static_cast<std::size_t>(k + 1)];
    const engine::Vector3 c = gizmoPoints[static_cast<std::size_t>(k + 2)];
    const engine::Vector3 d = gizmoPoints[static_cast<std::size_t>(k + 3)];
    return ((-a + b * 3.0f - c * 3.0f + d) * (u * u * u) + (a * 2.0f - b * 5.0f + c * 4.0f - d) * (u * u) +
            (-a + c) * u + b * 2.0f) *
           0.5f;
}

std::vector<engine::Vector3> PathHelper::GetCurved(std::span<const engine::Vector3> waypoints) {
    const std::size_t n = waypoints.size();
    if (n < 2) return {waypoints.begin(), waypoints.end()};
    std::vector<engine::Vector3> control;
    control.reserve(n + 2);
    // The extra control point at each end makes the sample run from the first waypoint to the
    // last, and gives GetPoint the 4 points its spline needs even for n = 2.
    control.push_back(waypoints[1]);
    control.insert(control.end(), waypoints.begin(), waypoints.end());
    control.push_back(waypoints[n - 1]);
    const std::size_t s = (n + 2) * 10;
    std::vector<engine::Vector3> sample;
    sample.reserve(s + 1);
    for (std::size_t i = 0; i <= s; ++i)
        sample.push_back(GetPoint(control, static_cast<float>(i) / static_cast<float>(s)));
    return sample;
}

float PathHelper::GetPathLength(std::span<const engine::Vector3> waypoints) {
    float length = 0.0f;
    for (std::size_t i = 1; i < waypoints.size(); ++i) length += engine::Vector3::Distance(waypoints[i - 1], waypoints[i]);
    return length;
}

std::vector<engine::Vector3> PathHelper::SmoothCurve(std::span<const engine::Vector3> pathToCurve,
                                                     std::int32_t interpolations) {
    const std::size_t m = pathToCurve.size();
    if (m == 0) return {};
    const std::size_t f = interpolations > 0 ? static_cast<std::size_t>(interpolations) : 1;
    const std::size_t n = m * f;
    std::vector<engine::Vector3> result;
    result.reserve(n);
    std::vector<engine::Vector3> work(m);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        std::copy(pathToCurve.begin(), pathToCurve.end(), work.begin());
        // Each round blends neighbours in place until one point is left, which is why `work` is
        // copied afresh for every t. A single point skips the rounds.
        for (std::size_t j = m - 1; j >= 1; --j)
            for (std::size_t q = 0; q < j; ++q) work[q] = work[q] * (1.0f - t) + work[q + 1] * t;
        result.push_back(work[0]);
    }
    return result;
}

}  // namespace Trellin
