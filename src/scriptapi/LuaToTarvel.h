// The script table Tarvel.CONST: two property handlers, accessors over the app's global
// settings and tuning values, and constants read once at registration (data path, platform,
// screen and device facts).
//
// A table T has properties when its metatable M maps a name to a pair {getter, setter} and
// has this module's __index and __newindex: reading T.name calls getter(T), writing calls
// setter(T, name, value), both as plain (unprotected) calls. A name M does not hold logs
// "bad Tarvel property name : {0}", a name that maps to anything but a pair logs "write to
// Tarvel constant : {0}" on writes and reads nil; nothing is stored in T.
//
// The farm's tuning values (CoinsInit, CoinsDaily, CoinsAds, dragForce) live above this
// folder: the program installs their accessors (SetTuningAccess). Without them the setters
// store nothing and GetDragForce gives 0.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/ScriptLua.h"

class LuaToTarvel {
public:
    LuaToTarvel() = delete;

    static constexpr std::string_view kModuleName = "Tarvel.CONST";
    static constexpr std::string_view kGameUseful = "Recording";
    // The number of functions Register adds (the constants follow them).
    static constexpr int kFunctionCount = 21;

    // Registers the table, its functions in order and then its constants; the stack ends
    // where it was, also when a step throws.
    static void Register(lua_State* state);

    // The tuning values by name; empty functions remove them.
    using TuningGet = std::function<std::int32_t(std::string_view name)>;
    using TuningSet = std::function<void(std::string_view name, std::int32_t value)>;
    static void SetTuningAccess(TuningGet get, TuningSet set);

    static int __index(lua_State* L);
    static int __newindex(lua_State* L);
    static int GetNoADS(lua_State* L);
    static int SetNoADS(lua_State* L);
    static int GetIsEEA(lua_State* L);
    static int GetIsEditor(lua_State* L);
    static int GetTestADS(lua_State* L);
    static int SetTestADS(lua_State* L);
    static int SetFPS(lua_State* L);
    static int GetFPS(lua_State* L);
    static int SetL10nName(lua_State* L);
    static int GetOptIP(lua_State* L);
    static int SetOptIP(lua_State* L);
    static int GetSwitchMusic(lua_State* L);
    static int SetSwitchMusic(lua_State* L);
    static int SetGoldInit(lua_State* L);
    static int SetGoldDaily(lua_State* L);
    static int SetGoldAds(lua_State* L);
    static int SetDragForce(lua_State* L);
    static int GetDragForce(lua_State* L);
    static int GetPrivacyUrl(lua_State* L);
};
