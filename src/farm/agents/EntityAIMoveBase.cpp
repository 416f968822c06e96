/*
 * Moves a farm agent with one tween at a time, either along the cached points of a path or
 * straight to a point. SetPath and StartMove build the path tween through CreateTween, which with
 * moveToPath set runs an approach first and then a second tween on the path itself. The tween's
 * callbacks feed the agent, whose overrides supply the points and translate tween indices into
 * waypoints. Ends are passed on by routines on the agent, which Stop cancels.
 */
#include "farm/agents/EntityAIMoveBase.h"

#include <algorithm>
#include <span>
#include <utility>

#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"
#include "engine/PathTween.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "farm/agents/EntityScript.h"
#include "farm/paths/PathWay.h"

namespace {

// `value` within 0 … count - 1; 0 when there is nothing to index.
std::int32_t ClampIndex(std::int32_t value, std::int32_t count) {
    return count > 0 ? std::clamp(value, 0, count - 1) : 0;
}

}  // namespace

// An Unset ease or an empty callback is skipped, which leaves the tween's own setting in place.
void EntityAIMoveBase::TweenParams::ApplyTo(engine::Tween& tween) const {
    tween.SetSpeedBased(speedBased);
    if (ease != engine::Ease::Unset) tween.SetEase(ease);
    tween.SetAutoKill(autoKill);
    if (onUpdate) tween.OnUpdate(onUpdate);
    if (onWaypointChange) tween.OnWaypointChange(onWaypointChange);
    if (onComplete) tween.OnComplete(onComplete);
}

// The tween's callbacks capture this mover, so the tween has to go before the mover does.
EntityAIMoveBase::~EntityAIMoveBase() { KillTween(); }

void EntityAIMoveBase::Init(EntityScript* customer) {
    mMoveTweenParams = TweenParams();
    mCustomer = customer;
    mStartPoint = 0;
    mCurrentPoint = 0;
    mReachedEndPoint = -1;
    mSpeed = kInitialSpeed;
    mOriginSpeed = kInitialSpeed;
}

std::int32_t EntityAIMoveBase::CachedCount() const {
    const Trellin::PathWay* path = mPathContainer.Get();
    return path ? static_cast<std::int32_t>(path->mPointsArrayCache.size()) : 0;
}

void EntityAIMoveBase::StartMove() {
    mOriginSpeed = mSpeed;
    // A start point of 9 on a path of 5 cached points becomes 4.
    mStartPoint = ClampIndex(mStartPoint, CachedCount());
    Stop();
    CreateTween();
}

void EntityAIMoveBase::SetPath(Trellin::PathWay* newPath) {
    Stop();
    mStartPoint = 0;
    mPathContainer = newPath;
    StartMove();
}

void EntityAIMoveBase::CreateTween() {
    EntityScript* agent = mCustomer.Get();
    if (!agent) return;
    Trellin::PathWay* path = mPathContainer.Get();
    // False without a path too, since the cached count is then 0; this guards both dereferences of
    // path below.
    const bool onPath = mStartPoint >= 0 && mStartPoint < CachedCount();

    TweenParams& params = mMoveTweenParams;
    params.Clear();
    params.speedBased = true;
    params.ease = engine::Ease::Linear;
    params.onUpdate = [this] { OnTweenUpdate(); };
    params.autoKill = false;
    // The approach has no completion callback: it ends in OnWaypointReached, which builds the
    // second tween. Without an approach the agent is placed on the start point at once.
    if (moveToPath) {
        if (onPath)
            agent->CallAnimation(agent->CachedTransform().localPosition(), path->mPointsArrayCache[mStartPoint]);
        params.onWaypointChange = [this](int index) { OnWaypointReached(index); };
    } else {
        if (onPath) agent->CachedTransform().SetLocalPosition(path->mPointsArrayCache[mStartPoint]);
        params.onWaypointChange = [this](int index) { OnWaypointChange(index); };
        params.onComplete = [this] { ReachedEnd(); };
    }

    std::span<engine::Vector3> points;
    agent->AssignWaypoints(path, points);
    // Without points no tween is made, so such a move reports no end to the agent.
    if (points.empty()) {
        mReachedEndPoint = -1;
        return;
    }
    mReachedEndPoint = std::max<std::int32_t>(0, static_cast<std::int32_t>(points.size()) - 1);
    engine::Tween* tween = engine::Tweens::LocalPathBySpeed(agent->CachedTransform(), points, mOriginSpeed,
                                                            agent->pathType, engine::kDefaultPathResolution);
    params.ApplyTo(*tween);
    mMoveTween = tween;
    // The two differ when ChangeSpeed came during the approach, because the second tween keeps the
    // build speed: built at 5 with 8 wanted gives a scale of 1.6.
    if (mOriginSpeed != mSpeed) tween->SetTimeScale(mSpeed / mOriginSpeed);
}

void EntityAIMoveBase::OnWaypointReached(int index) {
    if (index <= 0) return;  // the start, or the first given point
    Stop();
    // Cleared before CreateTween, or the next tween would be another approach.
    moveToPath = false;
    CreateTween();
}

void EntityAIMoveBase::OnWaypointChange(int index) {
    EntityScript* agent = mCustomer.Get();
    Trellin::PathWay* path = mPathContainer.Get();
    if (!agent || !path) return;
    // The agent maps the tween point to its route, then the path gives the waypoint number; -1
    // leaves mCurrentPoint unchanged.
    const std::int32_t number = path->GetWaypointIndex(agent->Route2Waypoint(path, index));
    if (number == -1) return;
    mCurrentPoint = number;
    const std::int32_t n = path->GetWaypointCount();
    // With 5 waypoints, number 4 is still stored in mCurrentPoint but goes no further; the end is
    // reported through the tween's completion.
    if (n <= 1 || number >= n - 1) return;  // the last waypoint: neither facing nor report
    const auto& cache = path->mPointsArrayCache;
    // The last tween point has no next stretch to face, even where a route ends before the path
    // does; the report below is still made.
    if (mReachedEndPoint >= 0 && index < mReachedEndPoint && number >= 0 &&
        number + 1 < static_cast<std::int32_t>(cache.size()))
        agent->CallAnimation(cache[number], cache[number + 1]);
    agent->ReachedWaypoint(number);  // the agent may drop this mover here: nothing follows
}

void EntityAIMoveBase::OnTweenUpdate() {
    EntityScript* agent = mCustomer.Get();
    if (!agent) return;
    // Lower on the map draws over higher; truncated toward zero, so y = 0 gives 0.
    const double y = agent->CachedTransform().localPosition().y;
    // A height of -10.5 gives order 9, and a height of 3 gives -3.
    agent->SetDrawZOrder(static_cast<std::int32_t>(-0.666 - y));
}

void EntityAIMoveBase::ReachedEnd() {
    if (!mCustomer) return;
    // Must run before mReachedEndPoint is cleared, as the final position is worked out from it.
    StopForReachedEnd();
    mReachedEndPoint = -1;
}

// Needs a live agent, which ReachedEnd has checked. The agent is set on the cached point its last
// tween point stands for, and the report waits in a routine, so its reaction runs outside the
// tween's callback.
void EntityAIMoveBase::StopForReachedEnd() {
    EntityScript* agent = mCustomer.Get();
    if (const std::int32_t count = CachedCount(); count > 0) {
        const std::int32_t at = ClampIndex(agent->Route2Waypoint(mPathContainer.Get(), mReachedEndPoint), count);
        agent->CachedTransform().SetLocalPosition(mPathContainer->mPointsArrayCache[at]);
    }
    KillTween();
    RoutineToolX::X_StartBoostRoutine(agent, kReachedEndRoutine, CoStopToReachedEnd(agent));
}

void EntityAIMoveBase::ResetToWander(engine::Vector3 p2, float fSpeedValue) {
    Stop();
    mOriginSpeed = mSpeed;
    EntityScript* agent = mCustomer.Get();
    if (!agent) return;
    engine::Transform& transform = agent->CachedTransform();
    agent->CallAnimation(transform.localPosition(), p2);
    engine::Tween* tween = engine::Tweens::LocalMove(transform, p2, mOriginSpeed)
                               ->SetSpeedBased()
                               ->SetEase(engine::Ease::Linear)
                               ->OnUpdate([this] { OnTweenUpdate(); })
                               ->SetAutoKill(false)
                               ->OnComplete([this] { OnWanderEnd(); });
    mMoveTween = tween;
    // With mSpeed 5 and fSpeedValue 2 the tween is built at 5 and scaled to 0.4.
    if (mOriginSpeed != fSpeedValue) tween->SetTimeScale(fSpeedValue / mOriginSpeed);
}

// Covers a single stretch as a straight move, so the agent hears WanderEnd afterwards, not
// ReachedEnd.
void EntityAIMoveBase::ResetToCurrent() {
    const std::int32_t count = CachedCount();
    if (count == 0) return;  // no path, or one without points: nowhere to go
    mCurrentPoint = ClampIndex(mCurrentPoint + 1, count);
    ResetToWander(mPathContainer->mPointsArrayCache[mCurrentPoint], mSpeed);
}

// A waypoint number of 3 carried to a path with 3 cached points leads to point 2, its last.
void EntityAIMoveBase::SetPathToCurrent(Trellin::PathWay* newPath) {
    Stop();
    mPathContainer = newPath;
    ResetToCurrent();
}

void EntityAIMoveBase::OnWanderEnd() {
    if (!mCustomer) return;
    StopForWanderEnd();
}

void EntityAIMoveBase::StopForWanderEnd() {
    KillTween();
    EntityScript* agent = mCustomer.Get();
    agent->StartRoutine(CoStopToWanderEnd(agent), kWanderEndRoutine);
}

void EntityAIMoveBase::Stop() {
    if (EntityScript* agent = mCustomer.Get()) agent->StopAllRoutines();
    KillTween();
}

void EntityAIMoveBase::KillTween() {
    if (engine::Tween* tween = mMoveTween.Get()) tween->Kill(false);
    mMoveTween = {};
}

void EntityAIMoveBase::TogglePause() {
    if (engine::Tween* tween = mMoveTween.Get()) tween->TogglePause();
}

void EntityAIMoveBase::Resume() {
    if (engine::Tween* tween = mMoveTween.Get()) tween->Play();
}

// The value is kept for later moves even when no tween is running.
void EntityAIMoveBase::ChangeSpeed(float value) {
    mSpeed = value;
    if (engine::Tween* tween = mMoveTween.Get()) tween->SetTimeScale(value / mOriginSpeed);
}

// Static and holding only a reference to the agent, so it does not depend on the mover during the
// wait; the agent is looked up again afterwards because it may be gone.
engine::Routine EntityAIMoveBase::CoStopToReachedEnd(engine::Ref<EntityScript> agent) {
    co_await RoutineTool::waitForEndOfFrame;
    if (EntityScript* a = agent.Get()) a->ReachedEnd();
}

engine::Routine EntityAIMoveBase::CoStopToWanderEnd(engine::Ref<EntityScript> agent) {
    co_await RoutineTool::waitForEndOfFrame;
    if (EntityScript* a = agent.Get()) a->WanderEnd();
}
