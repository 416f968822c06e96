// A button of the start-up update screen that calls the update script by name: a click on
// its object hands `luaFunction` to the update script's dialog-button handler.
// Template type "ButtonCallLua", field "luaFunction" (text). Main thread only.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/UiEventListener.h"

namespace engine {
class FieldTable;
}

class ButtonCallLua : public engine::Component, public engine::UiEventListener {
public:
    static constexpr const char* kTypeName = "ButtonCallLua";

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

    void onClick();
    void OnUiClick() override { onClick(); }

    std::string luaFunction;
};
