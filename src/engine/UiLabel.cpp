#include "engine/UiLabel.h"

#include <algorithm>
#include <utility>

#include "engine/FieldTable.h"
#include "engine/UiFields.h"

namespace engine {

void UiLabel::SetText(std::string text) {
    if (text == mText) return;
    mText = std::move(text);
    MarkAsChanged();
}

void UiLabel::SetFont(Font* font) {
    if (font == mFont.Get()) return;
    mFont = StrongRef<Font>(font);
    MarkAsChanged();
    if (isActiveAndEnabled()) Check();
}

void UiLabel::SetFontSize(int size) {
    size = std::max(size, 1);
    if (size == mFontSize) return;
    mFontSize = size;
    MarkAsChanged();
}

void UiLabel::SetSpacing(int x, int y) {
    if (x == mSpacingX && y == mSpacingY) return;
    mSpacingX = x;
    mSpacingY = y;
    MarkAsChanged();
}

void UiLabel::Check() const {
    if (!mFont.Get()) ReportMissingOnce("label without font:" + name(), "UiLabel '" + name() + "': no font");
}

void UiLabel::RegisterFields(FieldTable& table) {
    UiWidget::RegisterFields(table);
    table.Add("text", &UiLabel::mText);
    table.Add("font", &UiLabel::mFont);
    ui::AddSetterField<UiLabel, int>(table, "fontSize", [](UiLabel& self, int size, const FieldContext& context) {
        if (size < 1) {
            context.Error("a font size is at least 1");
            return false;
        }
        self.mFontSize = size;
        return true;
    });
    table.Add("spacingX", &UiLabel::mSpacingX);
    table.Add("spacingY", &UiLabel::mSpacingY);
}

}  // namespace engine
