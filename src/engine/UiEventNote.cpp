/*
 * Turns each UI event the component receives into one log line that ends with the path of its
 * object.
 */
#include "engine/UiEventNote.h"

#include <string>

#include "engine/AwakeNote.h"
#include "engine/FieldTable.h"

namespace engine {

void UiEventNote::Register() { FieldTable::RegisterComponent<UiEventNote>(kTypeName); }

void UiEventNote::Note(std::string_view event) const {
    AwakeNote::Write("[UiEventNote] " + std::string(event) + " on " + AwakeNote::PathOf(&sceneObject()));
}

}  // namespace engine
