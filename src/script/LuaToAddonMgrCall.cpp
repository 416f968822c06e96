// The program's protected call of prepared add-on calls, its traceback and the stack guard.
#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "script/LuaToAddonMgr.h"

namespace {
constexpr int kUndefinedStatus = -1;  // a failure that is no Lua error (see LuaRgsHelper::PCall)
constexpr int kTracebackFrames = 9;
}  // namespace

LuaToAddonMgr::GuardStack LuaToAddonMgr::MakeGuard() { return GuardStack(m_L ? lua_gettop(m_L) : 0); }

bool LuaToAddonMgr::CallFunction(std::int32_t arg, std::int32_t ret) {
    lua_State* L = m_L;
    if (!L) return false;
    int base = lua_gettop(L) - arg - 2;
    int status = 0;
    std::string exception;
    try {
        status = lua_pcall(L, arg, ret, base + 1);
    } catch (const std::exception& error) {
        status = kUndefinedStatus;
        exception = error.what();
    }
    if (status == kUndefinedStatus) {
        if (exception.empty()) exception = "Unknown Lua Error";
        std::string traceback = GetTraceback();
        lua_settop(L, base);
        FWDebugUtil::LogError("failed call lua function with exception : {0}\ntraceback :\n{1}", exception, traceback);
        return false;
    }
    if (status != 0) {
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "Unknown Lua Error";
        lua_settop(L, base);
        FWDebugUtil::LogError("failed call lua function : {0}", message);
        return false;
    }
    if (ret > 0)
        lua_remove(L, base + 1);
    else
        lua_settop(L, base);
    return true;
}

std::optional<std::string> LuaToAddonMgr::MakeTraceback(std::string& sb) {
    std::optional<std::string> first;
    lua_State* L = m_L;
    if (!L) return first;
    lua_Debug ar;
    int frames = 0;
    for (int level = 0; frames < kTracebackFrames && lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "nSl", &ar);
        if (ar.currentline < 1) continue;  // a native level
        if (frames > 0) sb += '\n';
        // "    {0}({1}) : {2} {3} {4}": source, line, name, how it was named, kind.
        sb += "    ";
        sb += ar.source ? ar.source : "";
        sb += '(' + std::to_string(ar.currentline) + ") : ";
        sb += ar.name ? ar.name : "";
        sb += ' ';
        sb += ar.namewhat ? ar.namewhat : "";
        sb += ' ';
        sb += ar.what ? ar.what : "";
        if (!first) first = ar.source ? ar.source : "";
        ++frames;
    }
    return first;
}

std::string LuaToAddonMgr::GetTraceback() {
    std::string sb;
    sb.reserve(1000);
    MakeTraceback(sb);
    return sb;
}
