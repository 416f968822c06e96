/*
 * Plays tweens and sequences by a position in seconds that runs over all loops. DoUpdate uses up
 * the delay, starts the tween once and passes the remaining time to Advance; GotoInternal splits
 * the position into loop and local time for Render. A sequence's Render moves a play head over its
 * items and drives each placed tween through GotoNested instead of DoUpdate. Killing only sets a
 * flag, which is read again after callbacks have run. While mBusy is set the tween is inside its
 * own pass, and a completion asked for then waits until the pass ends.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"

namespace engine {

namespace {

// Sums of float frame times fall a hair short of round durations (50 steps of 0.02f
// make 0.99999998): within this many seconds of its end a tween counts as there.
constexpr double kTimeEpsilon = 1e-6;

// Sets a flag for a scope, restoring it even when a callback throws.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : mFlag(flag), mWas(flag) { mFlag = true; }
    // Restores the former value, not false: the scope in FinishComplete can sit inside DoUpdate's,
    // which must stay busy afterwards.
    ~FlagScope() { mFlag = mWas; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
    bool mWas;
};

// A callback that throws (a program error) is logged and the tween goes on, as the frame
// does for a failing component: one faulty callback never ends the game.
template <class F, class... Args>
void Guarded(F& callback, Args... args) {
    try {
        callback(args...);
    } catch (const std::exception& error) {
        Log::Error(std::string("tween callback failed: ") + error.what());
    }
}

template <class F, class... Args>
void Run(const std::shared_ptr<F>& callback, Args... args) {
    if (!callback || !*callback) return;
    // The parameter refers to the tween's own member. Setting a new callback from inside the old
    // one would otherwise free the function while it runs.
    std::shared_ptr<F> keep = callback;  // the callback may replace itself
    Guarded(*keep, args...);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TweenId

const std::string& TweenId::AsString() const {
    static const std::string kEmpty;
    return IsString() ? std::get<std::string>(mValue) : kEmpty;
}

std::string TweenId::ToString() const {
    if (IsInt()) return std::to_string(std::get<int>(mValue));
    if (IsString()) return "\"" + std::get<std::string>(mValue) + "\"";
    return "none";
}

// ---------------------------------------------------------------------------------------
// Tween: settings

Tween::Tween(double duration) : mDuration(std::max(0.0, duration)) {}

Tween::~Tween() = default;

Tween* Tween::SetId(TweenId id) {
    mId = std::move(id);
    return this;
}

Tween* Tween::SetTarget(Object* target) {
    mTarget = Ref<Object>(target);
    // A destroyed target and one never set both read as empty; this flag lets TargetGone tell them
    // apart.
    mHasTarget = target != nullptr;
    mTransformTarget = nullptr;
    mTransformOwner = Ref<Object>();
    return this;
}

Tween* Tween::SetTarget(Transform& target) {
    mTarget = Ref<Object>();
    mHasTarget = false;
    mTransformTarget = &target;
    mTransformOwner = Ref<Object>(&target.sceneObject());
    return this;
}

Tween* Tween::SetSnapping(bool snapping) {
    mSnapping = snapping;
    return this;
}

Tween* Tween::SetLink(Object* link) {
    mLink = Ref<Object>(link);
    return this;
}

Tween* Tween::SetEase(Ease ease) {
    mEase = ease;
    mCustomEase = false;
    return this;
}

Tween* Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    mEase = ease;
    mCustomEase = true;
    mOvershoot = overshootOrAmplitude;
    mPeriod = period;
    return this;
}

bool Tween::SetEase(std::string_view easeName) {
    auto ease = ParseEase(easeName);
    if (!ease) {
        Tweens::Warn("Tween: unknown ease \"" + std::string(easeName) + "\", the ease stays " +
                     std::string(EaseName(mEase)));
        return false;
    }
    SetEase(*ease);
    return true;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1, the one value for endless; 0 becomes 1.
    mLoops = loops < 0 ? -1 : std::max(1, loops);
    mLoopType = type;
    return this;
}

Tween* Tween::SetDelay(float seconds) {
    // An infinite or NaN delay could never be used up, so it counts as none.
    mDelay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return this;
}

Tween* Tween::SetUpdate(bool unscaledTime) {
    mUnscaled = unscaledTime;
    return this;
}

Tween* Tween::SetAutoKill(bool autoKill) {
    mAutoKill = autoKill;
    return this;
}

Tween* Tween::SetRelative(bool relative) {
    mRelative = relative;
    return this;
}

Tween* Tween::SetSpeedBased(bool speedBased) {
    mSpeedBased = speedBased;
    return this;
}

Tween* Tween::SetTimeScale(float scale) {
    // A scale that is not finite falls back to 1, while 0 is accepted and stops the tween's time.
    mTimeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
    return this;
}

Tween* Tween::OnComplete(Callback callback) {
    mOnComplete = std::make_shared<Callback>(std::move(callback));
    return this;
}

Tween* Tween::OnUpdate(Callback callback) {
    mOnUpdate = std::make_shared<Callback>(std::move(callback));
    return this;
}

Tween* Tween::OnWaypointChange(WaypointCallback callback) {
    mOnWaypoint = std::make_shared<WaypointCallback>(std::move(callback));
    return this;
}

void Tween::RunWaypointCallback(int index) { Run(mOnWaypoint, index); }

// ---------------------------------------------------------------------------------------
// Tween: control and state

bool Tween::CheckNotSequenced(const char* what) const {
    // A placed tween takes its time and its life from the sequence, so control belongs to the
    // outermost one.
    if (!mParent) return true;
    Tweens::Error(std::string("Tween: ") + what + " does not apply to a tween inside a sequence");
    return false;
}

void Tween::Pause() {
    if (CheckNotSequenced("Pause")) mPaused = true;
}

void Tween::Play() {
    if (CheckNotSequenced("Play")) mPaused = false;
}

void Tween::TogglePause() {
    if (mPaused)
        Play();
    else
        Pause();
}

void Tween::Kill(bool complete) {
    if (mKilled || !CheckNotSequenced("Kill")) return;
    if (complete && !mComplete) {
        // Jumping now would re-enter GotoInternal halfway through a move. Both requests are
        // stored, and DoUpdate carries them out.
        if (mBusy) {  // inside this tween's own update: finish it after the pass
            mCompleteRequested = true;
            mKillRequested = true;
            return;
        }
        // Does nothing for an endless tween, which is then simply killed where it stands.
        CompleteNow();
    }
    MarkKilled();
}

void Tween::Complete() {
    if (CheckNotSequenced("Complete")) CompleteNow();
}

bool Tween::IsActive() const { return !RootKilled(); }

bool Tween::IsPlaying() const {
    const Tween* root = this;
    while (root->mParent) root = root->mParent;
    return !root->mKilled && !root->mPaused && !root->mComplete;
}

bool Tween::RootKilled() const {
    const Tween* root = this;
    while (root->mParent) root = root->mParent;
    return root->mKilled;
}

double Tween::FullDuration() const {
    // No finite position reaches infinity, so Advance never finds an endless tween done.
    if (mLoops < 0) return std::numeric_limits<double>::infinity();
    return mDuration * mLoops;
}

// The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops take 6.5 s.
double Tween::NestedDuration() const { return mDelay + mDuration * std::max(1, mLoops); }

double Tween::Duration(bool includeLoops) const { return includeLoops ? FullDuration() : mDuration; }

double Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return mPosition;
    // With duration 2 and 3 loops, position 5 gives 1. At the very end the last loop stays
    // current, so position 6 gives 2, not 0.
    return std::clamp(mPosition - mLoop * mDuration, 0.0, mDuration);
}

// ---------------------------------------------------------------------------------------
// Tween: playing

float Tween::EasedProgress(int loop, double local) const {
    // A tween without duration counts as being at its end.
    double p = mDuration > 0 ? std::clamp(local / mDuration, 0.0, 1.0) : 1.0;
    // Mirroring before the ease makes the way back retrace the same curve: a quarter into loop 1
    // evaluates at 0.75.
    if (mLoopType == LoopType::Yoyo && loop % 2 == 1) p = 1.0 - p;
    // The ends bypass the curve, so its rounding cannot leave the value a little off.
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    float t = static_cast<float>(p);
    return mCustomEase ? Evaluate(mEase, t, mOvershoot, mPeriod) : Evaluate(mEase, t);
}

bool Tween::EnsureStarted() {
    if (mStarted) return true;
    if (TargetGone()) return false;
    Startup();
    if (mSpeedBased && !mParent) {
        // Comes after Startup, since the distance may depend on the start values read there. A
        // distance of 10 at speed 4 lasts 2.5 s; a negative one leaves the duration as given.
        // Placed tweens skip this because their end on the timeline is already fixed.
        double distance = SpeedDistance();
        if (distance >= 0) {
            double speed = mDuration;
            mDuration = speed > 0 ? distance / speed : 0;
        }
    }
    mStarted = true;
    return true;
}

void Tween::DoUpdate(float scaledDelta, float unscaledDelta) {
    if (mKilled || mPaused || mComplete) return;
    // Set while the delay is still running, so CanAdd refuses changes from the first unpaused
    // update on.
    mUpdatedOnce = true;
    if (TargetGone()) {
        MarkKilled();  // silently: no callbacks
        return;
    }
    double dt = static_cast<double>(mUnscaled ? unscaledDelta : scaledDelta) * mTimeScale;
    // Written this way round so that NaN becomes 0 as well as negative time.
    if (!(dt > 0)) dt = 0;
    if (!mStarted) {
        mDelayElapsed += dt;
        if (mDelayElapsed + kTimeEpsilon < mDelay) return;
        // Time beyond the delay is played at once: delay 1, 0.75 used and a step of 0.5 start the
        // tween 0.25 s in. The max covers a start within the epsilon, where the difference is
        // slightly negative.
        dt = std::max(0.0, mDelayElapsed - mDelay);
        if (!EnsureStarted()) {
            MarkKilled();
            return;
        }
    }
    {
        // The scope must close before the stored requests are handled, or CompleteNow would see
        // the tween busy and put them off again.
        FlagScope busy(mBusy);
        Advance(dt);
    }
    if (mCompleteRequested) {
        mCompleteRequested = false;
        const bool withCallbacks = !std::exchange(mCompleteSilently, false);
        if (!mKilled && !mComplete) CompleteNow(withCallbacks);
        if (mKillRequested) MarkKilled();
    }
}

void Tween::Advance(double dt) {
    double full = FullDuration();
    double position = mPosition + dt;
    bool done = position >= full - kTimeEpsilon;
    // Snapping to the full length gives the exact end value despite the tolerance.
    if (done) position = full;
    GotoInternal(position, true);
    if (mKilled) return;
    Run(mOnUpdate);
    if (mKilled) return;
    if (done) FinishComplete(true);
}

void Tween::GotoInternal(double position, bool callbacks) {
    const double d = mDuration;
    int loop = 0;
    double local = 0;
    // The end belongs to the last loop, not to the start of one more: duration 2, 3 loops and
    // position 6 give loop 2 at local 2.
    if (mLoops >= 0 && position >= d * mLoops - kTimeEpsilon) {
        loop = mLoops - 1;
        local = d;
    } else if (d > 0) {
        double whole = std::floor(position / d);
        // An endless tween with a tiny duration can pass more loops than an int holds; the cap
        // keeps the cast in range.
        loop = static_cast<int>(std::min(whole, static_cast<double>(std::numeric_limits<int>::max() - 2)));
        local = std::clamp(position - whole * d, 0.0, d);
        if (mLoops >= 0) loop = std::min(loop, mLoops - 1);
    } else {
        local = d;  // no time to play: at the end
    }

    // Cross the loop boundaries in between: finish the loop, enter the next. When many
    // are crossed at once, skip whole pairs of loops (the parity decides a yoyo's way).
    while (loop > mLoop) {
        // Showing the old loop at its end first lets callbacks near the boundary run and gives
        // BeginLoop the exact end state.
        Render(mLoop, d, callbacks);
        if (RootKilled()) return;
        int next = mLoop + 1;
        // From loop 0 to 9, next goes from 1 to 7, so loops 0, 7 and 8 are finished before 9 is
        // entered.
        if (loop - next > 2) next += ((loop - next - 2) / 2) * 2;
        mLoop = next;
        BeginLoop(true);
    }
    // Advance never steps back; this serves placed tweens whose sequence rewinds or plays a yoyo
    // loop backward.
    while (loop < mLoop) {
        Render(mLoop, 0, callbacks);
        if (RootKilled()) return;
        int next = mLoop - 1;
        if (next - loop > 2) next -= ((next - loop - 2) / 2) * 2;
        mLoop = next;
        BeginLoop(false);
    }
    Render(mLoop, local, callbacks);
    // Stored after Render, so a callback run from it that asks for Elapsed still gets the earlier
    // position.
    mPosition = position;
}

void Tween::GotoNested(double time, bool callbacks) {
    if (!EnsureStarted()) return;
    // Time counts from the item's start and includes the delay. The tween has already started, so
    // it holds its first value meanwhile: delay 0.5 at time 0.25 gives position 0.
    double position = std::max(0.0, time - mDelay);
    double full = mDuration * mLoops;
    bool done = position >= full - kTimeEpsilon;
    if (done) position = full;
    GotoInternal(position, callbacks);
    if (RootKilled()) return;
    if (callbacks) Run(mOnUpdate);
    if (RootKilled()) return;
    // Moving off the end clears the flag, so OnComplete can run again on the sequence's next pass.
    // A placed tween is not auto-killed here, since it may be replayed.
    if (!done) {
        mComplete = false;
    } else if (!mComplete) {
        mComplete = true;
        if (callbacks) Run(mOnComplete);
    }
}

// Returns true when the tween was completed or the request was stored for the end of the pass. A
// delay still running is skipped.
bool Tween::CompleteNow(bool withCallbacks) {
    // A tween that loops forever has no end to jump to: it keeps running.
    if (mKilled || mComplete || mParent || mLoops < 0) return false;
    if (mBusy) {
        // The first request decides whether OnComplete runs; later ones do not change it.
        if (!mCompleteRequested) mCompleteSilently = !withCallbacks;
        mCompleteRequested = true;
        return true;
    }
    if (TargetGone()) {
        MarkKilled();
        return false;
    }
    if (!EnsureStarted()) return false;
    {
        FlagScope busy(mBusy);
        GotoInternal(FullDuration(), false);
    }
    if (mKilled) return true;
    FinishComplete(withCallbacks);
    return true;
}

void Tween::FinishComplete(bool callbacks) {
    // Set before the callback, so calling Complete inside OnComplete returns early instead of
    // recursing.
    mComplete = true;
    if (callbacks) {
        FlagScope busy(mBusy);
        Run(mOnComplete);
    }
    if (mKilled) return;
    if (mAutoKill) MarkKilled();
}

// ---------------------------------------------------------------------------------------
// Sequence

Sequence::Sequence() : Tween(0) { mEase = Ease::Linear; }

Sequence::~Sequence() = default;

bool Sequence::CanAdd(Tween* tween, const char* what) {
    std::string prefix = std::string("Sequence.") + what + ": ";
    // A sequence inside another is closed because its length was measured when it was placed.
    if (mKilled || mUpdatedOnce || mParent) {
        Tweens::Error(prefix + "the sequence has started, was killed or is inside another sequence");
        return false;
    }
    if (!tween) return true;  // intervals and callbacks
    if (tween == this || tween->mKilled || tween->mParent || tween->mUpdatedOnce) {
        Tweens::Error(prefix + "the tween is this sequence, was killed, has started or is in a sequence");
        return false;
    }
    return true;
}

void Sequence::PlaceItem(Item item) {
    // An item that ends inside the timeline leaves its length alone; one that ends later extends
    // it.
    mDuration = std::max(mDuration, item.end);
    // Inserting after equal starts keeps the order of placement. MoveTimeline relies on this
    // sorting.
    auto at = std::upper_bound(mItems.begin(), mItems.end(), item.start,
                               [](double start, const Item& i) { return start < i.start; });
    mItems.insert(at, std::move(item));
}

void Sequence::Place(double start, Tween* tween) {
    // Ownership passes from the manager to the sequence; null means the manager did not hold this
    // tween.
    std::unique_ptr<Tween> owned = Tweens::Detach(tween);
    if (!owned) {
        Tweens::Error("Sequence: the tween is not one the tween manager holds");
        return;
    }
    owned->mParent = this;
    if (owned->mLoops < 0) owned->mLoops = 1;
    Item item;
    item.start = std::max(0.0, start);
    // Fixed here from the delay, duration and loops, so changing those on the placed tween later
    // does not move its end.
    item.end = item.start + owned->NestedDuration();
    item.tween = std::move(owned);
    mLastPlaced = item.start;
    PlaceItem(std::move(item));
}

Sequence* Sequence::Append(Tween* tween) {
    if (tween && CanAdd(tween, "Append")) Place(mDuration, tween);
    return this;
}

Sequence* Sequence::Join(Tween* tween) {
    if (tween && CanAdd(tween, "Join")) Place(mLastPlaced, tween);
    return this;
}

Sequence* Sequence::Insert(float atTime, Tween* tween) {
    if (tween && CanAdd(tween, "Insert")) Place(atTime, tween);
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    if (CanAdd(nullptr, "AppendInterval") && seconds > 0) mDuration += seconds;
    return this;
}

Sequence* Sequence::PrependInterval(float seconds) {
    if (!CanAdd(nullptr, "PrependInterval") || !(seconds > 0)) return this;
    // Shifting every item by the same amount keeps the sorting, and moving mLastPlaced too keeps a
    // later Join beside its partner.
    for (Item& item : mItems) {
        item.start += seconds;
        item.end += seconds;
    }
    mDuration += seconds;
    mLastPlaced += seconds;
    return this;
}

Sequence* Sequence::AppendCallback(Callback callback) { return InsertCallback(static_cast<float>(mDuration), std::move(callback)); }

Sequence* Sequence::InsertCallback(float atTime, Callback callback) {
    if (!callback || !CanAdd(nullptr, "InsertCallback")) return this;
    Item item;
    // A callback is an item of no length. It leaves mLastPlaced alone, so Join still aligns with
    // the last tween.
    item.start = item.end = std::max(0.0, static_cast<double>(atTime));
    item.callback = std::move(callback);
    PlaceItem(std::move(item));
    return this;
}

void Sequence::Startup() { mPlayhead = -1; }

void Sequence::Render(int loop, double local, bool callbacks) {
    const double d = mDuration;
    double t = 0;
    if (d > 0) {
        double p = std::clamp(local / d, 0.0, 1.0);
        if (mLoopType == LoopType::Yoyo && loop % 2 == 1) p = 1.0 - p;
        // Loop 0 is passed because the yoyo mirroring is already done; the real loop would mirror
        // twice.
        if (mEase != Ease::Linear && mEase != Ease::Unset) p = EasedProgress(0, p * d);
        // Eases that overshoot are cut off at the timeline's ends.
        t = std::clamp(p * d, 0.0, d);
    }
    MoveTimeline(t, callbacks);
}

void Sequence::BeginLoop(bool forward) {
    // A yoyo turns round where it stands, so there is nothing to rewind.
    if (mLoopType == LoopType::Yoyo) return;
    if (forward) {
        MoveTimeline(0, false);  // back to the start, quietly
        // Puts the play head before 0 again, so callbacks at the very start run in each loop.
        mPlayhead = -1;
    } else {
        MoveTimeline(mDuration, false);
    }
}

void Sequence::MoveTimeline(double to, bool callbacks) {
    const double from = mPlayhead;
    const std::size_t n = mItems.size();
    if (to >= from) {
        for (std::size_t i = 0; i < n; ++i) {
            Item& item = mItems[i];
            // Items are sorted by start, so none after this one has been reached.
            if (item.start > to) break;
            if (item.tween) {
                if (item.end <= from && item.tween->mStarted) continue;  // already at its end
                if (item.tween->TargetGone()) continue;
                item.tween->GotoNested(to - item.start, callbacks);
            } else if (callbacks && item.start > from) {
                // The old position is excluded and the new one included, so moving from 1 to 2
                // runs a callback at 2 but not one at 1, which already ran.
                Guarded(item.callback);
            }
            if (RootKilled()) return;
        }
    } else {
        // Backward in reverse order, so where tweens share a value the earliest has the last word.
        for (std::size_t i = n; i-- > 0;) {
            Item& item = mItems[i];
            if (item.start >= from || item.end < to) continue;
            if (item.tween) {
                // A tween that has not started has no start values to go back to.
                if (!item.tween->mStarted || item.tween->TargetGone()) continue;
                // When the play head lands before the item's start, the tween is put at its
                // beginning: start 2 and target 1 give 0, not -1.
                item.tween->GotoNested(std::max(0.0, to - item.start), callbacks);
            } else if (callbacks && item.start >= to) {
                Guarded(item.callback);
            }
            if (RootKilled()) return;
        }
    }
    mPlayhead = to;
}

}  // namespace engine
