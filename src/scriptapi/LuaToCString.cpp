// The registration of the string functions and the byte functions but merge.
#include "scriptapi/LuaToCString.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SaturatingInt.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/ScriptArgs.h"
#include "scriptapi/StringMergeHelper.h"

using ScriptApi::RaiseText;
using ScriptApi::RawBytes;

namespace {

// Pairs a script name with its C function. buffer_append has no row, since it needs an upvalue and
// Register adds it by hand.
struct Row {
    const char* name;
    lua_CFunction function;
};

constexpr Row kRows[] = {
        {"splitn", &LuaToCString::splitn},
        {"filename", &LuaToCString::filename},
        {"head_of", &LuaToCString::head_of},
        {"tail_of", &LuaToCString::tail_of},
        {"bit", &LuaToCString::bit},
        {"pack", &LuaToCString::pack},
        {"unpack", &LuaToCString::unpack},
        {"merge", &LuaToCString::merge},
        {"buffer_concat", &LuaToCString::buffer_concat},
        {"replace", &LuaToCString::replace},
        {"CSFormat", &LuaToCString::CSFormat},
        {"Substring", &LuaToCString::Substring},
        {"Trim", &LuaToCString::Trim},
        {"Length", &LuaToCString::Length},
        {"ToByteArray", &LuaToCString::ToByteArray},
        {"ByteArrayToString", &LuaToCString::ByteArrayToString},
        {"ByteArrayToTable", &LuaToCString::ByteArrayToTable},
};

// A number argument truncated toward zero to 32 bits (saturating); 0 past the top.
std::int32_t Int32Arg(lua_State* L, int index) {
    if (index > lua_gettop(L)) return 0;
    return engine::SaturatingInt32(lua_tonumber(L, index));
}

// The same as an unsigned 32-bit value: negative numbers (and NaN) give 0.
std::uint32_t UInt32Arg(lua_State* L, int index) {
    if (index > lua_gettop(L)) return 0;
    const double value = lua_tonumber(L, index);
    if (!(value > 0)) return 0;
    // Clamped before the cast, because converting a double outside the target's range is undefined
    // in C++.
    if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// The 64 bits of a 64-bit argument (a decimal text or a number); 0 past the top.
std::uint64_t UInt64Arg(int index) {
    if (index > lua_gettop(LuaRgsHelper::L())) return 0;
    return LuaRgsHelper::GetULong(index);
}

// The decimal digits at format[k...], saturating at the largest int32; k moves past them.
std::int64_t CountDigits(std::string_view format, std::size_t& k) {
    std::int64_t count = 0;
    while (k < format.size() && format[k] >= '0' && format[k] <= '9') {
        // With count held at or below 2147483647 the step cannot overflow 64 bits, so a run of
        // digits of any length stops at that ceiling. No digits at all give 0.
        count = std::min<std::int64_t>(count * 10 + (format[k] - '0'), std::numeric_limits<std::int32_t>::max());
        ++k;
    }
    return count;
}

[[noreturn]] void BadFormatChar(lua_State* L, char c) {
    std::string text = "bad format char : ";
    text.push_back(c);
    RaiseText(L, text);
}

// Shifting an unsigned copy writes the low byte first whatever the machine's byte order: 0x1234
// becomes 34 12.
template <class T>
void StoreLittle(std::uint8_t* to, T value) {
    using U = std::make_unsigned_t<T>;
    U bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        to[i] = static_cast<std::uint8_t>(bits & 0xFFu);
        bits = static_cast<U>(bits >> 8);
    }
}

// Rebuilds the value from the last byte down, the reverse of StoreLittle: 34 12 gives 0x12, then
// 0x1234. The final cast brings the sign back, so FF FF read as int16 is -1.
template <class T>
T LoadLittle(const std::uint8_t* from) {
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) bits = static_cast<U>((bits << 8) | from[i]);
    return static_cast<T>(bits);
}

}  // namespace

StringMergeHelper& LuaToCString::MergeHelper() {
    static StringMergeHelper helper;
    return helper;
}

void LuaToCString::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("string");
    for (const Row& row : kRows) LuaRgsHelper::FunctionX(row.name, row.function);
    lua_State* L = LuaRgsHelper::L();
    // The key goes below the function so that rawset finds the module table at -3. tostring is on
    // top when Push takes its one upvalue, and buffer_append keeps that function even when scripts
    // later replace the global.
    lua_pushstring(L, "buffer_append");
    lua_getglobal(L, "tostring");
    LuaRgsHelper::SafeCall::Push("buffer_append", &LuaToCString::buffer_append, 1);
    lua_rawset(L, -3);
}

// ---- splitting and tests ----

int LuaToCString::splitn(lua_State* L) {
    const std::string_view text = RawBytes(L, 1);
    if (text.empty()) return 0;
    const std::string_view separators = RawBytes(L, 2);
    std::int32_t count = Int32Arg(L, 3);
    if (count <= 0) count = kMaxSplit;
    if (count > kMaxSplit) RaiseText(L, "bad splitn count, must less than 10");
    if (separators.empty() || count == 1) {
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    }
    // Indexing goes through uint8, as a plain char may be negative for bytes from 0x80 up.
    bool isSeparator[256] = {};
    for (const char c : separators) isSeparator[static_cast<std::uint8_t>(c)] = true;
    int pieces = 0;
    std::size_t start = 0;
    // Each separator ends a piece, so neighbours give empty ones: "a,,b" yields "a", "" and "b".
    // With "a,b;c", separators ",;" and count 2, the loop stops after "a" and the rest "b;c"
    // becomes the second piece. At most 10 results are pushed, which fits the 20 stack slots Lua
    // grants a C function.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isSeparator[static_cast<std::uint8_t>(text[i])]) continue;
        lua_pushlstring(L, text.data() + start, i - start);
        ++pieces;
        start = i + 1;
        if (pieces + 1 == count) break;
    }
    lua_pushlstring(L, text.data() + start, text.size() - start);
    return pieces + 1;
}

int LuaToCString::filename(lua_State* L) {
    const std::string_view path = RawBytes(L, 1);
    if (path.empty()) {
        lua_pushnil(L);
        return 1;
    }
    // Both slash kinds count and the last one wins. A path that ends in one gives the empty text,
    // not nil.
    const std::size_t last = path.find_last_of("/\\");
    const std::string_view name = last == std::string_view::npos ? path : path.substr(last + 1);
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int LuaToCString::head_of(lua_State* L) {
    const std::string_view text = RawBytes(L, 1);
    const std::string_view prefix = RawBytes(L, 2);
    lua_pushboolean(L, text.substr(0, prefix.size()) == prefix);
    return 1;
}

int LuaToCString::tail_of(lua_State* L) {
    const std::string_view text = RawBytes(L, 1);
    const std::string_view suffix = RawBytes(L, 2);
    // The size test has to come first, since the unsigned difference would wrap for a suffix
    // longer than the text.
    lua_pushboolean(L, text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix);
    return 1;
}

int LuaToCString::bit(lua_State* L) {
    const std::string_view text = RawBytes(L, 1);
    const std::int32_t n = Int32Arg(L, 2);
    const std::size_t byte = static_cast<std::size_t>(n) / 8u;
    // Bit 0 is the lowest of its byte, so n = 10 reads bit 2 of byte 1. A negative n is ruled out
    // before its wrapped byte index is used, and a bit past the end reads as false.
    const bool set = n >= 0 && byte < text.size() &&
                     ((static_cast<std::uint8_t>(text[byte]) >> (static_cast<std::uint32_t>(n) % 8u)) & 1u) != 0;
    lua_pushboolean(L, set);
    return 1;
}

// ---- records ----

int LuaToCString::pack(lua_State* L) {
    if (!lua_isstring(L, 1)) return 0;
    const std::string_view format = RawBytes(L, 1);
    std::uint8_t* const buffer = mPackBuffer.data();
    std::int64_t pos = 0;
    // Comparing with the room left, before each write, keeps pos within kPackBufferSize.
    const auto need = [&](std::int64_t n) {
        if (n > kPackBufferSize - pos) RaiseText(L, "pack buffer overflow");
    };
    // A fixed-size field, least significant byte first.
    const auto put = [&](auto value) {
        need(sizeof value);
        StoreLittle(buffer + pos, value);
        pos += static_cast<std::int64_t>(sizeof value);
    };
    int arg = 2;
    for (std::size_t k = 0; k < format.size();) {
        const char c = format[k++];
        switch (c) {
            case 'b':
            // Only the low 8 bits are kept, so 300 is stored as 44 and -1 as 255; b and B write
            // the same byte.
            case 'B': put(static_cast<std::uint8_t>(Int32Arg(L, arg++))); break;
            case 'h':
            case 'H': put(static_cast<std::uint16_t>(Int32Arg(L, arg++))); break;
            case 'i': put(Int32Arg(L, arg++)); break;
            case 'I': put(UInt32Arg(L, arg++)); break;
            case 'l':
            case 'L': put(UInt64Arg(arg++)); break;
            case 'c': {
                const std::int64_t count = CountDigits(format, k);
                const std::string_view text = RawBytes(L, arg++);
                need(count);
                const std::size_t copied = std::min<std::size_t>(text.size(), static_cast<std::size_t>(count));
                std::memcpy(buffer + pos, text.data(), copied);
                // The rest of the field is cleared because the shared buffer may still hold bytes
                // of earlier calls: c4 with "ab" writes 61 62 00 00. A longer text is cut to
                // count.
                std::memset(buffer + pos + copied, 0, static_cast<std::size_t>(count) - copied);
                pos += count;
                break;
            }
            case 'z': {
                const std::string_view text = RawBytes(L, arg++);
                need(static_cast<std::int64_t>(text.size()) + 1);
                std::memcpy(buffer + pos, text.data(), text.size());
                pos += static_cast<std::int64_t>(text.size());
                buffer[pos++] = 0;
                break;
            }
            default: BadFormatChar(L, c);
        }
    }
    // Lua makes its own copy, so the next call may overwrite the buffer.
    lua_pushlstring(L, reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(pos));
    return 1;
}

int LuaToCString::unpack(lua_State* L) {
    if (!lua_isstring(L, 1) || !lua_isstring(L, 2)) return 0;
    const std::string_view format = RawBytes(L, 1);
    const std::string_view data = RawBytes(L, 2);
    if (format.empty()) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::int64_t size = static_cast<std::int64_t>(data.size());
    std::int64_t pos = 0;
    // Checks the bytes left, then returns the old position and moves past the field. The pointer
    // stays good because the data string remains at stack index 2 for the whole call.
    const auto load = [&](std::int64_t n) {
        if (n > size - pos) RaiseText(L, "unpack load overflow");
        const std::uint8_t* at = bytes + pos;
        pos += n;
        return at;
    };
    int results = 0;
    for (std::size_t k = 0; k < format.size();) {
        // A long format can ask for more results than the slots Lua guarantees, so room is made
        // for each one before its push.
        luaL_checkstack(L, 1, "too many results to unpack");
        const char c = format[k++];
        switch (c) {
            // The cast to int8 carries the sign: byte FF gives -1 here and 255 for B.
            case 'b': lua_pushinteger(L, static_cast<std::int8_t>(*load(1))); break;
            case 'B': lua_pushinteger(L, *load(1)); break;
            case 'h': lua_pushinteger(L, LoadLittle<std::int16_t>(load(2))); break;
            case 'H': lua_pushinteger(L, LoadLittle<std::uint16_t>(load(2))); break;
            case 'i': lua_pushinteger(L, LoadLittle<std::int32_t>(load(4))); break;
            case 'I': lua_pushnumber(L, LoadLittle<std::uint32_t>(load(4))); break;
            case 'f': {
                const std::uint32_t bits = LoadLittle<std::uint32_t>(load(4));
                float value = 0;
                std::memcpy(&value, &bits, sizeof value);
                lua_pushnumber(L, value);
                break;
            }
            case 'd': {
                const std::uint64_t bits = LoadLittle<std::uint64_t>(load(8));
                double value = 0;
                std::memcpy(&value, &bits, sizeof value);
                lua_pushnumber(L, value);
                break;
            }
            case 'l':
            // A double holds every whole number exactly only up to 2^53, so lua_pushnumber could
            // lose the low bits of larger values.
            case 'L': LuaRgsHelper::PutULong(LoadLittle<std::uint64_t>(load(8))); break;
            case 'c': {
                const std::int64_t count = CountDigits(format, k);
                // Zero padding written by pack is part of the result: c4 over 61 62 00 00 returns
                // four bytes.
                if (count > size - pos) RaiseText(L, "unpack push_string overflow");
                lua_pushlstring(L, data.data() + pos, static_cast<std::size_t>(count));
                pos += count;
                break;
            }
            case 'z': {
                const void* zero = std::memchr(bytes + pos, 0, static_cast<std::size_t>(size - pos));
                if (!zero) RaiseText(L, "bad null ending string");
                // The offset counts from the start of the data, not from pos. With "hi" and its
                // zero at pos 0, end is 2, two bytes are pushed and pos becomes 3.
                const std::int64_t end = static_cast<const std::uint8_t*>(zero) - bytes;
                lua_pushlstring(L, data.data() + pos, static_cast<std::size_t>(end - pos));
                pos = end + 1;
                break;
            }
            default: BadFormatChar(L, c);
        }
        ++results;
    }
    // Each format letter has pushed exactly one value; data left after the last field is ignored.
    return results;
}

// ---- text buffers ----

int LuaToCString::buffer_append(lua_State* L) {
    if (!lua_istable(L, 1)) RaiseText(L, "bad table");
    const int top = lua_gettop(L);
    int n = static_cast<int>(lua_objlen(L, 1));
    for (int i = 2; i <= top; ++i) {
        const int type = lua_type(L, i);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            lua_pushvalue(L, i);
        } else {
            // Upvalue 2 is the tostring captured by Register. Nil arguments go this way too, so
            // they are stored as text instead of leaving a gap.
            lua_pushvalue(L, lua_upvalueindex(2));
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
        }
        // rawseti pops the value, which keeps the stack level the same for every argument, and it
        // bypasses metamethods.
        lua_rawseti(L, 1, ++n);
    }
    return 0;
}

int LuaToCString::buffer_concat(lua_State* L) {
    if (!lua_istable(L, 1)) RaiseText(L, "bad table");
    const int n = static_cast<int>(lua_objlen(L, 1));
    std::uint8_t* const small = mConcatBuffer.data();
    std::vector<std::uint8_t> large;  // once the text outgrows the concat buffer
    std::size_t total = 0;
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, i);
        const int type = lua_type(L, -1);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            std::size_t length = 0;
            // A number is converted in the stack copy, so the table keeps its number. The pointer
            // holds only while the value is on the stack, hence the copying before the pop.
            const char* piece = lua_tolstring(L, -1, &length);
            if (large.empty() && total + length <= kConcatBufferSize) {
                std::memcpy(small + total, piece, length);
            } else {
                // At the first overflow the bytes in small move over, and later pieces go to large
                // as well. With 3990 bytes gathered, a piece of 20 lands here and large ends at
                // 4010. That first piece cannot be empty, so large.empty() stays a reliable sign
                // of which buffer is in use.
                if (large.empty()) large.assign(small, small + total);
                large.insert(large.end(), piece, piece + length);
            }
            total += length;
        }
        lua_pop(L, 1);
    }
    const std::uint8_t* text = large.empty() ? small : large.data();
    lua_pushlstring(L, reinterpret_cast<const char*>(text), total);
    return 1;
}
