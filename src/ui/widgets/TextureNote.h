// The demo's note of texture widgets: it logs, as "[TextureNote] ..." lines (through
// AwakeNote, like the other notes), the state, widget size and image size of each widget
// in `widgets` whenever one of them changed since the last look, in every frame and late
// frame. It only looks: a lazy texture's image is the one its pool entry holds now, so the
// note loads nothing.
//
// A line: "<object name>: <state>, widget <w> x <h>, image <iw> x <ih>" ("no image"
// without one); the state is the lazy or HTTP texture's state name, "-" for another
// widget.
//
// The look (a line per widget when what it says changed) is shared with the other notes
// of widgets, which derive and say other things (Line, Prefix).
//
// Template type "TextureNote", field "widgets" (an array of references to widgets).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UiWidget.h"

namespace engine {
class FieldTable;
}

class TextureNote : public engine::Component {
public:
    static constexpr const char* kTypeName = "TextureNote";

    std::vector<engine::Ref<engine::UiWidget>> widgets;

    // What the note says of a widget now.
    static std::string Describe(engine::UiWidget& widget);

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Update() override { Look(); }
    void LateUpdate() override { Look(); }
    // What the note says of a widget, and the tag of its lines.
    virtual std::string Line(engine::UiWidget& widget) { return Describe(widget); }
    virtual const char* Prefix() const { return "[TextureNote] "; }

private:
    void Look();
    std::vector<std::string> mLast;
};
