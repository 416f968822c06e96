/*
 * Holds a label's text values and reports a label that has neither kind of font. The font and
 * spacing setters return early on an equal value, so only a real change marks the widget as
 * changed. The font check also runs from OnInit, which covers a font that was set while the label
 * was inactive.
 */
#include "engine/UiLabel.h"

#include <algorithm>
#include <utility>

#include "engine/FieldTable.h"
#include "engine/UiFields.h"

namespace engine {

void UiLabel::SetText(std::string text) { Change(mText, std::move(text)); }

void UiLabel::SetFont(Font* font) {
    if (font == mFont.Get()) return;
    mFont = StrongRef<Font>(font);
    MarkAsChanged();
    if (isActiveAndEnabled()) Check();
}

void UiLabel::SetFontSize(int size) {
    Change(mFontSize, std::max(size, 1));
}

void UiLabel::SetSpacing(int x, int y) {
    if (x == mSpacingX && y == mSpacingY) return;
    mSpacingX = x;
    mSpacingY = y;
    MarkAsChanged();
}

void UiLabel::SetBitmapFont(UiBitmapFont* font) {
    if (font == mBitmapFont.Get()) return;
    mBitmapFont = Ref<UiBitmapFont>(font);
    MarkAsChanged();
}

void UiLabel::Check() const {
    if (!mFont.Get() && !mBitmapFont.Get()) ReportMissingOnce("label without font:" + name(), "UiLabel '" + name() + "': no font");
}

void UiLabel::RegisterFields(FieldTable& table) {
    UiWidget::RegisterFields(table);
    table.Add("text", &UiLabel::mText);
    table.Add("font", &UiLabel::mFont);
    // A template size below 1 is refused and the size stays, whereas SetFontSize raises it to 1.
    ui::AddIntAtLeast(table, "fontSize", &UiLabel::mFontSize, 1, "a font size is at least 1");
    table.Add("spacingX", &UiLabel::mSpacingX);
    table.Add("spacingY", &UiLabel::mSpacingY);
    table.Add("bitmapFont", &UiLabel::mBitmapFont);
}

void UiBitmapFont::RegisterFields(FieldTable& table) { table.Add("fontName", &UiBitmapFont::fontName); }

}  // namespace engine
