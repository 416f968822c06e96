// A label: a text in a font, at a font size, in the widget's colour, with extra spacing
// between characters (x) and lines (y), in UI units. There is no rasteriser: the label
// keeps its values and measures nothing.
//
// A label without a font shows nothing and says so in the log once per label name:
// "UiLabel '<object>': no font". The check runs when the label is enabled and when its
// font changes.
//
// A label may instead take a bitmap font: a UiBitmapFont component that some object
// carries (SetBitmapFont); a label with one of the two shows its text.
//
// Template fields: the widget's, and "text" (text), "font" ({"asset": name}),
// "fontSize" (integer, at least 1; default 16), "spacingX", "spacingY" (integers),
// "bitmapFont" ({"ref": path} to an object with a UiBitmapFont). "UiBitmapFont" has the
// field "fontName" (text).
#pragma once

#include <string>

#include "engine/Asset.h"
#include "engine/Font.h"
#include "engine/UiWidget.h"

namespace engine {

class FieldTable;

class UiBitmapFont : public Component {
public:
    static constexpr const char* kTypeName = "UiBitmapFont";

    std::string fontName;

    static void RegisterFields(FieldTable& table);
};

class UiLabel : public UiWidget {
public:
    static constexpr const char* kTypeName = "UiLabel";
    static constexpr int kDefaultFontSize = 16;

    const std::string& text() const { return mText; }
    void SetText(std::string text);
    Font* font() const { return mFont.Get(); }
    void SetFont(Font* font);
    int fontSize() const { return mFontSize; }
    // A size below 1 counts as 1.
    void SetFontSize(int size);
    int spacingX() const { return mSpacingX; }
    int spacingY() const { return mSpacingY; }
    void SetSpacing(int x, int y);

    UiBitmapFont* bitmapFont() const { return mBitmapFont.Get(); }
    void SetBitmapFont(UiBitmapFont* font);

    bool hasContent() const override { return mFont.Get() != nullptr || mBitmapFont.Get() != nullptr; }

    static void RegisterFields(FieldTable& table);

protected:
    void OnInit() override { Check(); }

private:
    void Check() const;

    std::string mText;
    StrongRef<Font> mFont;
    Ref<UiBitmapFont> mBitmapFont;
    int mFontSize = kDefaultFontSize;
    int mSpacingX = 0;
    int mSpacingY = 0;
};

}  // namespace engine
