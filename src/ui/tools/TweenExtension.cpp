/*
 * Starts tweens on widgets, panels, sprite renderers and scene objects; given a null subject, the
 * helpers log it and return null or do nothing. Helpers that build their tween here first end what
 * already runs on the subject, then tag the new tween with an id or target so that a later call
 * can find it. DOHittedColor, DOSpritePunch and the pops use the scene object's IdText as id, so
 * on one object they complete each other. The other helpers forward to engine::TweenPresets.
 */
#include "ui/tools/TweenExtension.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenPresets.h"
#include "engine/Tweens.h"
#include "engine/UiPanel.h"
#include "engine/UiWidget.h"
#include "foundation/log/FWDebugUtil.h"

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

namespace {

// False, with the error logged, when the helper was given nothing to tween.
bool Present(const void* subject, const char* what) {
    if (subject) return true;
    FWDebugUtil::LogError("TweenExtension.{0} : no object given", what);
    return false;
}

// A tween of a widget's colour, through a handle that reads none once it is gone.
Tween* WidgetColorTo(engine::UiWidget& widget, Color color, float duration) {
    Ref<engine::UiWidget> ref(&widget);
    return Tweens::To([ref] { return ref ? ref->color() : Color{}; },
                      [ref](Color c) {
                          if (ref) ref->SetColor(c);
                      },
                      color, duration)
        ->SetTarget(&widget);
}

}  // namespace

std::string TweenExtension::IdText(const engine::Object& object) { return engine::TweenPresets::IdText(object); }

Tween* TweenExtension::DOFade(engine::UiWidget* widget, float alpha, float duration, Callback onComplete) {
    if (!Present(widget, "DOFade")) return nullptr;
    return engine::TweenPresets::DOFade(*widget, alpha, duration, std::move(onComplete));
}

Tween* TweenExtension::DOFade(engine::UiPanel* panel, float alpha, float duration) {
    if (!Present(panel, "DOFade")) return nullptr;
    // Without this, an earlier fade would keep writing the same alpha alongside the new one. It
    // finds that fade through the target and id set below.
    Tweens::KillIdOrTarget(panel);
    Ref<engine::UiPanel> ref(panel);
    return Tweens::To([ref] { return ref ? ref->alpha() : 0.0f; },
                      [ref](float a) {
                          if (ref) ref->SetAlpha(a);
                      },
                      alpha, duration)
        ->SetTarget(panel)
        ->SetId(panel);
}

Tween* TweenExtension::DOColorFade(engine::SpriteRenderer* renderer, Color color, float duration, float delay) {
    if (!Present(renderer, "DOColorFade")) return nullptr;
    Tweens::KillIdOrTarget(renderer);
    Ref<engine::SpriteRenderer> ref(renderer);
    return Tweens::To([ref] { return ref ? ref->color() : Color{}; },
                      [ref](Color c) {
                          if (ref) ref->SetColor(c);
                      },
                      color, duration)
        ->SetTarget(renderer)
        ->SetId(renderer)
        ->SetDelay(delay);
}

Tween* TweenExtension::DOSpriteWidth(engine::UiWidget* widget, float width, float duration) {
    if (!Present(widget, "DOSpriteWidth")) return nullptr;
    Tweens::KillIdOrTarget(widget);
    Ref<engine::UiWidget> ref(widget);
    return Tweens::To([ref] { return ref ? static_cast<float>(ref->width()) : 0.0f; },
                      [ref](float w) {
                          // The widget takes whole widths, so the tweened value is rounded down:
                          // 99.9 sets 99.
                          if (ref) ref->SetWidth(static_cast<int>(std::floor(w)));
                      },
                      width, duration)
        ->SetTarget(widget)
        ->SetId(widget);
}

Tween* TweenExtension::DOColor(engine::UiWidget* widget, Color color, float duration) {
    if (!Present(widget, "DOColor")) return nullptr;
    // Completed rather than killed, so the new tween starts from the end colour of the old one.
    Tweens::CompleteIdOrTarget(widget);
    return WidgetColorTo(*widget, color, duration)->SetId(widget);
}

void TweenExtension::DOHittedColor(engine::UiWidget* widget, Color color, Callback callback) {
    if (!Present(widget, "DOHittedColor")) return;
    std::string id = IdText(widget->sceneObject());
    Tweens::Complete(id);
    // Read after Complete, so a second hit during a flash stores the resting colour and not a tint
    // halfway.
    Color rest = widget->color();
    engine::Sequence* sequence = Tweens::CreateSequence()->SetId(std::move(id));
    sequence->Insert(0.0f, WidgetColorTo(*widget, color, 0.2f));
    // The first tween ends at 0.2 s, the tint holds until 0.3 s and the return ends at 0.5 s; the
    // callback is appended after that.
    sequence->Insert(0.3f, WidgetColorTo(*widget, rest, 0.2f));
    if (callback) sequence->AppendCallback(std::move(callback));
}

Tween* TweenExtension::DOSpritePunch(SceneObject* object, Vector3 punch, float duration) {
    if (!Present(object, "DOSpritePunch")) return nullptr;
    std::string id = IdText(*object);
    // Ends a punch still in progress, so the new one starts from the resting position. The id has
    // to be used here, before it is moved into the new tween.
    Tweens::Complete(id);
    return Tweens::PunchPosition(object->transform(), punch, duration, 0, 1)->SetId(std::move(id));
}

void TweenExtension::DOPopScale(SceneObject* object, float factor) {
    PopScale(object, factor, 0.2f, 0.3f, "DOPopScale");
}

void TweenExtension::DOPopFastScale(SceneObject* object, float factor) {
    PopScale(object, factor, 0.12f, 0.2f, "DOPopFastScale");
}

void TweenExtension::PopScale(SceneObject* object, float factor, float step, float offset, const char* what) {
    if (!Present(object, what)) return;
    std::string id = IdText(*object);
    // Completing first makes a pop during a pop grow from the resting scale.
    Tweens::Complete(id);
    engine::Transform& transform = object->transform();
    Vector3 rest = transform.localScale();
    engine::Sequence* sequence = Tweens::CreateSequence()->SetId(std::move(id));
    sequence->Insert(0.0f, Tweens::Scale(transform, rest * factor, step));
    // The offset has to be at least the step, or both tweens would write the scale at once.
    // DOPopScale reaches full size at 0.2 s, holds until 0.3 s and is back at 0.5 s;
    // DOPopFastScale is back at 0.32 s.
    sequence->Insert(offset, Tweens::Scale(transform, rest, step));
}

Tween* TweenExtension::Bounce(SceneObject* object, float height, int loops, float period, std::string_view /*id*/) {
    if (!Present(object, "Bounce")) return nullptr;
    engine::Transform& transform = object->transform();
    // The position read next becomes both ends of the path, so a bounce caught in mid-air would
    // otherwise shift the resting place.
    Tweens::CompleteTarget(transform);
    Vector3 p = transform.localPosition();
    // From y = 10 with height 30 the points lie at 10, 40 and 10, so a loop ends where it began.
    PlugVector3Path = {p, Vector3{p.x, p.y + height, p.z}, p};
    std::vector<Vector3> points(PlugVector3Path.begin(), PlugVector3Path.end());
    return Tweens::LocalPath(transform, std::move(points), period, engine::PathType::Linear, 10)
        ->SetTarget(transform)
        ->SetEase(engine::Ease::OutBounce, 10)
        ->SetLoops(loops, engine::LoopType::Restart);
}

void TweenExtension::TweenKill(SceneObject* object) {
    if (!Present(object, "TweenKill")) return;
    engine::TweenPresets::TweenKill(*object);
}

void TweenExtension::DOShakePunch(SceneObject* object) {
    if (!Present(object, "DOShakePunch")) return;
    engine::TweenPresets::DOShakePunch(*object);
}

void TweenExtension::DOShakeRoundZAxis(SceneObject* object) {
    if (!Present(object, "DOShakeRoundZAxis")) return;
    engine::TweenPresets::DOShakeRoundZAxis(*object);
}
