/*
 * Keeps a script value alive through a Lua registry reference and files that reference under an
 * event number.
 */
#include "scriptapi/LuaToNetwork.h"

#include <cstdint>

#include "script/LuaGlobalEvent.h"
#include "script/LuaRgsHelper.h"

int LuaToNetwork::_Internal_InsertEvent(lua_State* L) {
    std::int32_t id = LuaRgsHelper::Get<std::int32_t>(1);
    lua_pushvalue(L, 2);
    std::int32_t ref = luaL_ref(L, LUA_REGISTRYINDEX);
    LuaGlobalEvent::SetHandler(id, ref);
    return 0;
}
