// The demo's note of labels and sprites: it logs, as "[WidgetNote] ..." lines (through
// AwakeNote, like the other notes), what a script cannot read back of each widget in
// `widgets`, whenever it changed since the last look, in every frame and late frame:
// a label's "<name>: text '<text>', size <font size>, spacing <x> <y>", a basic sprite's
// "<name>: flip <0-3>".
//
// Template type "WidgetNote", field "widgets" (an array of references to widgets).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UiWidget.h"

namespace engine {
class FieldTable;
}

class WidgetNote : public engine::Component {
public:
    static constexpr const char* kTypeName = "WidgetNote";

    std::vector<engine::Ref<engine::UiWidget>> widgets;

    static std::string Describe(const engine::UiWidget& widget);

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Update() override { Look(); }
    void LateUpdate() override { Look(); }

private:
    void Look();
    std::vector<std::string> mLast;
};
