/*
 * Lets foundation callbacks keep and run script functions by number. Ref stores a function in the
 * script registry, Call runs it by that number and Unref releases it; the install and remove
 * functions own the single object behind this.
 */
#include "script/LuaCallbackState.h"

#include <memory>
#include <stdexcept>

#include "script/LuaRgsHelper.h"

namespace {
std::unique_ptr<LuaCallbackState> gState;
}

bool LuaCallbackState::IsFunction(int index) const {
    return LuaToAddonMgr::m_L && lua_isfunction(LuaToAddonMgr::m_L, index);
}

int LuaCallbackState::Ref(int index) {
    lua_State* L = LuaToAddonMgr::m_L;
    // luaL_ref pops the value it stores, so a copy is pushed and the caller's stack stays
    // unchanged.
    lua_pushvalue(L, index);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaCallbackState::Unref(int ref) {
    if (LuaToAddonMgr::m_L && ref > 0) luaL_unref(LuaToAddonMgr::m_L, LUA_REGISTRYINDEX, ref);
}

void LuaCallbackState::Call(int ref, int cmdType, int cmd, int param, std::optional<std::string_view> data) {
    lua_State* L = LuaToAddonMgr::m_L;
    if (!L) return;
    std::int32_t top = LuaRgsHelper::PCallCreate(L, nullptr);
    lua_pop(L, 1);  // the nil of no handle: the function comes from the reference
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushinteger(L, cmdType);
    lua_pushinteger(L, cmd);
    lua_pushinteger(L, param);
    if (data)
        lua_pushlstring(L, data->data(), data->size());
    else
        lua_pushnil(L);
    LuaRgsHelper::PCall(L, top, 4);
}

void LuaCallbackState::RaiseError(const char* text) {
    luaL_error(LuaToAddonMgr::m_L, "%s", text);
    throw std::logic_error("luaL_error returned");  // not reached: luaL_error unwinds
}

void InstallCallbackState() {
    gState = std::make_unique<LuaCallbackState>();
    kv_callback2::SetMainState(gState.get());
}

void RemoveCallbackState() {
    // Unhooks before the object is freed, and only while it is still the installed one, so another
    // state set since stays in place.
    if (kv_callback2::MainState() == gState.get()) kv_callback2::SetMainState(nullptr);
    gState.reset();
}
