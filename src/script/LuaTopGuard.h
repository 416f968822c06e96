// A saved stack top of the current state (LuaToAddonMgr::m_L): Dispose, or the end of the
// scope, sets it back once, also when an error unwinds through the scope. The registration
// scopes, the add-on call guard and the table handle's guard are such guards.
#pragma once

#include <cstdint>

class LuaTopGuard {
public:
    explicit LuaTopGuard(std::int32_t top) : mTop(top) {}
    LuaTopGuard(LuaTopGuard&& other) noexcept : mTop(other.mTop), mOpen(other.mOpen) { other.mOpen = false; }
    LuaTopGuard(const LuaTopGuard&) = delete;
    LuaTopGuard& operator=(const LuaTopGuard&) = delete;
    LuaTopGuard& operator=(LuaTopGuard&&) = delete;
    ~LuaTopGuard() { Dispose(); }
    void Dispose();

private:
    std::int32_t mTop;
    bool mOpen = true;
};
