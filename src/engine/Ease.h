// Ease curves: how a tween's progress maps to the share of the change applied.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The standard set, in this order. Unset means "the default": OutQuad for a tween;
// a sequence's own timing is Linear unless set.
enum class Ease {
    Unset,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

constexpr int kEaseCount = 36;

// Defaults of the curve parameters.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticAmplitude = 1.0f;
constexpr float kElasticPeriod = 0.3f;       // In and Out; InOut uses 1.5 times this
constexpr float kFlashCount = 0.0f;

// The ease by its name, case-insensitive ("outquad", "OutQuad"); nullopt when unknown.
std::optional<Ease> ParseEase(std::string_view name);
// The canonical name, e.g. "OutQuad".
std::string_view EaseName(Ease ease);

// The curve at t in [0, 1] with the default parameters. Unset evaluates as OutQuad.
float Evaluate(Ease ease, float t);

// The curve with explicit parameters:
//   Back: `overshootOrAmplitude` is the overshoot (default 1.70158); `period` unused.
//   Elastic: the amplitude (below 1 counts as 1) and the period (<= 0: the default,
//     0.3, or 0.45 for InOutElastic).
//   Flash, InFlash, OutFlash, InOutFlash: `overshootOrAmplitude` is the number of flashes,
//     rounded and made odd so the curve ends at 1; the value runs to 1 and back that many
//     times, the time warped by Linear, InQuad, OutQuad or InOutQuad respectively. Fewer
//     than one flash (the default, 0) gives the plain warping curve. `period` unused.
//   Other eases ignore both parameters.
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);

}  // namespace engine
