// The tween manager: makes tweens and sequences, advances them once a frame, and finds
// them by id or target to kill or complete them. Main thread only.
//
// The frame loop calls Update once a frame after the routines and before the late-frame
// callbacks. Tweens and their lifetime: see engine/Tween.h. Ids and targets: Kill, Complete
// and IsTweening find tweens by id (an object passed as an id stands for its instance id);
// KillTarget and CompleteTarget find them by target; KillIdOrTarget and CompleteIdOrTarget
// by either. A tween inside a sequence is found only through its sequence. A none id
// matches nothing.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/OffsetTween.h"
#include "engine/PathTween.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

namespace engine {

// Default: warnings and errors are logged. Verbose: the same (nothing more to say).
// ErrorsOnly: warnings are dropped.
enum class LogBehaviour { Default, Verbose, ErrorsOnly };

class Tweens {
public:
    // Settings. Tweens are never reused, whatever `recycleAllByDefault` says, so a
    // pointer or TweenRef can never come to mean another tween. Safe mode is always on:
    // a tween checks its target before every update.
    static void Init(bool recycleAllByDefault = false, bool useSafeMode = true,
                     LogBehaviour logBehaviour = LogBehaviour::Default);
    // Room reserved for this many tweens and sequences; more may still be made.
    static void SetCapacity(int tweens, int sequences);
    static LogBehaviour logBehaviour();

    // First frees the tweens killed so far, then advances every tween by the scaled or
    // (for SetUpdate(true)) the unscaled time. Not from inside a tween callback (throws
    // std::logic_error).
    static void Update(float scaledDelta, float unscaledDelta);

    // Transform tweens: tied to the transform's scene object, their target, and found by
    // the transform as well (KillTarget and CompleteTarget of the transform). To keep one
    // apart from the tweens whose target is the scene object, give it the transform as its
    // only target (Tween::SetTarget(Transform&)). Durations are in seconds (units per
    // second with SetSpeedBased).
    static Tween* Move(Transform& transform, Vector3 to, float duration);  // world position
    static Tween* LocalMove(Transform& transform, Vector3 to, float duration);
    static Tween* Scale(Transform& transform, Vector3 to, float duration);  // local scale
    static Tween* Scale(Transform& transform, float to, float duration);
    // Local rotation about z, in degrees, the whole way: 0 to 360 turns once round. The
    // start is the current angle in [0, 360).
    static Tween* RotateZ(Transform& transform, float degrees, float duration);
    // Euler angles (degrees), each angle the whole way from the current ones in [0, 360).
    static Tween* LocalRotate(Transform& transform, Vector3 euler, float duration);
    static Tween* Rotate(Transform& transform, Vector3 euler, float duration);  // world
    // The shortest way to a local rotation.
    static Tween* LocalRotateQuaternion(Transform& transform, Quaternion to, float duration);

    // Along the waypoints, starting from the position when the tween starts, at constant
    // speed. OnWaypointChange reports the waypoints reached.
    static Tween* Path(Transform& transform, std::vector<Vector3> points, float duration,
                       PathType type = PathType::Linear, int resolution = kDefaultPathResolution);
    static Tween* LocalPath(Transform& transform, std::vector<Vector3> points, float duration,
                            PathType type = PathType::Linear, int resolution = kDefaultPathResolution);
    // A local path at `speed` units per second through a copy of `points` (the caller may
    // reuse its array at once). It joins the first point (PathTween::SetJoinFirstPoint):
    // an object already standing on it starts with it as waypoint 0.
    static Tween* LocalPathBySpeed(Transform& transform, std::span<const Vector3> points, float speed,
                                   PathType type = PathType::Linear, int resolution = kDefaultPathResolution);

    // Punch: local position, local scale, or local rotation (Euler degrees); ends exactly
    // at the start. See OffsetTween::CreatePunch.
    static Tween* PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                                float elasticity = 1);
    static Tween* PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                             float elasticity = 1);
    static Tween* PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                                float elasticity = 1);

    // Shake: same properties; ends exactly at the start. A float strength shakes x and y
    // (position and scale) or z (rotation). See OffsetTween::CreateShake; every shake
    // takes the next seed of a counter that Reset sets back.
    static Tween* ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);
    static Tween* ShakePosition(Transform& transform, float duration, float strength = 1, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);
    static Tween* ShakeScale(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
    static Tween* ShakeScale(Transform& transform, float duration, float strength = 1, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
    static Tween* ShakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);
    static Tween* ShakeRotation(Transform& transform, float duration, float strength = 90, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);

    // A value through a getter and a setter; no target unless SetTarget is used. The
    // getter is read when the tween starts. Empty functions throw std::invalid_argument.
    static Tween* To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static Tween* To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                     float duration);
    static Tween* To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

    static Sequence* CreateSequence();

    // The number killed. With `complete`, each first jumps to its end and runs OnComplete.
    static int Kill(const TweenId& id, bool complete = false);
    static int KillTarget(const Object* target, bool complete = false);
    // The tweens of the transform: those its factories above made (unless given another
    // target since) and those given it as target (Tween::SetTarget(Transform&)).
    static int KillTarget(const Transform& target, bool complete = false);
    // By an object key: every tween whose id is the object (its instance id) or whose
    // target is the object.
    static int KillIdOrTarget(const Object* key, bool complete = false);
    static int KillAll(bool complete = false);
    // The number completed (see Tween::Complete); tweens already complete, and those that
    // loop forever (they keep running), do not count.
    // With `withCallbacks` false each jumps to its end without running its OnComplete.
    static int Complete(const TweenId& id, bool withCallbacks = true);
    static int CompleteTarget(const Object* target, bool withCallbacks = true);
    static int CompleteTarget(const Transform& target, bool withCallbacks = true);
    // Every tween whose id is the object (its instance id) or whose target is the object.
    static int CompleteIdOrTarget(const Object* key);
    // Whether a tween with the id is alive (playing, paused or complete without auto-kill).
    static bool IsTweening(const TweenId& id);
    // Tweens and sequences alive, not paused and not complete (waiting on a delay counts).
    static int TotalPlayingTweens();
    static bool AnyPlaying() { return TotalPlayingTweens() > 0; }
    // Tweens and sequences alive, whatever their state.
    static int TotalActiveTweens();

    // Frees every tween at once and restores the settings and the shake seed counter.
    // For tests and shutdown; not from inside a tween callback (throws std::logic_error).
    static void Reset();

private:
    friend class Tween;
    friend class Sequence;

    static Tween* Adopt(std::unique_ptr<Tween> tween);
    // Adopt for a tween of the transform.
    static Tween* AdoptOn(Transform& transform, std::unique_ptr<Tween> tween);
    // Takes a tween not yet updated out of the manager's hands; nullptr when not held.
    static std::unique_ptr<Tween> Detach(Tween* tween);
    // Completes the live top-level tweens matching `match` that are not complete yet.
    template <class F>
    static int CompleteMatching(F&& match, bool withCallbacks = true);
    static void Warn(std::string_view text);
    static void Error(std::string_view text);
};

}  // namespace engine
