// string.merge: a text built from a template whose items name arguments by index.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/SaturatingInt.h"
#include "scriptapi/LuaToCString.h"
#include "scriptapi/ScriptArgs.h"
#include "scriptapi/StringMergeHelper.h"

namespace {

// Ends the whole merge by throwing. position is 1-based, so a fault at t[0] is reported as 1.
[[noreturn]] void MergeError(std::size_t position, const char* what) {
    throw std::runtime_error("string.merge error " + std::to_string(position) + " : " + what);
}

// Tests plain ASCII digits, so the outcome doesn't depend on the locale or on the sign of char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Saturates at 2147483647 instead of wrapping. Capping after each digit keeps the next step within
// 64 bits: 2147483647 * 10 + 9 is 21474836479, which is cut back to 2147483647.
std::int64_t AddDigit(std::int64_t value, char digit) {
    return std::min<std::int64_t>(value * 10 + (digit - '0'), std::numeric_limits<std::int32_t>::max());
}

// Both numbers are capped at the 32-bit maximum but held in 64 bits, so merge can add 1 or 2 to
// index before its range check without overflow.
struct Item {
    std::int64_t index = 0;
    char kind = 0;  // 0: the value's text; D, d, X or x
    std::int64_t width = 0;
};

// Reads the item whose "{" is at t[open]; returns the position after its "}".
std::size_t ReadItem(std::string_view t, std::size_t open, Item& item) {
    // Every error of an item reports where its brace opens, not where the bad character stands.
    const std::size_t position = open + 1;  // 1-based, for the errors
    std::size_t i = open + 1;
    std::size_t digits = 0;
    // For "{1:D3}" this loop leaves index 1 and stops at the colon; the part below then sets kind
    // D and width 3. item must arrive fresh, because digits are added to what it already holds.
    for (;; ++i) {
        if (i >= t.size()) MergeError(position, "not match }");
        if (t[i] == '}' || t[i] == ':') break;
        if (!IsDigit(t[i])) MergeError(position, "bad digit char");
        item.index = AddDigit(item.index, t[i]);
        ++digits;
    }
    if (digits == 0) MergeError(position, "bad arg index");
    if (t[i] == ':') {
        if (++i >= t.size()) MergeError(position, "not match }");
        item.kind = t[i];
        if (item.kind != 'D' && item.kind != 'd' && item.kind != 'X' && item.kind != 'x')
            MergeError(position, "bad arg format");
        // The width may be missing: "{0:D}" stops here at once and keeps width 0.
        for (++i;; ++i) {
            if (i >= t.size()) MergeError(position, "not match }");
            if (t[i] == '}') break;
            if (!IsDigit(t[i])) MergeError(position, "bad digit char of size");
            item.width = AddDigit(item.width, t[i]);
        }
    }
    return i + 1;
}

// Appends the value at stack position index as the item asks.
void AppendValue(lua_State* L, int index, const Item& item, StringMergeHelper& out) {
    // Without a kind, only strings and numbers add text; nil, booleans and tables add nothing.
    // index may be -1, so nothing may be pushed before the value is read.
    if (item.kind == 0) {
        const int type = lua_type(L, index);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) out.Append(ScriptApi::RawBytes(L, index));
        return;
    }
    // lua_tonumber takes numeric strings too and gives 0 for what it can't convert, so a nil under
    // a D item is written as the number 0.
    const double value = lua_tonumber(L, index);
    if (item.kind == 'D' || item.kind == 'd') {
        out.AppendDecimal(engine::SaturatingInt32(value), item.width);
        return;
    }
    // Clamped before the cast, since casting an out-of-range double to an unsigned integer is
    // undefined. -1 and NaN stay 0, 3.9 becomes 3, and 5000000000 becomes 4294967295.
    std::uint32_t bits = 0;
    if (value >= 4294967295.0)
        bits = std::numeric_limits<std::uint32_t>::max();
    else if (value > 0)
        bits = static_cast<std::uint32_t>(value);
    out.AppendHex(bits, item.width, item.kind == 'X');
}

}  // namespace

int LuaToCString::merge(lua_State* L) {
    const int top = lua_gettop(L);
    if (top == 0 || !lua_isstring(L, 1)) return 0;
    const std::string_view t = ScriptApi::RawBytes(L, 1);
    // A template without braces needs no building, so the first argument itself is the result.
    const std::size_t first = t.find_first_of("{}");
    if (first == std::string_view::npos) {
        lua_pushvalue(L, 1);
        return 1;
    }
    // Items index into a table only when it is the sole argument after the template; with a third
    // argument, items count stack arguments instead.
    const bool tableMode = top == 2 && lua_istable(L, 2);
    StringMergeHelper& out = MergeHelper();
    out.Reset();
    const StringMergeHelper::Scope scope(out);
    out.Append(t.substr(0, first));
    std::size_t i = first;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '{' || c == '}') {
            // A doubled brace stands for one literal brace, so this test must come before an item
            // is read.
            if (i + 1 < t.size() && t[i + 1] == c) {
                out.AppendByte(static_cast<std::uint8_t>(c));
                i += 2;
                continue;
            }
            if (c == '}') MergeError(i + 1, "bad escape }");
            Item item;
            i = ReadItem(t, i, item);
            if (tableMode) {
                // Index 0 is table entry 1. The largest index would overflow int when 1 is added,
                // so it reads as nil, which also keeps the pop below balanced.
                if (item.index < std::numeric_limits<int>::max())
                    lua_rawgeti(L, 2, static_cast<int>(item.index + 1));
                else
                    lua_pushnil(L);
                AppendValue(L, -1, item, out);
                lua_pop(L, 1);
            } else if (item.index + 2 <= top) {
                AppendValue(L, static_cast<int>(item.index) + 2, item, out);
            }
            continue;
        }
        // t[i] is no brace here, so next lies beyond i and the loop advances.
        const std::size_t next = std::min(t.find_first_of("{}", i), t.size());
        out.Append(t.substr(i, next - i));
        i = next;
    }
    out.Build(L);
    return 1;
}
