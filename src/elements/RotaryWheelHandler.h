// A marker component a rotary wheel's template may carry: no fields, no behaviour.
#pragma once

#include "engine/Component.h"

class RotaryWheelHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "RotaryWheelHandler";

    static void Register();
};
