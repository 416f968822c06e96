/*
 * Keeps a bar's value within 0 to 1 and counts its changes, while the template field sets the
 * value without counting.
 */
#include "engine/UiProgressBar.h"

#include "engine/FieldTable.h"
#include "engine/UiFields.h"

namespace engine {

void UiProgressBar::SetValue(float value) {
    // Clamping comes before the comparison, so setting 1.5 on a full bar counts no change.
    value = ui::Clamp01(value);
    if (value == mValue) return;
    mValue = value;
    ++mChangeCount;
}

void UiProgressBar::RegisterFields(FieldTable& table) {
    ui::AddSetterField<UiProgressBar, float>(table, "value", [](UiProgressBar& self, float value, const FieldContext&) {
        self.mValue = ui::Clamp01(value);
        return true;
    });
    table.Add("backgroundWidget", &UiProgressBar::backgroundWidget);
    table.Add("foregroundWidget", &UiProgressBar::foregroundWidget);
}

}  // namespace engine
