/*
 * Builds the wake line from the note's text and two object paths and passes it to one sink shared
 * by all notes.
 */
#include "engine/AwakeNote.h"

#include <utility>

#include "engine/FieldTable.h"
#include "engine/Log.h"

namespace engine {

namespace {

AwakeNote::Sink& sink() {
    static AwakeNote::Sink s;
    return s;
}

}  // namespace

// Registering again replaces the sink; an empty one brings back the engine log.
void AwakeNote::Register(Sink lines) {
    sink() = std::move(lines);
    FieldTable::RegisterComponent<AwakeNote>("AwakeNote");
}

void AwakeNote::RegisterFields(FieldTable& table) {
    table.Add("text", &AwakeNote::text);
    table.Add("target", &AwakeNote::target);
}

void AwakeNote::Write(std::string_view line) {
    if (sink())
        sink()(line);
    else
        Log::Info(line);
}

std::string AwakeNote::PathOf(const SceneObject* object) {
    if (!object) return "none";
    std::string path = object->name();
    // Climbs to the root, prepending each parent: "board", "demo/board", "root/demo/board".
    for (const SceneObject* p = object->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

void AwakeNote::Awake() {
    Write("[AwakeNote] " + text + " at " + PathOf(&sceneObject()) + " -> " + PathOf(target.Get()));
}

}  // namespace engine
