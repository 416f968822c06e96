// Raw entries into the Lua 5.1 library that pass byte pointers and lengths, so that bytes
// cross without conversion (binary strings, 64-bit texts, chunk loading, debug information
// for tracebacks). Each forwards to the Lua function of the same name; the int32 forms
// widen the size (or narrow the returned length) and call the pointer-sized form. The
// library is linked in, so every entry exists at build time.
//
// The pointers lua_tolstring gives point into the Lua string and are valid only while that
// string stays on the stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ScriptLua.h"

class LuaNativeRaw {
public:
    // Lua 5.1's activation record, in the library's own layout.
    using lua_Debug = ::lua_Debug;

    static std::int32_t lua_getstack(lua_State* state, std::int32_t level, lua_Debug* ar);
    static std::int32_t lua_getinfo(lua_State* state, const char* what, lua_Debug* ar);

    static std::int32_t luaL_loadbuffer(lua_State* state, const void* bytes, std::size_t size, const char* name);
    static std::int32_t luaL_loadbuffer(lua_State* state, const void* bytes, std::int32_t size, const char* name);

    // Pushes exactly `size` bytes (NUL bytes included); a null pointer with size 0 pushes
    // the empty string.
    static void lua_pushlstring(lua_State* state, const void* bytes, std::size_t size);
    static void lua_pushlstring(lua_State* state, const void* bytes, std::int32_t size);

    // The bytes and length of the string at index; nullptr (and length 0) when the value
    // is neither a string nor a number (a number is converted in place by Lua).
    static const std::uint8_t* lua_tolstring(lua_State* state, std::int32_t index, std::size_t& length);
    static const std::uint8_t* lua_tolstring(lua_State* state, std::int32_t index, std::int32_t& length);

    static const void* lua_topointer(lua_State* state, std::int32_t index);
    static void* lua_touserdata(lua_State* state, std::int32_t index);
};
