// The Tarvel module's localization, collector, time, start-up, timer and UI functions.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/GameApp.h"
#include "foundation/shell/UiEvents.h"
#include "foundation/TinyPerf.h"
#include "script/GlobalTimer.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LocalizationHooks.h"
#include "scriptapi/LuaToGameFunc.h"

// ---- localized texts and assets ----

int LuaToGameFunc::LoadLangFile(lua_State* L) {
    std::string name = LuaRgsHelper::Get<std::string>(1);
    int top = lua_gettop(L);
    // A load counts only if the hook reports success and leaves exactly one value above the
    // arguments: with one argument, top is 1 and the stack must now hold 2.
    if (LocalizationHooks::LoadText(L, name) && lua_gettop(L) == top + 1) return 1;
    // Drops whatever an unsuccessful load pushed, so no stray value stays on the stack; the script
    // gets no result.
    lua_settop(L, top);
    return 0;
}

int LuaToGameFunc::MakeLangAssetUri(lua_State* /*L*/) {
    return LuaRgsHelper::Put(LocalizationHooks::AssetUri(LuaRgsHelper::Get<std::string>(1)));
}

// ---- collector settings ----

int LuaToGameFunc::LuaGcSet(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    std::string name = LuaRgsHelper::Get<std::string>(1);
    std::int32_t value = LuaRgsHelper::Get<std::int32_t>(2);
    // Before the driver exists the value is answered as it would be stored, and kept
    // nowhere.
    DovaZur::GlobalTimer* timer = DovaZur::GlobalTimer::instance;
    // An unknown name matches no branch: nothing is stored and the value goes back unchanged.
    if (name == "trigger") {
        // The clamped value is both stored and answered, so the script learns what took effect: 50
        // becomes 100, and 20000 becomes 10000.
        value = std::clamp(value, 100, 10000);
        if (timer) timer->luaGCTrigger = value;
    } else if (name == "step") {
        value = std::clamp(value, 2, 4096);
        if (timer) timer->luaGCStep = value;
    } else if (name == "log") {
        // This setting is a switch: a non-zero value turns logging on, and the number is answered
        // as given, without a clamp.
        if (timer) timer->luaGCLogEnable = value != 0;
    }
    return LuaRgsHelper::Put(value);
}

// ---- time ----

int LuaToGameFunc::GetTickCount(lua_State* /*L*/) { return LuaRgsHelper::Put(GameApp::GetTickCount()); }

int LuaToGameFunc::GetUpdateTickCount(lua_State* /*L*/) {
    DovaZur::GlobalTimer* timer = DovaZur::GlobalTimer::instance;
    // Reads 0 as long as no driver exists, so a script cannot tell that state from a real tick of
    // 0.
    return LuaRgsHelper::Put<std::int32_t>(timer ? timer->tickUpdate : 0);
}

int LuaToGameFunc::GetPerfTick(lua_State* L) {
    // The scaled tick is pushed as a floating-point number, so it is not cut to 32 bits as the
    // integer tick functions are; floor drops the fraction.
    lua_pushnumber(L, std::floor(static_cast<double>(Plumo::TinyPerf::GetTick()) * Plumo::TinyPerf::cpu_factor));
    return 1;
}

// ---- start-up ----

int LuaToGameFunc::AppLoad_GetInstance(lua_State* /*L*/) {
    LuaToAddonMgr::PushObject(GameApp::GetSceneObject());
    return 1;
}

// ---- timers ----

int LuaToGameFunc::_Internal_CreateTimer(lua_State* L) {
    // A first argument that is no function raises a script error before the driver is looked up.
    if (!lua_isfunction(L, 1)) return luaL_error(L, "bad timer update function");
    DovaZur::GlobalTimer* timer = DovaZur::GlobalTimer::instance;
    if (!timer) throw std::runtime_error("Tarvel._Internal_CreateTimer : the script driver is not running");
    std::string name = LuaRgsHelper::Get<std::string>(2);
    auto kind = static_cast<DovaZur::GlobalTimer::TimerType>(LuaRgsHelper::Get<std::int32_t>(3));
    timer->CreateTimer(vorn::LuaFunction::FromStack(L, 1), std::move(name), kind);
    return 0;
}

// ---- UI ----

int LuaToGameFunc::FlushGold(lua_State* /*L*/) {
    UiEvents::CallOnEvent("ZANDOR_FLUSH_GOLD");
    return 0;
}
