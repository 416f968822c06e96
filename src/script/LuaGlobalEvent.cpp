/*
 * Keeps one script handler per event id, as a registry reference. SetHandler stores or replaces
 * it, CheckFn puts it on the stack for the caller to run, and Unload releases them all.
 */
#include "script/LuaGlobalEvent.h"

std::unordered_map<std::int32_t, std::int32_t>& LuaGlobalEvent::m_luaHandlers() {
    static auto* const handlers = [] {
        auto* made = new std::unordered_map<std::int32_t, std::int32_t>();
        made->reserve(100);
        return made;
    }();
    return *handlers;
}

void LuaGlobalEvent::SetHandler(std::int32_t id, std::int32_t ref) {
    auto& handlers = m_luaHandlers();
    auto [it, inserted] = handlers.try_emplace(id, ref);
    if (inserted) return;
    // Setting the same reference again must not release it, or the table would keep a freed slot.
    if (LuaToAddonMgr::m_L && it->second > 0 && it->second != ref)
        luaL_unref(LuaToAddonMgr::m_L, LUA_REGISTRYINDEX, it->second);
    it->second = ref;
}

bool LuaGlobalEvent::CheckFn(std::int32_t id) {
    auto& handlers = m_luaHandlers();
    auto it = handlers.find(id);
    if (it == handlers.end()) return false;
    lua_State* L = LuaToAddonMgr::m_L;
    // The traceback goes below the function, where a protected call can use it; an unknown id
    // pushes nothing.
    LuaToAddonMgr::mBaseState->PushTraceback(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, it->second);
    return true;
}

void LuaGlobalEvent::Unload() {
    auto& handlers = m_luaHandlers();
    if (LuaToAddonMgr::m_L)
        for (const auto& [id, ref] : handlers)
            if (ref > 0) luaL_unref(LuaToAddonMgr::m_L, LUA_REGISTRYINDEX, ref);
    handlers = std::unordered_map<std::int32_t, std::int32_t>();
    handlers.reserve(100);
}
