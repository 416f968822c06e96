/*
 * Writes a vector as a new Lua table and reads one back field by field, so each crossing is a
 * copy. Open registers the metatable that Push attaches, so it has to run first for pushed vectors
 * to print through VectorToString. Reading accepts tables without it.
 */
#include "platform/ScriptVector.h"

#include <cstdio>

namespace vorn {

namespace {

float Field(lua_State* L, int table, const char* name) {
    lua_getfield(L, table, name);
    // Checking the type itself keeps out numeric strings, which lua_isnumber would accept: "3"
    // reads as 0.
    float value = lua_type(L, -1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(L, -1)) : 0.0f;
    lua_pop(L, 1);
    return value;
}

int VectorToString(lua_State* L) {
    engine::Vector3 v = ScriptVector::Get(L, 1);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    lua_pushstring(L, buffer);
    return 1;
}

}  // namespace

void ScriptVector::Push(lua_State* L, engine::Vector3 v) {
    lua_createtable(L, 0, 3);
    lua_pushnumber(L, v.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, v.y);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, v.z);
    lua_setfield(L, -2, "z");
    lua_getfield(L, LUA_REGISTRYINDEX, kMetatable);
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

bool ScriptVector::Is(lua_State* L, int index) { return lua_istable(L, index); }

engine::Vector3 ScriptVector::Get(lua_State* L, int index) {
    if (!lua_istable(L, index)) return {};
    // Field pushes onto the stack, which would shift a relative index, so it is made absolute
    // first: with 5 values on the stack, -1 becomes 5 - 1 + 1 = 5.
    int table = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
    return {Field(L, table, "x"), Field(L, table, "y"), Field(L, table, "z")};
}

void ScriptVector::Open(lua_State* L) {
    luaL_newmetatable(L, kMetatable);
    lua_pushcfunction(L, VectorToString);
    lua_setfield(L, -2, "__tostring");
    lua_pop(L, 1);
}

}  // namespace vorn
