/*
 * Clears a frame's global script entry, comparing identities first so that a newer frame's entry
 * survives.
 */
#include "scriptapi/LuaToWimb.h"

void LuaToWimb::Unref(lua_State* state, const std::string& name, int selfRef) {
    if (!state || name.empty()) return;
    const int top = lua_gettop(state);
    lua_pushstring(state, "Qvix");
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (lua_istable(state, -1)) {
        lua_pushlstring(state, name.data(), name.size());
        lua_rawget(state, -2);
        lua_rawgeti(state, LUA_REGISTRYINDEX, selfRef);
        // A missing name and an unused reference both read nil, and nil equals nil, hence the
        // separate nil test.
        const bool own = !lua_isnil(state, -1) && lua_rawequal(state, -1, -2);
        lua_pop(state, 2);
        if (own) {
            lua_pushlstring(state, name.data(), name.size());
            lua_pushnil(state);
            lua_rawset(state, -3);
        }
    }
    lua_settop(state, top);
}
