// The protected calls of the Tarvel module: PCall and Check.
#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"

int LuaToGameFunc::PCall(lua_State* L) {
    // Called without any argument there is nothing to call: nil stands in for fn, so the
    // call fails with Lua's own text instead of being given a negative argument count.
    if (lua_gettop(L) == 0) lua_pushnil(L);
    LuaToAddonMgr::mBaseState->PushTraceback(L);
    lua_insert(L, 1);
    int status = lua_pcall(L, lua_gettop(L) - 2, LUA_MULTRET, 1);
    if (status != 0) {
        const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : nullptr;
        FWDebugUtil::LogError("[PCall] failed : {0}", text ? std::string(text) : std::string());
    }
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

int LuaToGameFunc::Check(lua_State* L) {
    bool result = false;
    switch (lua_type(L, 1)) {
        case LUA_TNONE:
        case LUA_TNIL: result = false; break;
        case LUA_TBOOLEAN: result = lua_toboolean(L, 1) != 0; break;
        case LUA_TLIGHTUSERDATA: result = lua_touserdata(L, 1) != nullptr; break;
        case LUA_TNUMBER: result = lua_tonumber(L, 1) != 0; break;
        case LUA_TUSERDATA: result = !LuaToAddonMgr::Weak::GetObject(1).IsNone(); break;
        default: result = true; break;  // string, table, function, thread
    }
    lua_pushboolean(L, result);
    return 1;
}
