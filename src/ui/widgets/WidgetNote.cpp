#include "ui/widgets/WidgetNote.h"

#include "engine/AwakeNote.h"
#include "engine/FieldTable.h"
#include "engine/UiBasicSprite.h"
#include "engine/UiLabel.h"

void WidgetNote::Register() { engine::FieldTable::RegisterComponent<WidgetNote>(kTypeName); }

void WidgetNote::RegisterFields(engine::FieldTable& table) { table.Add("widgets", &WidgetNote::widgets); }

std::string WidgetNote::Describe(const engine::UiWidget& widget) {
    if (const auto* label = dynamic_cast<const engine::UiLabel*>(&widget))
        return widget.name() + ": text '" + label->text() + "', size " + std::to_string(label->fontSize()) +
               ", spacing " + std::to_string(label->spacingX()) + " " + std::to_string(label->spacingY());
    if (const auto* sprite = dynamic_cast<const engine::UiBasicSprite*>(&widget))
        return widget.name() + ": flip " + std::to_string(static_cast<int>(sprite->flip()));
    return widget.name();
}

void WidgetNote::Look() {
    mLast.resize(widgets.size());
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const engine::UiWidget* widget = widgets[i].Get();
        std::string now = widget ? Describe(*widget) : std::string();
        if (now == mLast[i]) continue;
        mLast[i] = now;
        if (!now.empty()) engine::AwakeNote::Write("[WidgetNote] " + now);
    }
}
