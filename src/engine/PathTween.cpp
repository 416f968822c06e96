/*
 * Moves an object along a path at a pace set by distance, not by waypoint count. Startup fixes the
 * waypoints from the object's position at that moment, and Build turns them into a polyline with
 * running lengths. Render maps eased progress to a distance, finds the point there, then reports
 * the waypoints passed since the last call.
 */
#include "engine/PathTween.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// The Catmull-Rom curve from p1 (u = 0) to p2 (u = 1), shaped by p0 and p3.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

}  // namespace

PathTween::PathTween(SceneObject& object, std::vector<Vector3> points, double duration, PathType type, bool local,
                     int resolution)
    : Tween(duration),
      mObject(&object),
      mPoints(std::move(points)),
      mType(type),
      mLocal(local),
      mResolution(std::max(1, resolution)) {
    SetTarget(&object);
}

void PathTween::Startup() {
    SceneObject* object = mObject.Get();
    Vector3 start = object ? (mLocal ? object->transform().localPosition() : object->transform().position()) : Vector3{};
    mWaypoints.clear();
    mWaypoints.reserve(mPoints.size() + 1);
    mWaypoints.push_back(start);
    for (Vector3 p : mPoints) mWaypoints.push_back(RelativeRequested() ? start + p : p);
    // The points are already absolute here, so relative ones compare correctly too. Dropping the
    // start avoids a near-zero first stretch and makes the first point waypoint 0.
    if (mJoinFirstPoint && mWaypoints.size() > 1 && Vector3::Distance(start, mWaypoints[1]) <= kOnPointDistance)
        mWaypoints.erase(mWaypoints.begin());
    Build();
}

void PathTween::Build() {
    const std::size_t n = mWaypoints.size();
    mPolyline.clear();
    mWaypointLengths.assign(n, 0.0);
    if (mType == PathType::Linear || n < 2) {
        mPolyline = mWaypoints;
    } else {
        mPolyline.reserve((n - 1) * mResolution + 1);
        mPolyline.push_back(mWaypoints[0]);
        // Each stretch adds as many vertices as the resolution, after the single first one: 3
        // waypoints at resolution 10 give 21 vertices.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            Vector3 p1 = mWaypoints[i], p2 = mWaypoints[i + 1];
            // Beyond the ends, mirror the neighbour so the curve leaves and arrives along the path.
            Vector3 p0 = i > 0 ? mWaypoints[i - 1] : p1 * 2.0f - p2;
            Vector3 p3 = i + 2 < n ? mWaypoints[i + 2] : p2 * 2.0f - p1;
            for (int s = 1; s < mResolution; ++s)
                mPolyline.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / mResolution));
            mPolyline.push_back(p2);  // exactly through the waypoint
        }
    }
    // Running totals never decrease, which the binary searches in PointAt and WaypointAt rely on.
    mLengths.assign(mPolyline.size(), 0.0);
    for (std::size_t i = 1; i < mPolyline.size(); ++i)
        mLengths[i] = mLengths[i - 1] + Vector3::Distance(mPolyline[i - 1], mPolyline[i]);
    // Waypoint k sits at vertex k times the stride, so this must match how the polyline was filled
    // above: vertex 20 for waypoint 2 at resolution 10.
    const std::size_t stride = (mType == PathType::Linear || n < 2) ? 1 : static_cast<std::size_t>(mResolution);
    for (std::size_t k = 0; k < n; ++k) mWaypointLengths[k] = mLengths[k * stride];
}

Vector3 PathTween::PointAt(double distance) const {
    if (mPolyline.empty()) return {};
    if (distance <= 0) return mPolyline.front();
    // Past these two checks the distance lies strictly inside the path, so the search below finds
    // a vertex with one before it.
    if (distance >= mLengths.back()) return mPolyline.back();
    // The first vertex beyond the distance ends the segment we are on.
    auto it = std::upper_bound(mLengths.begin(), mLengths.end(), distance);
    std::size_t i = static_cast<std::size_t>(it - mLengths.begin());
    // With lengths 0, 3 and 7, distance 4 gives i = 2 and t = 0.25.
    double segment = mLengths[i] - mLengths[i - 1];
    float t = segment > 0 ? static_cast<float>((distance - mLengths[i - 1]) / segment) : 1.0f;
    return Vector3::Lerp(mPolyline[i - 1], mPolyline[i], t);
}

int PathTween::WaypointAt(double distance) const {
    // The small margin counts a waypoint as reached when rounding leaves the distance just short
    // of it. With waypoints at 0, 3 and 7, distance 3 gives waypoint 1.
    auto it = std::upper_bound(mWaypointLengths.begin(), mWaypointLengths.end(), distance + 1e-6);
    return std::max(0, static_cast<int>(it - mWaypointLengths.begin()) - 1);
}

void PathTween::Render(int loop, double local, bool callbacks) {
    SceneObject* object = mObject.Get();
    if (!object || mPolyline.empty()) return;
    float e = EasedProgress(loop, local);
    double distance = length() * std::clamp(e, 0.0f, 1.0f);
    // The ends take the stored vertex itself, and an ease that overshoots is held there.
    Vector3 p = e >= 1.0f ? mPolyline.back() : e <= 0.0f ? mPolyline.front() : PointAt(distance);
    if (e >= 1.0f) distance = length();
    if (mLocal)
        object->transform().SetLocalPosition(p);
    else
        object->transform().SetPosition(p);

    if (!HasWaypointCallback()) return;
    int now = WaypointAt(distance);
    if (!callbacks) {  // a quiet jump: remember where it landed
        mLastWaypoint = now;
        return;
    }
    // Steps one waypoint at a time, so a long frame skips none: going from -1 to 2 reports 0, 1
    // and 2, and moving backwards reports them in falling order.
    while (mLastWaypoint != now) {
        mLastWaypoint += now > mLastWaypoint ? 1 : -1;
        RunWaypointCallback(mLastWaypoint);
        // The callback may have killed the tween; the remaining waypoints are then not reported.
        if (RootKilled()) return;
    }
}

void PathTween::BeginLoop(bool forward) {
    // Going back to -1 lets waypoint 0 be reported again on each restart. A yoyo turns round at
    // the ends, so it carries on from its last waypoint.
    if (forward && mLoopType != LoopType::Yoyo) mLastWaypoint = -1;  // a fresh pass from the start
}

}  // namespace engine
