// A small listener that writes one log line per UI event it receives, like AwakeNote
// does for waking: "[UiEventNote] <event> on <object path>", with <event> one of
// "press", "release", "click", "drag start", "drag", "drag end". The demo content's
// template carries one on its button, so a scripted touch shows in the log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/UiEventListener.h"

namespace engine {

class UiEventNote : public Component, public UiEventListener {
public:
    static constexpr const char* kTypeName = "UiEventNote";

    using Sink = std::function<void(std::string_view line)>;
    // Registers the component; the lines go to `sink` (empty: the engine log).
    static void Register(Sink sink = {});

    void OnUiPress(bool pressed) override { Note(pressed ? "press" : "release"); }
    void OnUiClick() override { Note("click"); }
    void OnUiDragStart() override { Note("drag start"); }
    void OnUiDrag(Vector2) override { Note("drag"); }
    void OnUiDragEnd() override { Note("drag end"); }

private:
    void Note(std::string_view event) const;
};

}  // namespace engine
