/*
 * Formats exceptions as Lua errors and pushes or caches native functions, choosing the SafeCall
 * entry by comparing the given state with the current one.
 */
#include "script/LuaRaw.h"

#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaToAddonMgr.h"

void LuaRaw::Error(std::string_view name, lua_State* state, const std::exception& error) {
    std::string text = std::string(name) + " : exception \n" + FWDebugUtil::ExceptionText(error);
    luaL_error(state, "%s", text.c_str());
    throw std::logic_error("luaL_error returned");  // not reached: luaL_error unwinds
}

void LuaRaw::PushFunction(lua_State* state, std::string_view name, lua_CFunction fn) {
    if (state == LuaToAddonMgr::m_L)
        LuaRgsHelper::SafeCall::Push(name, fn);
    else
        lua_pushcfunction(state, fn);
}

int LuaRaw::CacheFunction(lua_State* state, std::string_view name, lua_CFunction fn) {
    // A push through SafeCall appends a new record even for a repeated name, so keeping the
    // reference avoids registering the function again.
    PushFunction(state, name, fn);
    return luaL_ref(state, LUA_REGISTRYINDEX);
}
