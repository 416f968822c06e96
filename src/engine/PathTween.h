// A move of a scene object along waypoints, at constant speed by arc length. Made by
// engine::Tweens::Path and LocalPath; not used directly.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"

namespace engine {

// Linear: straight lines between the waypoints. CatmullRom: a curve through every
// waypoint, each stretch between two waypoints sampled at `resolution` segments.
enum class PathType { Linear, CatmullRom };

// How a path tween turns its target: Ignore turns nothing (the only mode; a mover whose
// facing is drawn by its sprites needs no other).
enum class PathMode { Ignore };

constexpr int kDefaultPathResolution = 10;

class PathTween final : public Tween {
public:
    // `points` are the waypoints after the start; the start is the object's position
    // (world, or local when `local`) when the tween starts (see SetJoinFirstPoint). With
    // SetRelative the points count from the start.
    PathTween(SceneObject& object, std::vector<Vector3> points, double duration, PathType type, bool local,
              int resolution = kDefaultPathResolution);

    // Within this distance the object stands on a point.
    static constexpr float kOnPointDistance = 1e-5f;

    // With `join` set, the start is left out when the object already stands on the first
    // point as the tween starts: the points are then waypoints 0 … n-1 (otherwise the
    // start is waypoint 0 and the points 1 … n). Set it before the tween starts.
    void SetJoinFirstPoint(bool join) { mJoinFirstPoint = join; }

    // After the start: the waypoints (the start first), the sampled polyline and its length.
    const std::vector<Vector3>& waypoints() const { return mWaypoints; }
    const std::vector<Vector3>& polyline() const { return mPolyline; }
    double length() const { return mLengths.empty() ? 0.0 : mLengths.back(); }

    // The point `distance` along the polyline (clamped to its ends).
    Vector3 PointAt(double distance) const;

private:
    void Startup() override;
    void Render(int loop, double local, bool callbacks) override;
    void BeginLoop(bool forward) override;
    double SpeedDistance() const override { return length(); }

    void Build();
    int WaypointAt(double distance) const;

    Ref<SceneObject> mObject;
    std::vector<Vector3> mPoints;
    PathType mType;
    bool mLocal;
    int mResolution;
    bool mJoinFirstPoint = false;
    std::vector<Vector3> mWaypoints;
    std::vector<Vector3> mPolyline;
    std::vector<double> mLengths;          // along the polyline, at each vertex
    std::vector<double> mWaypointLengths;  // along the polyline, at each waypoint
    int mLastWaypoint = -1;
};

}  // namespace engine
