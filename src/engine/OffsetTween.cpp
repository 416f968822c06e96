/*
 * Moves a scene object's position, scale or rotation by a temporary offset computed from the
 * tween's eased progress. The factories fix the shape up front: a punch keeps a swing count and is
 * evaluated as a formula, while a shake precomputes a list of random keys to interpolate. Startup
 * records the object's values, and each Render sets start plus offset afresh, so offsets don't
 * build up from frame to frame.
 */
#include "engine/OffsetTween.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"

namespace engine {

namespace {

// Vibrato counts steps per second: 10 over 0.5 seconds gives 5. Negative inputs count as zero, and
// the clamp comes before the cast so that a huge product still fits an int.
int StepsFor(int vibrato, float duration, int minimum) {
    double steps = std::round(static_cast<double>(std::max(0, vibrato)) * std::max(0.0f, duration));
    return static_cast<int>(std::clamp(steps, static_cast<double>(minimum), 10000.0));
}

}  // namespace

OffsetTween::OffsetTween(SceneObject& object, OffsetProperty property, double duration)
    : Tween(duration), mObject(&object), mProperty(property) {
    SetTarget(&object);
}

std::unique_ptr<OffsetTween> OffsetTween::CreatePunch(SceneObject& object, OffsetProperty property, Vector3 punch,
                                                      float duration, int vibrato, float elasticity) {
    std::unique_ptr<OffsetTween> tween(new OffsetTween(object, property, duration));
    tween->mShape = Shape::Punch;
    tween->mPunch = punch;
    tween->mElasticity = std::clamp(elasticity, 0.0f, 1.0f);
    tween->mSwings = StepsFor(vibrato, duration, 1);
    return tween;
}

std::unique_ptr<OffsetTween> OffsetTween::CreateShake(SceneObject& object, OffsetProperty property,
                                                      Vector3 strength, float duration, int vibrato,
                                                      float randomness, bool fadeOut, std::uint32_t seed) {
    std::unique_ptr<OffsetTween> tween(new OffsetTween(object, property, duration));
    tween->mShape = Shape::Shake;
    const int steps = StepsFor(vibrato, duration, 2);
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    RandomGenerator random(seed);
    tween->mKeys.reserve(steps + 1);
    tween->mKeys.push_back({});
    float angle = random.Range(0.0f, 360.0f);
    for (int k = 1; k < steps; ++k) {
        // The first key keeps its random angle; later ones swing to the opposite side, give or
        // take the spread.
        if (k > 1) angle += 180.0f + random.Range(-spread, spread);
        // With 5 steps the inner keys fade by 0.8, 0.6, 0.4 and 0.2.
        float fade = fadeOut ? static_cast<float>(steps - k) / steps : 1.0f;
        float c = std::cos(angle * kDeg2Rad), s = std::sin(angle * kDeg2Rad);
        // The z axis shares the cosine with x, so those two rise and fall together.
        tween->mKeys.push_back(Vector3{strength.x * c, strength.y * s, strength.z * c} * fade);
    }
    tween->mKeys.push_back({});
    return tween;
}

Vector3 OffsetTween::OffsetAt(float p) const {
    if (p <= 0 || p >= 1) return {};
    if (mShape == Shape::Punch) {
        // Swing k of n spans [k/n, (k+1)/n]: a half sine, outward on even swings and
        // back (scaled by the elasticity) on odd ones, its size falling linearly.
        float x = p * static_cast<float>(mSwings);
        // Rounding can bring x up to the swing count for p just below 1; the limit keeps k on the
        // last swing. With 4 swings, p = 0.375 gives x = 1.5 and k = 1: size 0.75, turned back by
        // the elasticity, at its peak.
        int k = std::min(mSwings - 1, static_cast<int>(x));
        float size = static_cast<float>(mSwings - k) / mSwings;
        if (k % 2 == 1) size *= -mElasticity;
        return mPunch * (size * std::sin((x - static_cast<float>(k)) * kPi));
    }
    const int steps = static_cast<int>(mKeys.size()) - 1;
    float x = p * static_cast<float>(steps);
    // Keeps k + 1 inside the keys when x rounds up to the step count.
    int k = std::min(steps - 1, static_cast<int>(x));
    return Vector3::Lerp(mKeys[k], mKeys[k + 1], x - static_cast<float>(k));
}

// Read when the tween starts rather than when it is made, so changes to the object in between are
// kept.
void OffsetTween::Startup() {
    SceneObject* object = mObject.Get();
    if (!object) return;
    Transform& t = object->transform();
    mStartVector = mProperty == OffsetProperty::Position ? t.localPosition() : t.localScale();
    mStartRotation = t.localRotation();
}

void OffsetTween::Render(int loop, double local, bool /*callbacks*/) {
    SceneObject* object = mObject.Get();
    if (!object) return;
    Transform& t = object->transform();
    float p = EasedProgress(loop, local);
    // Eased progress at or beyond either end writes the recorded start itself, with no arithmetic
    // on it.
    bool atStart = p <= 0 || p >= 1;
    Vector3 offset = atStart ? Vector3{} : OffsetAt(p);
    switch (mProperty) {
        case OffsetProperty::Position: t.SetLocalPosition(atStart ? mStartVector : mStartVector + offset); break;
        case OffsetProperty::Scale: t.SetLocalScale(atStart ? mStartVector : mStartVector + offset); break;
        case OffsetProperty::Rotation:
            t.SetLocalRotation(atStart ? mStartRotation : mStartRotation * Quaternion::Euler(offset));
            break;
    }
}

}  // namespace engine
