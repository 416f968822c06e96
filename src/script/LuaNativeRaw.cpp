/*
 * Forwards byte buffers and sizes to the Lua library of the same names, evening out null pointers,
 * negative sizes and lengths over 32 bits on the way, so that callers holding signed 32-bit sizes
 * need no checks of their own.
 */
#include "script/LuaNativeRaw.h"

#include <limits>

std::int32_t LuaNativeRaw::lua_getstack(lua_State* state, std::int32_t level, lua_Debug* ar) {
    return ::lua_getstack(state, level, ar);
}

std::int32_t LuaNativeRaw::lua_getinfo(lua_State* state, const char* what, lua_Debug* ar) {
    return ::lua_getinfo(state, what, ar);
}

std::int32_t LuaNativeRaw::luaL_loadbuffer(lua_State* state, const void* bytes, std::size_t size, const char* name) {
    // An empty chunk may come with a null pointer; Lua then gets a valid pointer to read nothing
    // from.
    return ::luaL_loadbuffer(state, size == 0 ? "" : static_cast<const char*>(bytes), size, name);
}

std::int32_t LuaNativeRaw::luaL_loadbuffer(lua_State* state, const void* bytes, std::int32_t size, const char* name) {
    // A negative size counts as 0, since -1 cast straight to size_t would become the largest
    // possible length.
    return luaL_loadbuffer(state, bytes, static_cast<std::size_t>(size < 0 ? 0 : size), name);
}

void LuaNativeRaw::lua_pushlstring(lua_State* state, const void* bytes, std::size_t size) {
    // A null pointer pushes the empty string whatever size is given, so exactly one value is
    // pushed on either path.
    if (!bytes || size == 0)
        ::lua_pushlstring(state, "", 0);
    else
        ::lua_pushlstring(state, static_cast<const char*>(bytes), size);
}

void LuaNativeRaw::lua_pushlstring(lua_State* state, const void* bytes, std::int32_t size) {
    lua_pushlstring(state, bytes, static_cast<std::size_t>(size < 0 ? 0 : size));
}

const std::uint8_t* LuaNativeRaw::lua_tolstring(lua_State* state, std::int32_t index, std::size_t& length) {
    length = 0;
    const char* bytes = ::lua_tolstring(state, index, &length);
    if (!bytes) length = 0;
    return reinterpret_cast<const std::uint8_t*>(bytes);
}

const std::uint8_t* LuaNativeRaw::lua_tolstring(lua_State* state, std::int32_t index, std::int32_t& length) {
    std::size_t wide = 0;
    const std::uint8_t* bytes = lua_tolstring(state, index, wide);
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    // The length stops at 2147483647 instead of turning negative; the pointer still addresses the
    // whole string.
    length = static_cast<std::int32_t>(wide > kMax ? kMax : wide);
    return bytes;
}

const void* LuaNativeRaw::lua_topointer(lua_State* state, std::int32_t index) { return ::lua_topointer(state, index); }

void* LuaNativeRaw::lua_touserdata(lua_State* state, std::int32_t index) { return ::lua_touserdata(state, index); }
