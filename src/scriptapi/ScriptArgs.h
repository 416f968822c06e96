// The plain reads of the Lua C API that the Tarvel functions use where they do not take
// the typed reads of the binding layer.
#pragma once

#include <string>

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

// The raw boolean read: false for nil, false and a missing argument, true for any other
// value.
inline bool RawBool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

}  // namespace ScriptApi
