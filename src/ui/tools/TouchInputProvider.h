// The touch dispatcher: every frame it turns the engine's touches, or mouse buttons 0 to 2
// while no finger is on the screen, into begin, move and end calls on the registered
// listeners, finger by finger.
//
// Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/tools/ITouchEvent.h"

class TouchInputProvider : public engine::Component {
public:
    // The one dispatcher, or none before Init.
    static inline engine::Ref<TouchInputProvider> instance;

    // Makes the object "TouchInputProvider" with the dispatcher, under the root component's
    // object when there is one; nothing when the dispatcher exists.
    static void Init();

    // Appends the listener unless it is registered; null is logged and ignored.
    static void RegisterTouch(ITouchEvent* e);
    // Removes the listener and its records; nothing for null.
    static void UnregisterTouch(ITouchEvent* e);

protected:
    void Update() override;
};
