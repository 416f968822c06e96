/*
 * Puts a widget's state into one line of text; the shared look compares such lines, so a property
 * left out here can change without being logged.
 */
#include "ui/widgets/WidgetNote.h"

#include "engine/FieldTable.h"
#include "engine/UiBasicSprite.h"
#include "engine/UiLabel.h"

void WidgetNote::Register() { engine::FieldTable::RegisterComponent<WidgetNote>(kTypeName); }

std::string WidgetNote::Describe(const engine::UiWidget& widget) {
    if (const auto* label = dynamic_cast<const engine::UiLabel*>(&widget))
        return widget.name() + ": text '" + label->text() + "', size " + std::to_string(label->fontSize()) +
               ", spacing " + std::to_string(label->spacingX()) + " " + std::to_string(label->spacingY());
    if (const auto* sprite = dynamic_cast<const engine::UiBasicSprite*>(&widget))
        return widget.name() + ": flip " + std::to_string(static_cast<int>(sprite->flip()));
    // Any other widget gives only its name.
    return widget.name();
}
