// A small component that writes one log line when it wakes: its text, where its object is,
// and the object it points to. Templates use it to show when and in which order their
// components wake; the demo content's template carries a few.
//
// The line: "[AwakeNote] <text> at <object path> -> <target path>" ("none" without a
// target); paths run from the scene root, "root/demo/board". It goes to the sink given to
// Register, else to the engine log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {

class FieldTable;

class AwakeNote : public Component {
public:
    // Template fields: "text" (string), "target" (object reference).
    std::string text;
    Ref<SceneObject> target;

    using Sink = std::function<void(std::string_view line)>;

    // Registers the component as "AwakeNote" with its fields; the lines go to `sink`
    // (empty: the engine log).
    static void Register(Sink sink = {});
    static void RegisterFields(FieldTable& table);

    // Writes a note line to the sink given to Register, else to the engine log; the other
    // note components (UiEventNote) write through here too.
    static void Write(std::string_view line);

    // "root/demo/board" of an object; "none" for nullptr.
    static std::string PathOf(const SceneObject* object);

protected:
    void Awake() override;
};

}  // namespace engine
