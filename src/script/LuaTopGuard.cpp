/*
 * Puts a saved Lua stack top back at most once, skipping it when there is no current state.
 */
#include "script/LuaTopGuard.h"

#include "script/LuaToAddonMgr.h"

void LuaTopGuard::Dispose() {
    if (!mOpen) return;
    mOpen = false;
    if (LuaToAddonMgr::m_L) lua_settop(LuaToAddonMgr::m_L, mTop);
}
