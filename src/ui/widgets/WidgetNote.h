// The demo's note of labels and sprites: like TextureNote (whose look it shares) it logs,
// as "[WidgetNote] ..." lines, what a script cannot read back of each widget in `widgets`,
// whenever it changed: a label's "<name>: text '<text>', size <font size>, spacing <x> <y>",
// a basic sprite's "<name>: flip <0-3>".
//
// Template type "WidgetNote", field "widgets" (an array of references to widgets).
#pragma once

#include <string>

#include "ui/widgets/TextureNote.h"

class WidgetNote : public TextureNote {
public:
    static constexpr const char* kTypeName = "WidgetNote";

    static std::string Describe(const engine::UiWidget& widget);

    static void Register();

protected:
    std::string Line(engine::UiWidget& widget) override { return Describe(widget); }
    const char* Prefix() const override { return "[WidgetNote] "; }
};
