/*
 * Owns the running tweens and sequences, steps them once per Update, and finds them again by id,
 * target or transform to kill or complete them. The factories wrap a getter and setter, a path or
 * an offset in a tween and hand it to a waiting list; the next Update moves that list into the
 * active one and steps each entry. All of this works on one shared state without locks. A killed
 * tween is only marked, and its memory is freed when the next Update starts, so callbacks can kill
 * and create tweens while lists are being walked. Update and Reset therefore refuse to run inside
 * callbacks.
 */
#include "engine/Tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ValueTween.h"

namespace engine {

namespace {

// The lists own tweens through unique_ptr, so a plain Tween pointer stays good when a vector grows
// or closes its gaps; only freeing the tween itself ends it.
struct State {
    // Top-level tweens and sequences being updated; a slot goes empty when its tween
    // moves into a sequence.
    std::vector<std::unique_ptr<Tween>> active;
    // Made since the last update began; they join `active` at the next one.
    std::vector<std::unique_ptr<Tween>> added;
    // A depth, not a flag, because the scopes nest: a callback run by Update that calls Kill
    // raises it from 1 to 2, and leaving Kill must bring it back to 1, not 0.
    int busy = 0;  // inside Update, or inside a call that runs callbacks
    LogBehaviour log = LogBehaviour::Default;
    // Seed for the next shake. Reset sets it back to 0, so the same order of shake calls gets the
    // same seeds again.
    std::uint32_t shakeSeeds = 0;
};

// Built on the first call, so code running during static initialisation can already use it.
State& S() {
    static State state;
    return state;
}

// Marks the manager busy for a scope, even when a callback throws.
class BusyScope {
public:
    BusyScope() { ++S().busy; }
    ~BusyScope() { --S().busy; }
    // A copy would lower the count twice for one raise.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Frees the killed tweens and closes the gaps.
void Purge() {
    State& s = S();
    // A slot is dead either because Detach emptied it or because its tween was killed.
    auto dead = [](const std::unique_ptr<Tween>& t) { return !t || !t->IsActive(); };
    // remove_if keeps the survivors in their order, so tweens go on being updated in the order
    // they were adopted.
    s.active.erase(std::remove_if(s.active.begin(), s.active.end(), dead), s.active.end());
    s.added.erase(std::remove_if(s.added.begin(), s.added.end(), dead), s.added.end());
}

// The live top-level tweens matching `match`, as plain pointers: callbacks run while
// acting on them may add tweens (growing the lists), but free none (only Update does).
template <class F>
std::vector<Tween*> Collect(F&& match) {
    // Tweens inside a sequence are left out, because the sequence drives them. The result lists
    // active tweens before the waiting ones.
    std::vector<Tween*> out;
    State& s = S();
    for (auto* list : {&s.active, &s.added})
        for (auto& t : *list)
            if (t && t->IsActive() && !t->IsSequenced() && match(*t)) out.push_back(t.get());
    return out;
}

// Walks the lists directly instead of taking a snapshot, so `match` must not create, detach or
// free tweens.
template <class F>
int Count(F&& match) {
    int n = 0;
    State& s = S();
    for (auto* list : {&s.active, &s.added})
        for (auto& t : *list)
            if (t && t->IsActive() && !t->IsSequenced() && match(*t)) ++n;
    return n;
}

// Turns a negative, infinite or NaN length into 0: -1 gives 0, infinity gives 0, 0.5 stays 0.5.
double SafeDuration(float duration) {
    return std::isfinite(duration) ? static_cast<double>(std::max(0.0f, duration)) : 0.0;
}

// A transform tween through a getter and a setter that reach the transform only while
// its scene object lives.
template <class T, class Get, class Set>
std::unique_ptr<Tween> TransformTween(Transform& transform, T end, float duration, Get get, Set set) {
    // The tween may outlive the object, so it keeps a Ref and asks for the transform again at each
    // read and write instead of holding the reference passed in.
    Ref<SceneObject> owner(&transform.sceneObject());
    auto getter = [owner, get]() -> T {
        SceneObject* o = owner.Get();
        // With the object gone a read yields a value-initialised T, and the setter below writes
        // nothing.
        return o ? get(o->transform()) : T{};
    };
    auto setter = [owner, set](T value) {
        if (SceneObject* o = owner.Get()) set(o->transform(), value);
    };
    auto tween = std::make_unique<ValueTween<T>>(getter, setter, end, SafeDuration(duration));
    tween->SetTarget(&transform.sceneObject());
    return tween;
}

template <class T>
std::unique_ptr<Tween> GetSetTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                                   float duration) {
    // An empty std::function would otherwise throw only when first called, far from the caller
    // that passed it.
    if (!getter || !setter) throw std::invalid_argument("Tweens::To: the getter and the setter are required");
    return std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), end, SafeDuration(duration));
}

std::unique_ptr<Tween> MakePunch(Transform& transform, OffsetProperty property, Vector3 punch, float duration,
                                 int vibrato, float elasticity) {
    return OffsetTween::CreatePunch(transform.sceneObject(), property, punch,
                                    static_cast<float>(SafeDuration(duration)), vibrato, elasticity);
}

std::unique_ptr<Tween> MakeShake(Transform& transform, OffsetProperty property, Vector3 strength, float duration,
                                 int vibrato, float randomness, bool fadeOut) {
    // Each shake takes the current seed and leaves the next one: the first after a Reset gets 0,
    // the second 1. Two shakes started together with equal settings thus still get different
    // seeds.
    return OffsetTween::CreateShake(transform.sceneObject(), property, strength,
                                    static_cast<float>(SafeDuration(duration)), vibrato, randomness, fadeOut,
                                    S().shakeSeeds++);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Settings and the update

void Tweens::Init(bool /*recycleAllByDefault*/, bool /*useSafeMode*/, LogBehaviour logBehaviour) {
    // Only the log setting has an effect; the other two arguments are accepted and ignored.
    S().log = logBehaviour;
}

void Tweens::SetCapacity(int tweens, int sequences) {
    State& s = S();
    // Each count is clamped before the cast, since a negative int would become a huge size_t.
    // Tweens and sequences share the lists, so the counts are added: 200 and 50 reserve 250 active
    // slots and 62 waiting ones.
    std::size_t total = static_cast<std::size_t>(std::max(0, tweens)) + static_cast<std::size_t>(std::max(0, sequences));
    s.active.reserve(total);
    s.added.reserve(total / 4);
}

LogBehaviour Tweens::logBehaviour() { return S().log; }

void Tweens::Warn(std::string_view text) {
    if (S().log != LogBehaviour::ErrorsOnly) Log::Write(LogType::Warning, text);
}

// Not filtered by the log setting, unlike Warn.
void Tweens::Error(std::string_view text) { Log::Write(LogType::Error, text); }

void Tweens::Update(float scaledDelta, float unscaledDelta) {
    State& s = S();
    // A nested call would purge tweens whose own update is still on the call stack.
    if (s.busy > 0) throw std::logic_error("Tweens::Update: called from inside a tween callback");
    // Must come before the waiting tweens move over, so that those killed before their first step
    // are dropped and never reach the active list.
    Purge();
    for (auto& t : s.added) s.active.push_back(std::move(t));
    s.added.clear();

    // Raised only after the lists are settled; from here on callbacks may run, and a call to
    // Update or Reset from one of them throws.
    BusyScope busy;
    // Tweens made during the pass wait in `added`; a slot whose tween moves into a
    // sequence goes empty but stays, so the indices hold.
    const std::size_t n = s.active.size();
    // Each slot is read afresh, because an earlier callback may have emptied it. Indices also
    // survive a callback that calls SetCapacity and makes the vector reallocate.
    for (std::size_t i = 0; i < n; ++i)
        if (Tween* t = s.active[i].get()) t->DoUpdate(scaledDelta, unscaledDelta);
}

Tween* Tweens::AdoptOn(Transform& transform, std::unique_ptr<Tween> tween) {
    // Found by the transform as well as by its scene object, the target it already has.
    tween->mTransformTarget = &transform;
    // The address alone cannot tell whether the transform still exists, so a Ref to its scene
    // object is kept beside it.
    tween->mTransformOwner = Ref<Object>(&transform.sceneObject());
    return Adopt(std::move(tween));
}

// Takes ownership and returns a borrowed pointer. New tweens go to the waiting list even outside
// an update, so the active list never grows during a pass; a tween made in a callback gets its
// first step in the next Update.
Tween* Tweens::Adopt(std::unique_ptr<Tween> tween) {
    Tween* raw = tween.get();
    S().added.push_back(std::move(tween));
    return raw;
}

// Gives ownership back to the caller, or null if neither list holds the tween, for instance
// because it was already detached.
std::unique_ptr<Tween> Tweens::Detach(Tween* tween) {
    State& s = S();
    auto it = std::find_if(s.added.begin(), s.added.end(), [&](auto& t) { return t.get() == tween; });
    if (it != s.added.end()) {
        std::unique_ptr<Tween> owned = std::move(*it);
        // Erasing is fine here, as Update does not walk this list during its pass. In the active
        // list the slot has to stay, or the later tweens would shift and one would miss its step.
        s.added.erase(it);
        return owned;
    }
    for (auto& slot : s.active)
        if (slot.get() == tween) return std::move(slot);  // the empty slot is purged later
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Factories

Tween* Tweens::Move(Transform& transform, Vector3 to, float duration) {
    // The lambdas capture nothing and get the transform as an argument, so the living-object check
    // in TransformTween covers each access. The factories below follow the same pattern.
    return AdoptOn(transform, TransformTween<Vector3>(
        transform, to, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, Vector3 v) { t.SetPosition(v); }));
}

Tween* Tweens::LocalMove(Transform& transform, Vector3 to, float duration) {
    return AdoptOn(transform, TransformTween<Vector3>(
        transform, to, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, Vector3 v) { t.SetLocalPosition(v); }));
}

Tween* Tweens::Scale(Transform& transform, Vector3 to, float duration) {
    return AdoptOn(transform, TransformTween<Vector3>(
        transform, to, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.SetLocalScale(v); }));
}

Tween* Tweens::Scale(Transform& transform, float to, float duration) {
    return Scale(transform, Vector3{to, to, to}, duration);
}

// Tweens the angle as a plain number, not the shortest way: from a reading of 355 to 5 it runs
// back through 350 degrees. LocalRotateQuaternion turns 10 degrees for the same pair.
Tween* Tweens::RotateZ(Transform& transform, float degrees, float duration) {
    return AdoptOn(transform, TransformTween<float>(
        transform, degrees, duration, [](Transform& t) { return t.localEulerZ(); },
        [](Transform& t, float z) { t.SetLocalEulerZ(z); }));
}

Tween* Tweens::LocalRotate(Transform& transform, Vector3 euler, float duration) {
    return AdoptOn(transform, TransformTween<Vector3>(
        transform, euler, duration, [](Transform& t) { return t.localEulerAngles(); },
        [](Transform& t, Vector3 e) { t.SetLocalEulerAngles(e); }));
}

Tween* Tweens::Rotate(Transform& transform, Vector3 euler, float duration) {
    return AdoptOn(transform, TransformTween<Vector3>(
        transform, euler, duration, [](Transform& t) { return t.eulerAngles(); },
        [](Transform& t, Vector3 e) { t.SetEulerAngles(e); }));
}

Tween* Tweens::LocalRotateQuaternion(Transform& transform, Quaternion to, float duration) {
    return AdoptOn(transform, TransformTween<Quaternion>(
        transform, to, duration, [](Transform& t) { return t.localRotation(); },
        [](Transform& t, Quaternion q) { t.SetLocalRotation(q); }));
}

Tween* Tweens::Path(Transform& transform, std::vector<Vector3> points, float duration, PathType type,
                    int resolution) {
    return AdoptOn(transform, std::make_unique<PathTween>(transform.sceneObject(), std::move(points), SafeDuration(duration), type,
                                             false, resolution));
}

Tween* Tweens::LocalPath(Transform& transform, std::vector<Vector3> points, float duration, PathType type,
                         int resolution) {
    return AdoptOn(transform, std::make_unique<PathTween>(transform.sceneObject(), std::move(points), SafeDuration(duration), type,
                                             true, resolution));
}

// The points are copied because the tween outlives the caller's array. The speed travels in the
// duration argument, and SetSpeedBased marks it as a speed; a negative or non-finite speed becomes
// 0.
Tween* Tweens::LocalPathBySpeed(Transform& transform, std::span<const Vector3> points, float speed, PathType type,
                                int resolution) {
    auto path = std::make_unique<PathTween>(transform.sceneObject(), std::vector<Vector3>(points.begin(), points.end()),
                                            SafeDuration(speed), type, true, resolution);
    path->SetJoinFirstPoint(true);
    path->SetSpeedBased();
    return AdoptOn(transform, std::move(path));
}

Tween* Tweens::PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    return AdoptOn(transform, MakePunch(transform, OffsetProperty::Position, punch, duration, vibrato, elasticity));
}

Tween* Tweens::PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    return AdoptOn(transform, MakePunch(transform, OffsetProperty::Scale, punch, duration, vibrato, elasticity));
}

Tween* Tweens::PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    return AdoptOn(transform, MakePunch(transform, OffsetProperty::Rotation, punch, duration, vibrato, elasticity));
}

Tween* Tweens::ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                             bool fadeOut) {
    return AdoptOn(transform, MakeShake(transform, OffsetProperty::Position, strength, duration, vibrato, randomness, fadeOut));
}

// A single strength shakes x and y only: 3 becomes (3, 3, 0).
Tween* Tweens::ShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness,
                             bool fadeOut) {
    return ShakePosition(transform, duration, Vector3{strength, strength, 0}, vibrato, randomness, fadeOut);
}

Tween* Tweens::ShakeScale(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                          bool fadeOut) {
    return AdoptOn(transform, MakeShake(transform, OffsetProperty::Scale, strength, duration, vibrato, randomness, fadeOut));
}

Tween* Tweens::ShakeScale(Transform& transform, float duration, float strength, int vibrato, float randomness,
                          bool fadeOut) {
    return ShakeScale(transform, duration, Vector3{strength, strength, 0}, vibrato, randomness, fadeOut);
}

Tween* Tweens::ShakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                             bool fadeOut) {
    return AdoptOn(transform, MakeShake(transform, OffsetProperty::Rotation, strength, duration, vibrato, randomness, fadeOut));
}

// A single strength turns about z only, so 10 becomes (0, 0, 10), unlike the position and scale
// forms, which use x and y.
Tween* Tweens::ShakeRotation(Transform& transform, float duration, float strength, int vibrato, float randomness,
                             bool fadeOut) {
    return ShakeRotation(transform, duration, Vector3{0, 0, strength}, vibrato, randomness, fadeOut);
}

// The three getter and setter forms set no target or id, so the caller must set one for the tween
// to be found by it, as TweenPresets::DOFade does.
Tween* Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return Adopt(GetSetTween<float>(std::move(getter), std::move(setter), end, duration));
}

Tween* Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                  float duration) {
    return Adopt(GetSetTween<Vector3>(std::move(getter), std::move(setter), end, duration));
}

Tween* Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    return Adopt(GetSetTween<Color>(std::move(getter), std::move(setter), end, duration));
}

Sequence* Tweens::CreateSequence() {
    std::unique_ptr<Sequence> sequence(new Sequence());
    // Kept before the move because Adopt returns a plain Tween pointer, while callers need the
    // Sequence type to insert into it.
    Sequence* raw = sequence.get();
    Adopt(std::move(sequence));
    return raw;
}

// ---------------------------------------------------------------------------------------
// Finding, killing, completing

namespace {

// Kills the live top-level tweens matching `match`; see Tweens::Kill.
template <class F>
int KillMatching(F&& match, bool complete) {
    // Killing may run callbacks. Blocking Update and Reset meanwhile keeps the collected pointers
    // valid.
    BusyScope busy;
    int killed = 0;
    // The snapshot is taken once, so tweens that a callback creates during the loop are not
    // killed, and KillAll ends even if callbacks keep starting new ones.
    for (Tween* t : Collect(match)) {
        if (!t->IsActive() || t->IsSequenced()) continue;  // a callback got there first
        t->Kill(complete);
        ++killed;
    }
    return killed;
}

}  // namespace

int Tweens::Kill(const TweenId& id, bool complete) {
    // Without this, an empty id would equal that of every tween that was never given one.
    if (id.IsNone()) return 0;
    return KillMatching([&](const Tween& t) { return t.id() == id; }, complete);
}

int Tweens::KillTarget(const Object* target, bool complete) {
    // Tweens without a target would all match null.
    if (!target) return 0;
    return KillMatching([&](const Tween& t) { return t.target() == target; }, complete);
}

int Tweens::KillTarget(const Transform& target, bool complete) {
    return KillMatching([&](const Tween& t) { return t.transformTarget() == &target; }, complete);
}

int Tweens::KillIdOrTarget(const Object* key, bool complete) {
    if (!key) return 0;
    const TweenId id(key);
    // One pass with an "or" counts a tween once even when the object is both its id and its
    // target.
    return KillMatching([&](const Tween& t) { return t.id() == id || t.target() == key; }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillMatching([](const Tween&) { return true; }, complete);
}

template <class F>
int Tweens::CompleteMatching(F&& match, bool withCallbacks) {
    BusyScope busy;
    int completed = 0;
    // Finished tweens that are still active are skipped, so they are not completed twice. The
    // state is checked again in the loop because an earlier callback may have killed a tween or
    // moved it into a sequence.
    for (Tween* t : Collect([&](const Tween& t) { return !t.IsComplete() && match(t); }))
        if (t->IsActive() && !t->IsSequenced() && t->CompleteNow(withCallbacks)) ++completed;
    return completed;
}

int Tweens::Complete(const TweenId& id, bool withCallbacks) {
    if (id.IsNone()) return 0;
    return CompleteMatching([&](const Tween& t) { return t.id() == id; }, withCallbacks);
}

int Tweens::CompleteTarget(const Object* target, bool withCallbacks) {
    if (!target) return 0;
    return CompleteMatching([&](const Tween& t) { return t.target() == target; }, withCallbacks);
}

int Tweens::CompleteTarget(const Transform& target, bool withCallbacks) {
    return CompleteMatching([&](const Tween& t) { return t.transformTarget() == &target; }, withCallbacks);
}

int Tweens::CompleteIdOrTarget(const Object* key) {
    if (!key) return 0;
    const TweenId id(key);
    return CompleteMatching([&](const Tween& t) { return t.id() == id || t.target() == key; });
}

// Looks at active tweens, not playing ones, so an active tween counts here even while IsPlaying is
// false.
bool Tweens::IsTweening(const TweenId& id) {
    if (id.IsNone()) return false;
    return Count([&](const Tween& t) { return t.id() == id; }) > 0;
}

int Tweens::TotalPlayingTweens() {
    return Count([](const Tween& t) { return t.IsPlaying(); });
}

// A sequence counts as one, however many tweens it holds. Tweens still waiting for their first
// update are included.
int Tweens::TotalActiveTweens() {
    return Count([](const Tween&) { return true; });
}

// Destroys the tweens without calling Kill on them and makes every Tween pointer handed out for
// them invalid. Log setting and shake seeds return to their initial values.
void Tweens::Reset() {
    State& s = S();
    if (s.busy > 0) throw std::logic_error("Tweens::Reset: called from inside a tween callback");
    // Move the lists out first: destructors of captured callbacks must find a sane state.
    auto active = std::move(s.active);
    auto added = std::move(s.added);
    // A moved-from vector is valid but its content is unspecified, so both lists are emptied
    // explicitly.
    s.active.clear();
    s.added.clear();
    s.log = LogBehaviour::Default;
    s.shakeSeeds = 0;
    // The tweens die here, with the shared state already reset. If a destructor creates a tween,
    // it lands in the fresh waiting list and is not lost with the old ones.
    active.clear();
    added.clear();
}

}  // namespace engine
