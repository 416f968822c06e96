#include "engine/UiEventNote.h"

#include <string>
#include <utility>

#include "engine/AwakeNote.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"

namespace engine {

namespace {

UiEventNote::Sink& sink() {
    static UiEventNote::Sink s;
    return s;
}

}  // namespace

void UiEventNote::Register(Sink lines) {
    sink() = std::move(lines);
    FieldTable::RegisterComponent<UiEventNote>(kTypeName);
}

void UiEventNote::Note(std::string_view event) const {
    const std::string line = "[UiEventNote] " + std::string(event) + " on " + AwakeNote::PathOf(&sceneObject());
    if (sink())
        sink()(line);
    else
        Log::Info(line);
}

}  // namespace engine
