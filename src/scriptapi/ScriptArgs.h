// The plain reads of the Lua C API that the Tarvel functions use where they do not take
// the typed reads of the binding layer.
#pragma once

#include <string>
#include <string_view>

#include "platform/ScriptLua.h"

namespace ScriptApi {

// The raw text read: a string or a number (as its text); false, and the text left alone,
// for anything else.
inline bool RawText(lua_State* L, int index, std::string& text) {
    if (!lua_isstring(L, index)) return false;
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    text.assign(bytes, length);
    return true;
}

// The raw byte read: the bytes of a string or a number (as its text); the empty text for
// anything else, a position past the top included. Valid while the value stays on the stack;
// its data is never null.
inline std::string_view RawBytes(lua_State* L, int index) {
    if (index > lua_gettop(L)) return std::string_view("", 0);
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    return bytes ? std::string_view(bytes, length) : std::string_view("", 0);
}

// Raises the bytes as a script error (no position in front: the raising function is native).
[[noreturn]] inline void RaiseText(lua_State* L, std::string_view text) {
    lua_pushlstring(L, text.data(), text.size());
    lua_error(L);
    __builtin_unreachable();
}

// The raw boolean read: false for nil, false and a missing argument, true for any other
// value.
inline bool RawBool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

}  // namespace ScriptApi
