/*
 * Maps tween progress to eased progress, and converts eases to and from their names. The short
 * Evaluate fills in the default parameters for the chosen family and calls the long one, whose
 * switch computes the simpler curves in place and hands elastic, back, bounce and flash curves to
 * the helpers. Nothing is remembered between calls. The back and elastic curves can leave the
 * range 0 to 1 on the way.
 */
#include "engine/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Math.h"

namespace engine {

namespace {

// Indexed by the enum's numeric value in both directions, so the order must match Ease exactly.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
    "Flash", "InFlash", "OutFlash", "InOutFlash",
};
// Ties the count to the last enumerator. It does not check the names: too few would leave empty
// entries at the end of kNames.
static_assert(static_cast<int>(Ease::InOutFlash) + 1 == kEaseCount);

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

float OutBounce(float t) {
    // k is 2.75 squared, so the first arc reaches 1 at t = 1 / 2.75. Each later arc is the same
    // parabola shifted to its own low point: at t = 1.5 / 2.75 the value is 0.75.
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

// Penner's elastic curves: the phase shift s puts the oscillation through the ends.
float ElasticShift(float& amplitude, float period) {
    // asin needs an argument of at most 1, so smaller amplitudes are raised to 1, through the
    // reference so that the caller's curve uses it too. The quarter period is what asin(1) would
    // give.
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

float InElastic(float t, float a, float p) {
    // The ends are returned exactly, because the decaying power does not reach zero: 2^-10 is
    // still about 0.001.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (p <= 0) p = kElasticPeriod;
    float s = ElasticShift(a, p);
    t -= 1;
    return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (p <= 0) p = kElasticPeriod;
    float s = ElasticShift(a, p);
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}

float InOutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (p <= 0) p = kElasticPeriod * 1.5f;
    float s = ElasticShift(a, p);
    t = t * 2 - 1;
    // Both halves meet at 0.5: with t = 0 the sine is -1 / a, so this form gives 0.5 and the one
    // below gives 1 - 0.5.
    if (t < 0) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.0f;
}

// Dips below zero before rising: with s = 1.70158, t = 0.5 gives about -0.088.
float InBack(float t, float s) { return t * t * ((s + 1) * t - s); }

float OutBack(float t, float s) {
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

float InOutBack(float t, float s) {
    s *= 1.525f;
    // Doubled time gives each half a whole back curve at half height; they meet at 0.5.
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

// Runs to 1 and back `flashes` times (made odd so it ends at 1) over the warped time u.
float Flash(float u, float flashes) {
    int n = static_cast<int>(std::lround(flashes));
    if (n <= 1) return u;
    // Two flashes become three: u = 0.4 then gives seg 1.2, an odd segment, so the value is
    // falling and is 0.8.
    if (n % 2 == 0) ++n;
    float seg = u * static_cast<float>(n);
    int i = static_cast<int>(std::floor(seg));
    if (i >= n) return 1.0f;
    float frac = seg - static_cast<float>(i);
    return (i % 2 == 0) ? frac : 1.0f - frac;
}

}  // namespace

std::optional<Ease> ParseEase(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i)
        if (EqualsNoCase(name, kNames[i])) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    int i = static_cast<int>(ease);
    return (i >= 0 && i < kEaseCount) ? kNames[i] : std::string_view("Unset");
}

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack: return Evaluate(ease, t, kBackOvershoot, 0);
        case Ease::InElastic:
        case Ease::OutElastic:
        // Period 0 lets each elastic helper choose its own default: 0.3, or 0.45 for InOutElastic.
        case Ease::InOutElastic: return Evaluate(ease, t, kElasticAmplitude, 0);
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return Evaluate(ease, t, kFlashCount, 0);
        default: return Evaluate(ease, t, 0, 0);
    }
}

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    const float s = overshootOrAmplitude;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::Unset:
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            t = 1.0f - t;
            return 1.0f - 2.0f * t * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: t -= 1.0f; return t * t * t + 1.0f;
        case Ease::InOutCubic:
            if (t < 0.5f) return 4.0f * t * t * t;
            // Maps the second half onto -1 to 0: t = 0.75 becomes -0.5 and yields 0.9375.
            t = 2.0f * t - 2.0f;
            return 0.5f * t * t * t + 1.0f;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: t -= 1.0f; return 1.0f - t * t * t * t;
        case Ease::InOutQuart:
            if (t < 0.5f) return 8.0f * t * t * t * t;
            t = 2.0f * t - 2.0f;
            return 1.0f - 0.5f * t * t * t * t;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: t -= 1.0f; return t * t * t * t * t + 1.0f;
        case Ease::InOutQuint:
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            t = 2.0f * t - 2.0f;
            return 0.5f * t * t * t * t * t + 1.0f;
        // Pinned at zero, where the formula would give 2^-10, about 0.001.
        case Ease::InExpo: return t <= 0 ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return t >= 1 ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
            return 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
        // The clamp keeps a t slightly past 1 from taking the root of a negative number, which
        // would be NaN.
        case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: t -= 1.0f; return std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::InOutCirc:
            t *= 2.0f;
            if (t < 1) return -0.5f * (std::sqrt(std::max(0.0f, 1.0f - t * t)) - 1.0f);
            t -= 2.0f;
            return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - t * t)) + 1.0f);
        case Ease::InElastic: return InElastic(t, s, period);
        case Ease::OutElastic: return OutElastic(t, s, period);
        case Ease::InOutElastic: return InOutElastic(t, s, period);
        case Ease::InBack: return InBack(t, s);
        case Ease::OutBack: return OutBack(t, s);
        case Ease::InOutBack: return InOutBack(t, s);
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return InBounce(t * 2.0f) * 0.5f;
            return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
        case Ease::Flash: return Flash(t, s);
        case Ease::InFlash: return Flash(t * t, s);
        case Ease::OutFlash: return Flash(-t * (t - 2.0f), s);
        case Ease::InOutFlash: return Flash(t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t), s);
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

}  // namespace engine
