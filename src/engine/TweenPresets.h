// Ready-made tweens that need nothing above the engine: the endless shakes, a widget's fade
// and the kill by an object's text id. The UI's TweenExtension forwards to them (it adds the
// check and log of a missing object); the board calls them straight.
//
// The text id of an object is its instance id as decimal text.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/Tween.h"

namespace engine {

class Object;
class SceneObject;
class UiWidget;

class TweenPresets {
public:
    using Callback = std::function<void()>;

    TweenPresets() = delete;

    // The text id of an object.
    static std::string IdText(const Object& object);

    // Id: the widget component's text id; kills first. The widget's alpha to `alpha`;
    // `onComplete` (may be empty) runs on completion.
    static Tween* DOFade(UiWidget& widget, float alpha, float duration, Callback onComplete = {});
    // Kills the tweens under the object's text id, where they are.
    static void TweenKill(const SceneObject& object);
    // Id: the object's text id; kills first. An endless shake of the local rotation about
    // z (absolute angles, the shortest way) and of the local position; one loop is 2.2 s.
    // It stops when killed under its id or when the object is destroyed.
    static void DOShakePunch(SceneObject& object);
    // The same, rotation only.
    static void DOShakeRoundZAxis(SceneObject& object);

private:
    static void Shake(SceneObject& object, bool withPosition);
};

}  // namespace engine
