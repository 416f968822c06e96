// The game's own functions in the script language's `string` table (so method syntax on a
// text works too: ("a,b"):splitn(",")).
//
// Byte functions, on the raw bytes of script texts (a number counts as its text, any other
// value as the empty text unless a function says otherwise):
// - splitn(text, separators, [count]): up to count pieces (count 0 or absent: 10; above 10
//   the script error "bad splitn count, must less than 10"); every byte of separators
//   separates; the last piece holds the rest;
// - filename(path): the bytes after the last "/" or "\\" (nil for an empty path);
//   head_of(text, prefix), tail_of(text, suffix); bit(text, n): bit n % 8 of byte n / 8;
// - pack(format, values...) and unpack(format, data): little-endian records, fields
//   b B h H i I l L c<n> z (unpack also f d); errors "bad format char : <c>", "pack buffer
//   overflow", "unpack load overflow", "unpack push_string overflow", "bad null ending
//   string". The count of "c" saturates and every field end is checked in 64 bits, so an
//   oversized count is an overflow error, never a wrapped length;
// - merge(template, ...): "{0}" items, with ":D", ":X" or ":x" and a width ("{0:X4}");
//   "{{" and "}}" are braces; with exactly one table argument the items index it from 1.
//   A bad template fails with "string.merge error <position> : <what>";
// - buffer_append(table, values...) (tostring for what is no text or number) and
//   buffer_concat(table); both raise "bad table" when argument 1 is not a table.
//
// Text functions, on texts decoded from UTF-8 (an ill-formed sequence reads as U+FFFD),
// counting UTF-16 units: replace(text, old, new), CSFormat(format, ...) (composite
// formatting, FWStringBuilder), Substring(text, start, [length]), Trim(text, [chars]),
// Length(text), ToByteArray(text) (a program byte array), ByteArrayToString(bytes),
// ByteArrayToTable(bytes). A value that cannot be read, a bad range or a bad item fails the
// call with the program error's text. The byte-array readers take only a program byte array
// (nil gives no table); anything else fails, and only the array's own length is read.
//
// pack, buffer_concat and merge build in shared buffers (64000 bytes, 4000 bytes and the
// StringMergeHelper); none of them calls back into scripts, so none is entered twice. The
// merge pages are freed after every call, also when an error unwinds it.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/log/FormatArg.h"
#include "platform/ScriptLua.h"

class StringMergeHelper;

class LuaToCString {
public:
    LuaToCString() = delete;

    static constexpr std::int32_t kConcatBufferSize = 4000;
    static constexpr std::int32_t kPackBufferSize = 64000;
    static constexpr std::int32_t kMaxSplit = 10;

    // Adds the functions to the module table "string" in their order, buffer_append last
    // as a closure carrying the global tostring; the stack ends where it was.
    static void Register(lua_State* state);

    static int splitn(lua_State* L);
    static int filename(lua_State* L);
    static int head_of(lua_State* L);
    static int tail_of(lua_State* L);
    static int bit(lua_State* L);
    static int pack(lua_State* L);
    static int unpack(lua_State* L);
    static int merge(lua_State* L);
    static int buffer_append(lua_State* L);
    static int buffer_concat(lua_State* L);
    static int replace(lua_State* L);
    static int CSFormat(lua_State* L);
    static int Substring(lua_State* L);
    static int Trim(lua_State* L);
    static int Length(lua_State* L);
    static int ToByteArray(lua_State* L);
    static int ByteArrayToString(lua_State* L);
    static int ByteArrayToTable(lua_State* L);

    // The merge builder, made on first use and kept for the process.
    static StringMergeHelper& MergeHelper();

private:
    static inline std::array<std::uint8_t, kConcatBufferSize> mConcatBuffer{};
    static inline std::array<std::uint8_t, kPackBufferSize> mPackBuffer{};
    // The argument arrays of CSFormat for 4 to 13 arguments (entry n), made on first use.
    static inline std::array<std::vector<FormatArg>, 14> mFormatArgs{};
};
