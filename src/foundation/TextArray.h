// Key-sorted text arrays read from text tables: rows of key TAB text in the master-data
// text grammar (ExcelGrammar.h, quoted cells allowed), decoded from UTF-8.
//
// Reading: the first cell of a row is the key, the second its text (further cells are
// ignored); every backslash followed by the letter n in the text becomes a line feed; a
// row whose key is empty is ignored; a later row with the same key replaces the earlier
// one. A row with a key and no text cell keeps the key with no text. No row is taken as a
// title. A text that is not valid UTF-8 adds nothing.
//
// Order: a shorter key sorts first; keys of equal length compare ordinally by their
// UTF-16 units. Lookups bisect in that order.
//
// Used by the shell's version step (which runs before localization exists) and by
// localization. Keeps no shared state: safe on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Plumo {

struct TextInfo {
    // The key, in UTF-16 units (the order works on them).
    std::u16string name;
    // The text as UTF-8; none for a row that had a key but no text cell.
    std::optional<std::string> source;
};

using TextInfoArray = std::vector<TextInfo>;

class TextArray {
public:
    TextArray() = delete;

    // text1 read, then text2 laid over it (its keys replace those of text1, new keys are
    // added); a missing or empty text adds nothing. Two missing texts give an empty array.
    static TextInfoArray LoadTextArray(const std::optional<std::string_view>& text1,
                                       const std::optional<std::string_view>& text2);
    // The same, also giving for each text the line its first unterminated quote opened on
    // (0 when none).
    static TextInfoArray LoadTextArray(const std::optional<std::string_view>& text1,
                                       const std::optional<std::string_view>& text2, int& openQuoteLine1,
                                       int& openQuoteLine2);

    // The text of the key after the first "." of l10nId (the whole id when it has none):
    // the entry's text (none when the row had no text cell), or l10nId itself when the
    // array is null, the key part is empty or no key matches.
    static std::optional<std::string> Find(const TextInfoArray* arTexts, std::string_view l10nId);
    // The same with the key taken from UTF-16 unit textIndex of l10nId on.
    static std::optional<std::string> Find(const TextInfoArray* arTexts, std::string_view l10nId,
                                           std::size_t textIndex);

    // The order of keys: negative, 0 or positive.
    static int LCompare(std::u16string_view x, std::u16string_view y);
};

}  // namespace Plumo
