// A small listener that writes one note line per UI event it receives, through AwakeNote's
// sink (AwakeNote::Write), as AwakeNote does for waking: "[UiEventNote] <event> on <object path>", with <event> one of
// "press", "release", "click", "drag start", "drag", "drag end". The demo content's
// template carries one on its button, so a scripted touch shows in the log.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/UiEventListener.h"

namespace engine {

class UiEventNote : public Component, public UiEventListener {
public:
    static constexpr const char* kTypeName = "UiEventNote";

    // Registers the component (once is enough; again is harmless).
    static void Register();

    void OnUiPress(bool pressed) override { Note(pressed ? "press" : "release"); }
    void OnUiClick() override { Note("click"); }
    void OnUiDragStart() override { Note("drag start"); }
    void OnUiDrag(Vector2) override { Note("drag"); }
    void OnUiDragEnd() override { Note("drag end"); }

private:
    void Note(std::string_view event) const;
};

}  // namespace engine
