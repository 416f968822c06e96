// Ready-made tweens on widgets, panels, sprite renderers and scene objects: fades, colour
// changes, a hit flash, pops, a punch, a bounce and two endless shakes. The widget fade,
// the shakes and the kill by text id are the engine's (engine/TweenPresets.h).
//
// Every helper tags its tween (or sequence) with an id and first kills or completes what
// still runs under that id, so a new effect never fights an old one on the same object.
// Ids are of two kinds:
//   - text: an object's instance id as decimal text (GCOptimize::X_IntToString); which
//     object differs by helper (the widget component itself, or a scene object);
//   - the object itself: killing or completing by an object acts on every tween whose id
//     or target is that object.
// Widgets, panels and renderers are the targets of their tweens (a tween stops silently
// when its target goes); transform tweens are tied to their scene object and found by
// their transform too, and Bounce's has the transform as its only target.
//
// A null widget, panel, renderer or object is logged as an error; nothing starts and none
// is returned.
//
// Main thread only: Bounce refills the one shared path array.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {
class Object;
class SceneObject;
class SpriteRenderer;
class UiPanel;
class UiWidget;
}  // namespace engine

class TweenExtension {
public:
    using Callback = std::function<void()>;

    TweenExtension() = delete;

    // The three points of the last Bounce.
    static inline std::array<engine::Vector3, 3> PlugVector3Path{};

    // Id: the widget component's text id; kills first. The widget's alpha to `alpha`;
    // `onComplete` (may be empty) runs on completion.
    static engine::Tween* DOFade(engine::UiWidget* widget, float alpha, float duration, Callback onComplete = {});
    // Id: the panel; kills first.
    static engine::Tween* DOFade(engine::UiPanel* panel, float alpha, float duration);
    // Id: the renderer; kills first. The colour to `color`, starting after `delay`.
    static engine::Tween* DOColorFade(engine::SpriteRenderer* renderer, engine::Color color, float duration,
                                      float delay);
    // Id: the widget; kills first. Each step sets the width to the step value rounded down.
    static engine::Tween* DOSpriteWidth(engine::UiWidget* widget, float width, float duration);
    // Id: the widget; completes first.
    static engine::Tween* DOColor(engine::UiWidget* widget, engine::Color color, float duration);
    // Id: the text id of the widget's scene object; completes first. The colour to
    // `color` over 0.2 s, back at 0.3 s over 0.2 s to the colour it had, then `callback`
    // (may be empty) at 0.5 s.
    static void DOHittedColor(engine::UiWidget* widget, engine::Color color, Callback callback);
    // Id: the object's text id; completes first. A punch of the local position (vibration
    // count 0, elasticity 1).
    static engine::Tween* DOSpritePunch(engine::SceneObject* object, engine::Vector3 punch, float duration);
    // Id: the object's text id; completes first. Scale up by `factor` over 0.2 s, back at
    // 0.3 s over 0.2 s.
    static void DOPopScale(engine::SceneObject* object, float factor);
    // The same with steps of 0.12 s, back at 0.2 s.
    static void DOPopFastScale(engine::SceneObject* object, float factor);
    // Completes the tweens of the object's transform, then moves its local position up by
    // `height` and back along straight segments over `period`, out-bounce, `loops` times,
    // each loop from the first point. `id` is not applied to the tween; its only target
    // is the transform.
    static engine::Tween* Bounce(engine::SceneObject* object, float height, int loops, float period,
                                 std::string_view id = {});
    // Kills the tweens under the object's text id, where they are.
    static void TweenKill(engine::SceneObject* object);
    // Id: the object's text id; kills first. An endless shake of the local rotation about
    // z (absolute angles, the shortest way) and of the local position; one loop is 2.2 s.
    // It stops when killed under its id or when the object is destroyed.
    static void DOShakePunch(engine::SceneObject* object);
    // The same, rotation only.
    static void DOShakeRoundZAxis(engine::SceneObject* object);

    // The text id of an object: its instance id as decimal text.
    static std::string IdText(const engine::Object& object);

private:
    static void PopScale(engine::SceneObject* object, float factor, float step, float offset, const char* what);
};
