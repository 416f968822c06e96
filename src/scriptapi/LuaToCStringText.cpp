// The text functions of the string table: texts decoded from UTF-8, positions and lengths
// in UTF-16 units, and the program byte arrays.
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/UTF8.h"
#include "foundation/log/FWStringBuilder.h"
#include "platform/ScriptArray.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToCString.h"
#include "scriptapi/ScriptArgs.h"

namespace {

using ByteArray = vorn::ArrayOf<std::uint8_t>;

// The runtime's text reader: a string or a number, decoded (each ill-formed sequence reads
// as U+FFFD, so the result is well-formed UTF-8); false for any other value.
bool ReadText(lua_State* L, int index, std::string& text) {
    // lua_isstring also accepts numbers. On false, text keeps its former content, so callers must
    // look at the result or start from an empty text.
    if (!lua_isstring(L, index)) return false;
    text = Plumo::UTF8::ToValidUtf8(ScriptApi::RawBytes(L, index));
    return true;
}

// A text argument the function cannot do without.
std::string NeedText(lua_State* L, int index, const char* function) {
    std::string text;
    if (!ReadText(L, index, text))
        throw std::invalid_argument(std::string(function) + ": argument " + std::to_string(index) + " is no text");
    return text;
}

// Well-formed UTF-8 as UTF-16 units.
std::u16string ToUnits(std::string_view text) {
    // The byte count is a sufficient buffer size: one to three UTF-8 bytes make one unit and four
    // bytes make two. An "é" takes two bytes and one unit, so the buffer is cut to the count that
    // Decode returns.
    std::u16string units(text.size(), u'\0');
    const int n = Plumo::UTF8::Decode(units.data(), static_cast<int>(units.size()),
                                      reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()));
    units.resize(static_cast<std::size_t>(n));
    return units;
}

// Turns the units back into UTF-8 and pushes them with an explicit length, so zero characters
// inside the text don't end it.
void PushUnits(lua_State* L, std::u16string_view units) {
    const std::string text = Plumo::UTF8::UnitsToString(units.data(), static_cast<int>(units.size()));
    lua_pushlstring(L, text.data(), text.size());
}

void PushText(lua_State* L, std::string_view text) { lua_pushlstring(L, text.data(), text.size()); }

// The program byte array at index; none for nil (or no argument). Any other value fails.
std::shared_ptr<ByteArray> ReadByteArray(lua_State* L, int index, const char* function) {
    // Each caller decides what nil means: ByteArrayToString throws, ByteArrayToTable returns no
    // results.
    if (lua_isnoneornil(L, index)) return nullptr;
    std::shared_ptr<ByteArray> bytes = LuaRgsHelper::Get<std::shared_ptr<ByteArray>>(index);
    if (!bytes) throw std::invalid_argument(std::string(function) + ": argument " + std::to_string(index) +
                                            " is no byte array");
    return bytes;
}

// Clears a cached argument array when the call ends, however it ends.
struct ClearArgs {
    // A reference, so the guarded vector must outlive this object.
    std::vector<FormatArg>& args;
    ~ClearArgs() {
        // Resets the elements but leaves the vector's size, so the next call with the same count
        // reuses the storage without holding on to old texts.
        for (FormatArg& arg : args) arg = FormatArg();
    }
};

}  // namespace

// Replaces from left to right without overlap, and doesn't search the inserted text again. "aaa"
// with "aa" replaced by "b" gives "ba": the match at 0 moves from to 2, where only "a" remains to
// be copied.
int LuaToCString::replace(lua_State* L) {
    const std::string text = NeedText(L, 1, "replace");
    const std::string old = NeedText(L, 2, "replace");
    std::string replacement;
    ReadText(L, 3, replacement);  // no text: the occurrences are removed
    // An empty old text would match at every position without moving from, and the loop below
    // would never end.
    if (old.empty()) throw std::invalid_argument("replace: the old text is empty");
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(old); at != std::string::npos; at = text.find(old, from)) {
        result.append(text, from, at - from);
        result += replacement;
        from = at + old.size();
    }
    // Copies what follows the last match, or the whole text when nothing matched.
    result.append(text, from, std::string::npos);
    PushText(L, result);
    return 1;
}

// Formats with the arguments after the first one. Only their storage depends on the count: up to
// three sit in a local array, larger counts below mFormatArgs.size() use the cached vector for
// that count, and still larger ones get a vector of their own.
int LuaToCString::CSFormat(lua_State* L) {
    const std::string format = NeedText(L, 1, "CSFormat");
    const int count = lua_gettop(L) - 1;
    // With no arguments the decoded format is returned as it is, without going through Format.
    if (count <= 0) {
        PushText(L, format);
        return 1;
    }
    // Element i comes from stack position i + 2, as position 1 holds the format. Values that are
    // neither string nor number, nil among them, become a default FormatArg and still keep their
    // place, so later indexes don't shift.
    const auto fill = [L](std::span<FormatArg> args) {
        std::string text;
        for (std::size_t i = 0; i < args.size(); ++i)
            args[i] = ReadText(L, static_cast<int>(i) + 2, text) ? FormatArg(std::move(text)) : FormatArg();
    };
    std::string result;
    if (count <= 3) {
        FormatArg args[3];
        fill(std::span(args, static_cast<std::size_t>(count)));
        result = FWStringBuilder::Format(format, FWStringBuilder::Args(args, static_cast<std::size_t>(count)));
    } else if (count < static_cast<int>(mFormatArgs.size())) {
        std::vector<FormatArg>& args = mFormatArgs[static_cast<std::size_t>(count)];
        args.resize(static_cast<std::size_t>(count));
        // Must stand before fill, so that the cached values are also cleared when fill or Format
        // throws.
        const ClearArgs clear{args};
        fill(args);
        result = FWStringBuilder::Format(format, args);
    } else {
        std::vector<FormatArg> args(static_cast<std::size_t>(count));
        fill(args);
        result = FWStringBuilder::Format(format, args);
    }
    PushText(L, result);
    return 1;
}

// start is zero-based, and both numbers count UTF-16 units, not bytes: "héllo" with 1 and 3 gives
// "éll".
int LuaToCString::Substring(lua_State* L) {
    const std::u16string units = ToUnits(NeedText(L, 1, "Substring"));
    const std::int64_t size = static_cast<std::int64_t>(units.size());
    const std::int64_t start = LuaRgsHelper::Get<std::int32_t>(2);
    // Without a length the rest of the text is taken: 5 units from start 2 give 3. The 64-bit
    // types keep the subtraction from overflowing even for the lowest 32-bit start, which the
    // check below then refuses.
    const std::int64_t length = lua_isnoneornil(L, 3) ? size - start : LuaRgsHelper::Get<std::int32_t>(3);
    // A range that runs past the end is refused, not shortened: of 5 units, start 2 with length 4
    // throws because only 3 remain. start may equal size, which gives an empty result.
    if (start < 0 || start > size || length < 0 || length > size - start)
        throw std::out_of_range("Substring: " + std::to_string(start) + ", " + std::to_string(length) +
                                " is outside a text of " + std::to_string(size) + " units");
    PushUnits(L, std::u16string_view(units).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
    return 1;
}

// Treats the second text as a set of units, not as a prefix or suffix: "xyabyx" with "xy" leaves
// "ab". Without that text only the space is trimmed, so tabs and line breaks stay.
int LuaToCString::Trim(lua_State* L) {
    const std::u16string units = ToUnits(NeedText(L, 1, "Trim"));
    std::string chars;
    const std::u16string trimmed = ReadText(L, 2, chars) ? ToUnits(chars) : std::u16string(u" ");
    const std::size_t first = units.find_first_not_of(trimmed);
    // The text is empty or consists of trimmed units alone. Past this check at least one unit
    // remains, so last is a real position and not before first.
    if (first == std::u16string::npos) {
        PushText(L, "");
        return 1;
    }
    const std::size_t last = units.find_last_not_of(trimmed);
    PushUnits(L, std::u16string_view(units).substr(first, last - first + 1));
    return 1;
}

// Counts UTF-16 units: "é" is 1, and a character beyond U+FFFF, such as most emoji, is 2.
int LuaToCString::Length(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(ToUnits(NeedText(L, 1, "Length")).size()));
    return 1;
}

// Gives the UTF-8 bytes of the decoded text, not the raw script bytes: an ill-formed sequence
// arrives as EF BF BD, the encoding of U+FFFD.
int LuaToCString::ToByteArray(lua_State* L) {
    const std::string text = NeedText(L, 1, "ToByteArray");
    LuaRgsHelper::Put(std::make_shared<ByteArray>(std::vector<std::uint8_t>(text.begin(), text.end())));
    return 1;
}

// Bytes that aren't valid UTF-8 are replaced while decoding, so arbitrary binary data doesn't
// survive a round trip through this text.
int LuaToCString::ByteArrayToString(lua_State* L) {
    const std::shared_ptr<ByteArray> bytes = ReadByteArray(L, 1, "ByteArrayToString");
    if (!bytes) throw std::invalid_argument("ByteArrayToString: argument 1 is nil");
    PushText(L, Plumo::UTF8::ToValidUtf8(std::span<const std::uint8_t>(bytes->Items())));
    return 1;
}

int LuaToCString::ByteArrayToTable(lua_State* L) {
    const std::shared_ptr<ByteArray> bytes = ReadByteArray(L, 1, "ByteArrayToTable");
    if (!bytes) return 0;
    const std::vector<std::uint8_t>& items = bytes->Items();
    // The size is only a hint that spares the table from growing while it is filled.
    lua_createtable(L, static_cast<int>(items.size()), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        lua_pushinteger(L, items[i]);
        // Script tables count from 1, so the bytes 7 and 9 become entries 1 and 2. lua_rawseti
        // pops the number, which leaves the table on top for the return.
        lua_rawseti(L, -2, static_cast<int>(i) + 1);
    }
    return 1;
}
