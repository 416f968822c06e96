/*
 * Merges up to two tables of keys and texts into one sorted array and looks entries up in it by
 * bisection. Each table is decoded to UTF-16, cut into cells by the parser base class and
 * collected row by row in a map, whose order becomes the array's order. Loading and lookup share
 * LCompare, so an array sorted any other way would make lookups miss keys.
 */
#include "foundation/TextArray.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "foundation/ExcelParser.h"
#include "foundation/UTF8.h"

namespace Plumo {

namespace {

std::u16string ToUtf16(std::string_view text) {
    std::u16string units(text.size(), u'\0');
    const int n = UTF8::Decode(units.data(), static_cast<int>(units.size()),
                               reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()));
    units.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return units;
}

std::string ToUtf8(std::u16string_view units) {
    // Three bytes cover the largest single unit, and a surrogate pair needs 4 bytes for its 2
    // units.
    std::string text(units.size() * 3, '\0');
    const int n = UTF8::Convert(reinterpret_cast<std::uint8_t*>(text.data()), static_cast<int>(text.size()),
                                units.data(), static_cast<int>(units.size()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

struct KeyLess {
    bool operator()(const std::u16string& x, const std::u16string& y) const { return TextArray::LCompare(x, y) < 0; }
};

// Rows of key TAB text into one map, later rows replacing earlier ones.
class TextParser final : public Excel::Parser {
public:
    std::map<std::u16string, std::optional<std::u16string>, KeyLess> mCache;

    // The line of the text's first unterminated quote, 0 when none.
    int Read(std::string_view text) {
        if (text.empty()) return 0;
        std::u16string units = ToUtf16(text);
        if (units.empty()) return 0;  // not UTF-8: nothing is read
        Parse(units.data(), static_cast<int>(units.size()));
        return mOpenQuoteLine;
    }

    // mIndex is the cell's position in the row: 0 is the key, 1 the text, and later cells only
    // advance it.
    void AppendText(char16_t* pChars, int nSize) override {
        if (mIndex == 0) {
            mLname.assign(pChars, static_cast<std::size_t>(nSize));
        } else if (mIndex == 1) {
            const int length = MakeNewline(pChars, nSize);
            mValue.emplace(pChars, static_cast<std::size_t>(length));
        }
        ++mIndex;
    }

    void AppendLine() override {
        // mValue may hold nothing here, which records a key without text and also wipes the text
        // an earlier row gave that key.
        if (!mLname.empty()) mCache[mLname] = mValue;
        mIndex = 0;
        mLname.clear();
        // Without this reset, a row with only a key would take over the text of the row before it.
        mValue.reset();
    }

private:
    std::u16string mLname;
    std::optional<std::u16string> mValue;
    int mIndex = 0;
};

}  // namespace

int TextArray::LCompare(std::u16string_view x, std::u16string_view y) {
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

TextInfoArray TextArray::LoadTextArray(const std::optional<std::string_view>& text1,
                                       const std::optional<std::string_view>& text2) {
    int line1 = 0;
    int line2 = 0;
    return LoadTextArray(text1, text2, line1, line2);
}

TextInfoArray TextArray::LoadTextArray(const std::optional<std::string_view>& text1,
                                       const std::optional<std::string_view>& text2, int& openQuoteLine1,
                                       int& openQuoteLine2) {
    // One parser reads both texts, so its map carries over and rows of text2 replace those of
    // text1.
    TextParser parser;
    openQuoteLine1 = text1 ? parser.Read(*text1) : 0;
    openQuoteLine2 = text2 ? parser.Read(*text2) : 0;
    TextInfoArray array;
    array.reserve(parser.mCache.size());
    for (auto& [key, text] : parser.mCache)
        array.push_back(TextInfo{key, text ? std::optional<std::string>(ToUtf8(*text)) : std::nullopt});
    return array;  // the map's order is the key order
}

std::optional<std::string> TextArray::Find(const TextInfoArray* arTexts, std::string_view l10nId) {
    const std::u16string id = ToUtf16(l10nId);
    const std::size_t dot = id.find(u'.');
    // "ui.title" has its dot at unit 2, so the key starts at unit 3; "a.b.c" is searched as "b.c".
    return Find(arTexts, l10nId, dot == std::u16string::npos ? 0 : dot + 1);
}

std::optional<std::string> TextArray::Find(const TextInfoArray* arTexts, std::string_view l10nId,
                                           std::size_t textIndex) {
    const std::u16string id = ToUtf16(l10nId);
    // An id that ends at its first dot, such as "ui.", arrives with textIndex 3 and size 3 and
    // comes back unchanged.
    if (!arTexts || textIndex >= id.size()) return std::string(l10nId);
    const std::u16string_view key = std::u16string_view(id).substr(textIndex);
    std::size_t low = 0;
    std::size_t high = arTexts->size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const int order = LCompare((*arTexts)[mid].name, key);
        // A matched key without text returns no value, unlike a missed key, which returns the id.
        if (order == 0) return (*arTexts)[mid].source;
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return std::string(l10nId);
}

}  // namespace Plumo
