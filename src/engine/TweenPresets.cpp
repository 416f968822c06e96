#include "engine/TweenPresets.h"

#include <utility>

#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "engine/UiWidget.h"

namespace engine {

namespace {

// One step of an endless shake.
struct ShakeStep {
    float at;
    float angle;
};
constexpr ShakeStep kShakeTurns[] = {{0.0f, 5},  {0.2f, -5}, {0.4f, 5},  {0.6f, -5}, {0.8f, 5}, {1.0f, -5},
                                     {1.2f, 5},  {1.4f, -5}, {1.6f, 0},  {1.8f, -5}, {2.0f, 0}};
constexpr float kShakeTurnTime = 0.2f;

struct ShakeNudge {
    float at;
    float y;
    float duration;
};
constexpr ShakeNudge kShakeNudges[] = {{0.0f, 0.19f, 0.2f}, {0.2f, 0, 0.2f}, {0.6f, 0.19f, 0.2f},
                                       {0.8f, 0, 0.2f},     {1.0f, 0.09f, 0.1f}, {1.1f, 0, 0.1f}};

}  // namespace

std::string TweenPresets::IdText(const Object& object) { return std::to_string(object.GetInstanceID()); }

Tween* TweenPresets::DOFade(UiWidget& widget, float alpha, float duration, Callback onComplete) {
    std::string id = IdText(widget);
    Tweens::Kill(id);
    Ref<UiWidget> ref(&widget);
    Tween* tween = Tweens::To([ref] { return ref ? ref->alpha() : 0.0f; },
                              [ref](float a) {
                                  if (ref) ref->SetAlpha(a);
                              },
                              alpha, duration)
                       ->SetTarget(&widget)
                       ->SetId(std::move(id));
    if (onComplete) tween->OnComplete(std::move(onComplete));
    return tween;
}

void TweenPresets::TweenKill(const SceneObject& object) { Tweens::Kill(IdText(object)); }

void TweenPresets::DOShakePunch(SceneObject& object) { Shake(object, true); }

void TweenPresets::DOShakeRoundZAxis(SceneObject& object) { Shake(object, false); }

void TweenPresets::Shake(SceneObject& object, bool withPosition) {
    std::string id = IdText(object);
    Tweens::Kill(id);
    Transform& transform = object.transform();
    // The shake never ends by itself: it goes with the object (linked, not its target, so
    // finding tweens by the object as target does not stop it).
    Sequence* sequence =
        Tweens::CreateSequence()->SetId(std::move(id))->SetLink(&object)->SetLoops(-1, LoopType::Restart);
    // Absolute angles, the shortest way: a turn from 355 to 5 degrees moves 10 degrees.
    for (const ShakeStep& step : kShakeTurns)
        sequence->Insert(step.at, Tweens::LocalRotateQuaternion(transform, Quaternion::AngleZ(step.angle), kShakeTurnTime));
    if (withPosition)
        for (const ShakeNudge& nudge : kShakeNudges)
            sequence->Insert(nudge.at, Tweens::LocalMove(transform, Vector3{0, nudge.y, 0}, nudge.duration));
}

}  // namespace engine
