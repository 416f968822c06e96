// The mover of a farm agent: along a waypoint path (optionally approaching it from where
// the agent stands), or in a straight line to a point, on the engine's speed-based tweens.
// It keeps the agent's draw order in step with its height, turns the agent for each stretch,
// reports waypoints, and reports the end of a move to the agent at the end of the frame in
// which its tween finished (a Stop before then cancels the report).
//
// A tween is built at mOriginSpeed and runs at that speed times its time scale: a path
// move at mSpeed, a straight move at the speed it is given. Speed changes only set the
// running tween's time scale.
//
// A mover belongs to one agent for the agent's life; positions are the agent's local
// positions, in the units of the path's cached points. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace Trellin {
class PathWay;
}

class EntityScript;

class EntityAIMoveBase {
public:
    // The settings of a move tween, cleared and refilled for every path move.
    struct TweenParams {
        bool speedBased = false;
        engine::Ease ease = engine::Ease::Unset;
        bool autoKill = true;
        std::function<void()> onUpdate;
        std::function<void(int)> onWaypointChange;
        std::function<void()> onComplete;

        void Clear() { *this = TweenParams(); }
        // Onto a tween made with these settings' speed and path already.
        void ApplyTo(engine::Tween& tween) const;
    };

    static constexpr float kInitialSpeed = 5.0f;
    static constexpr const char* kReachedEndRoutine = "CoStopToReachedEnd";
    static constexpr const char* kWanderEndRoutine = "CoStopToWanderEnd";

    EntityAIMoveBase() = default;
    ~EntityAIMoveBase();
    EntityAIMoveBase(const EntityAIMoveBase&) = delete;
    EntityAIMoveBase& operator=(const EntityAIMoveBase&) = delete;

    bool moveToPath = false;                     // the next path move first approaches the path
    engine::Ref<EntityScript> mCustomer;         // the agent moved
    std::int32_t mStartPoint = 0;                // cached point where a path move starts
    std::int32_t mCurrentPoint = 0;              // path waypoint number last reported (or advanced)
    std::int32_t mReachedEndPoint = -1;          // last tween point of the running path move; -1 none
    float mSpeed = kInitialSpeed;                // wanted speed, units per second
    engine::Ref<Trellin::PathWay> mPathContainer;  // the path followed
    engine::TweenRef<> mMoveTween;               // the running move tween, or none
    TweenParams mMoveTweenParams;                // the one settings record for path tweens
    float mOriginSpeed = kInitialSpeed;          // the speed the running tween was built with

    void Init(EntityScript* customer);
    // From cached point mStartPoint (clamped to the path) along the current path.
    void StartMove();
    // Stop, then the new path from its start (moveToPath keeps its value).
    void SetPath(Trellin::PathWay* newPath);
    // A straight move to local point p2 at fSpeedValue; mSpeed stays.
    void ResetToWander(engine::Vector3 p2, float fSpeedValue);
    // Straight to the cached point after mCurrentPoint (the last one stays the last).
    void ResetToCurrent();
    // Stop, then as ResetToCurrent on the new path (the waypoint number carries over).
    void SetPathToCurrent(Trellin::PathWay* newPath);
    // Stops every routine of the agent's component (a pending end report with them) and
    // kills the move tween without completing it.
    void Stop();
    void TogglePause();
    void Resume();
    void ChangeSpeed(float value);

private:
    void CreateTween();
    void OnWaypointReached(int index);
    void OnWaypointChange(int index);
    void OnTweenUpdate();
    void ReachedEnd();
    void StopForReachedEnd();
    void OnWanderEnd();
    void StopForWanderEnd();
    void KillTween();
    // The path's cached point count, 0 without a path.
    std::int32_t CachedCount() const;

    static engine::Routine CoStopToReachedEnd(engine::Ref<EntityScript> agent);
    static engine::Routine CoStopToWanderEnd(engine::Ref<EntityScript> agent);
};
