// Tweens and sequences: values changed over time by the tween manager (engine::Tweens).
//
// Lifetime. Tweens and sequences are created by the static factories of engine::Tweens,
// which own them; the factories return a plain pointer. That pointer stays valid while
// the tween is alive and, once it is killed (by Kill, by completing with auto-kill on,
// or because its target or linked object was destroyed), until the next call of
// Tweens::Update begins: a killed tween can still be asked IsActive() (false) until then.
// A tween placed in a sequence is owned by the sequence and lives as long as it does. To
// hold on to a tween longer, keep a TweenRef: it reads as nullptr once the tween is killed
// or freed.
//
// Timing. A tween starts on the first Tweens::Update after its creation; when it has a
// delay, it starts on the update that uses the delay up. Starting is when it reads the
// values it starts from (a move takes the object's position then, not at creation). It
// then advances by that update's remaining time. When its elapsed time reaches the end
// of its last loop it sets the exact end value, runs OnUpdate then OnComplete, and is
// killed when auto-kill is on (the default).
//
// Callbacks (OnUpdate, OnComplete, OnWaypointChange and a sequence's callbacks): one that
// throws a program error is logged ("tween callback failed: ...") and the tween goes on as
// if it had returned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Ease.h"
#include "engine/Object.h"

namespace engine {

class Sequence;
class Transform;
class Tweens;

// What a tween is found by: nothing, a number or a text. An object used as an id stands
// for its instance id.
class TweenId {
public:
    TweenId() = default;
    TweenId(int id) : mValue(id) {}
    TweenId(std::string text) : mValue(std::move(text)) {}
    TweenId(std::string_view text) : mValue(std::string(text)) {}
    TweenId(const char* text) {
        if (text) mValue = std::string(text);
    }
    // The object's instance id; none for nullptr.
    TweenId(const Object* object) {
        if (object) mValue = object->GetInstanceID();
    }

    bool IsNone() const { return std::holds_alternative<std::monostate>(mValue); }
    bool IsInt() const { return std::holds_alternative<int>(mValue); }
    bool IsString() const { return std::holds_alternative<std::string>(mValue); }
    int AsInt() const { return IsInt() ? std::get<int>(mValue) : 0; }
    const std::string& AsString() const;
    // "none", the number, or the text in quotes; for messages.
    std::string ToString() const;

    bool operator==(const TweenId&) const = default;

private:
    std::variant<std::monostate, int, std::string> mValue;
};

// Restart: every loop runs from the start. Yoyo: forward, then backward, and so on.
// Incremental: every loop continues from where the last one ended (value tweens; a
// sequence treats it as Restart).
enum class LoopType { Restart, Yoyo, Incremental };

class Tween {
public:
    using Callback = std::function<void()>;
    using WaypointCallback = std::function<void(int)>;

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings; each returns this tween for chaining. Set them before the tween starts
    // (delay, loops, speed base and relative are read when it starts).
    Tween* SetId(TweenId id);
    // Ties the tween to an object: when it is destroyed, the tween is killed silently on
    // the next update. Transform tweens are tied to their scene object already.
    Tween* SetTarget(Object* target);
    // Makes a transform the only target, apart from its scene object: Tweens::KillTarget
    // and CompleteTarget find the tween by the transform, and finding by the scene object
    // as target does not see it. The tween still dies with the scene object. Replaces an
    // object target, as SetTarget(Object*) replaces this one. (A transform tween of
    // Tweens has both: its scene object as target, and its transform.)
    Tween* SetTarget(Transform& target);
    // Ties the tween's life to an object without making it the target: when the object is
    // destroyed, the tween is killed silently on the next update; finding by target does
    // not see the link.
    Tween* SetLink(Object* link);
    Tween* SetEase(Ease ease);
    // With explicit curve parameters (see engine::Evaluate).
    Tween* SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
    // By name, case-insensitive. An unknown name logs a warning, leaves the ease as it
    // was and returns false.
    bool SetEase(std::string_view easeName);
    // `loops` runs in all; -1 loops forever (a tween placed in a sequence runs once
    // instead); 0 counts as 1.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the first start; loops do not repeat it.
    Tween* SetDelay(float seconds);
    // True: advances by unscaled time, ignoring the time scale.
    Tween* SetUpdate(bool unscaledTime);
    // On by default: the tween is killed when it completes.
    Tween* SetAutoKill(bool autoKill = true);
    // The end value counts from the start value (end = start + given).
    Tween* SetRelative(bool relative = true);
    // The duration given is a speed in units per second; the duration becomes
    // distance / speed when the tween starts (units: the tween's values; path length for
    // paths). Ignored for tweens placed in a sequence, and for punch and shake.
    Tween* SetSpeedBased(bool speedBased = true);
    // Multiplies this tween's time (on top of the scaled or unscaled clock).
    Tween* SetTimeScale(float scale);
    // Rounds every value set to whole units (each axis of a vector); tweens of other
    // kinds of value ignore it.
    Tween* SetSnapping(bool snapping = true);
    Tween* OnComplete(Callback callback);
    // After every update that moved the tween.
    Tween* OnUpdate(Callback callback);
    // Paths only: the index of the last waypoint at or behind the mover, whenever it
    // changes; 0 is the start point (reported when the path starts), 1.. the given points.
    Tween* OnWaypointChange(WaypointCallback callback);

    // Control. None of these apply to a tween placed in a sequence (they log an error).
    void Pause();
    void Play();
    // Pause when playing, Play when paused.
    void TogglePause();
    // Kills the tween; with `complete`, first completes it (see Complete).
    // Safe from inside any callback, including this tween's own.
    void Kill(bool complete = false);
    // Jumps to the end value and runs OnComplete, without the callbacks placed inside a
    // sequence. No effect once complete, nor on a tween that loops forever: it has no end
    // value and keeps running.
    void Complete();

    // State.
    const TweenId& id() const { return mId; }
    // The target, or nullptr (none, or destroyed).
    Object* target() const { return mTarget.Get(); }
    // The transform the tween is found by (a transform tween's own, or the one given by
    // SetTarget(Transform&)), or nullptr (none, or its scene object destroyed).
    const Transform* transformTarget() const { return mTransformOwner ? mTransformTarget : nullptr; }
    bool IsSnapping() const { return mSnapping; }
    Ease ease() const { return mEase; }
    LoopType loopType() const { return mLoopType; }
    int loops() const { return mLoops; }
    float delay() const { return mDelay; }
    float timeScale() const { return mTimeScale; }
    bool IsActive() const;  // not killed
    bool IsPlaying() const;  // active, started or waiting for its start, not paused, not complete
    bool IsPaused() const { return mPaused; }
    bool IsComplete() const { return mComplete; }
    bool IsStarted() const { return mStarted; }
    bool IsSequenced() const { return mParent != nullptr; }
    // One loop's duration in seconds, or all loops (infinity when looping forever).
    // A speed-based tween reports its speed until it starts.
    double Duration(bool includeLoops = false) const;
    // Seconds played since the start, within the current loop or over all loops.
    double Elapsed(bool includeLoops = false) const;
    int CompletedLoops() const { return mLoop; }

protected:
    explicit Tween(double duration);

    // Reads the values the tween starts from. Called once, when it starts.
    virtual void Startup() {}
    // Shows the tween at `local` seconds into loop `loop`. Callbacks placed inside the
    // tween (sequence callbacks, waypoint changes) run only when `callbacks` is set.
    virtual void Render(int loop, double local, bool callbacks) = 0;
    // A new loop begins, entered forward (from the end of the one before) or backward.
    virtual void BeginLoop(bool /*forward*/) {}
    // The distance a speed-based tween covers in one loop; negative when not supported.
    virtual double SpeedDistance() const { return -1; }

    // The eased share [0, 1] (beyond for overshooting eases) at `local` into `loop`,
    // mirrored on the backward loops of a yoyo; exactly 0 and 1 at the ends.
    float EasedProgress(int loop, double local) const;
    // A sequence's placed tweens run these when reached.
    bool EnsureStarted();
    void GotoNested(double time, bool callbacks);
    double NestedDuration() const;
    // The target or the linked object was destroyed.
    bool TargetGone() const {
        return (mHasTarget && !mTarget) || (mTransformTarget && !mTransformOwner) || (!mLink.IsUnset() && !mLink);
    }
    // True once this tween or the top-level sequence holding it was killed.
    bool RootKilled() const;
    bool RelativeRequested() const { return mRelative; }
    bool HasWaypointCallback() const { return mOnWaypoint && *mOnWaypoint; }
    void RunWaypointCallback(int index);

    double mDuration = 0;  // one loop
    Ease mEase = Ease::Unset;
    LoopType mLoopType = LoopType::Restart;

private:
    friend class Tweens;
    friend class Sequence;
    template <class T>
    friend class TweenRef;

    void DoUpdate(float scaledDelta, float unscaledDelta);
    void Advance(double dt);
    void GotoInternal(double position, bool callbacks);
    // With `withCallbacks` false the tween jumps to its end without running OnComplete.
    bool CompleteNow(bool withCallbacks = true);
    void FinishComplete(bool callbacks);
    void MarkKilled() { mKilled = true; }
    double FullDuration() const;
    bool CheckNotSequenced(const char* what) const;

    TweenId mId;
    Ref<Object> mTarget;
    bool mHasTarget = false;
    const Transform* mTransformTarget = nullptr;
    Ref<Object> mTransformOwner;  // the transform target's scene object
    Ref<Object> mLink;
    bool mSnapping = false;
    bool mCustomEase = false;
    float mOvershoot = 0;
    float mPeriod = 0;
    int mLoops = 1;
    float mDelay = 0;
    double mDelayElapsed = 0;
    float mTimeScale = 1;
    bool mUnscaled = false;
    bool mAutoKill = true;
    bool mRelative = false;
    bool mSpeedBased = false;
    bool mPaused = false;
    bool mStarted = false;
    bool mUpdatedOnce = false;
    bool mComplete = false;
    bool mKilled = false;
    bool mBusy = false;
    bool mCompleteRequested = false;
    bool mCompleteSilently = false;  // the requested completion runs no OnComplete
    bool mKillRequested = false;
    double mPosition = 0;  // seconds since the start, over all loops
    int mLoop = 0;         // the loop being played
    Sequence* mParent = nullptr;
    // Shared so a callback can replace itself while running.
    std::shared_ptr<Callback> mOnComplete;
    std::shared_ptr<Callback> mOnUpdate;
    std::shared_ptr<WaypointCallback> mOnWaypoint;
    mutable std::shared_ptr<Tween*> mLife;  // made on the first TweenRef
};

// A timeline of tweens, intervals and callbacks, itself played like a tween.
// Build it before it starts: additions after its first update are refused (logged).
// Its own ease shapes the whole timeline and is Linear unless set.
class Sequence final : public Tween {
public:
    ~Sequence() override;

    // At the end of the timeline. The tween must be alive, not started, not in another
    // sequence; otherwise it is refused (logged) and stays as it was.
    Sequence* Append(Tween* tween);
    // At the same start as the last appended or inserted tween.
    Sequence* Join(Tween* tween);
    // At `atTime` seconds from the start of the timeline.
    Sequence* Insert(float atTime, Tween* tween);
    Sequence* AppendInterval(float seconds);
    // Moves everything later by `seconds`.
    Sequence* PrependInterval(float seconds);
    // Callbacks run when the play head passes their time, going forward or (on a yoyo
    // loop) backward; a callback at the very start runs as the timeline starts.
    Sequence* AppendCallback(Callback callback);
    Sequence* InsertCallback(float atTime, Callback callback);

    // The settings of Tween, returning the sequence.
    Sequence* SetId(TweenId id) { Tween::SetId(std::move(id)); return this; }
    Sequence* SetTarget(Object* target) { Tween::SetTarget(target); return this; }
    Sequence* SetLink(Object* link) { Tween::SetLink(link); return this; }
    Sequence* SetEase(Ease ease) { Tween::SetEase(ease); return this; }
    Sequence* SetEase(Ease ease, float overshootOrAmplitude, float period = 0) {
        Tween::SetEase(ease, overshootOrAmplitude, period);
        return this;
    }
    bool SetEase(std::string_view easeName) { return Tween::SetEase(easeName); }
    Sequence* SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return this; }
    Sequence* SetDelay(float seconds) { Tween::SetDelay(seconds); return this; }
    Sequence* SetUpdate(bool unscaledTime) { Tween::SetUpdate(unscaledTime); return this; }
    Sequence* SetAutoKill(bool autoKill = true) { Tween::SetAutoKill(autoKill); return this; }
    Sequence* SetTimeScale(float scale) { Tween::SetTimeScale(scale); return this; }
    Sequence* OnComplete(Callback callback) { Tween::OnComplete(std::move(callback)); return this; }
    Sequence* OnUpdate(Callback callback) { Tween::OnUpdate(std::move(callback)); return this; }

private:
    friend class Tweens;
    Sequence();

    struct Item {
        double start = 0;
        double end = 0;
        std::unique_ptr<Tween> tween;  // or a callback
        Callback callback;
    };

    bool CanAdd(Tween* tween, const char* what);
    void Place(double start, Tween* tween);
    void PlaceItem(Item item);
    void MoveTimeline(double to, bool callbacks);

    void Startup() override;
    void Render(int loop, double local, bool callbacks) override;
    void BeginLoop(bool forward) override;

    std::vector<Item> mItems;  // by start time, in order of placement among equals
    double mLastPlaced = 0;
    double mPlayhead = -1;  // -1: before the start, so callbacks at 0 still run
};

// A weak handle to a tween or sequence: reads as nullptr once it is killed or freed.
template <class T = Tween>
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(T* tween) {
        if (tween) {
            if (!tween->mLife) tween->mLife = std::make_shared<Tween*>(tween);
            mLife = tween->mLife;
        }
    }
    T* Get() const {
        auto life = mLife.lock();
        if (!life || (*life)->mKilled) return nullptr;
        return static_cast<T*>(*life);
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    std::weak_ptr<Tween*> mLife;
};

using SequenceRef = TweenRef<Sequence>;

}  // namespace engine
