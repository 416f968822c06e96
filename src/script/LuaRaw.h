// The two hooks through which the script runtime's own native functions use the binding
// layer: their registration goes through the single native entry, and their program errors
// become script errors with a fixed text form.
#pragma once

#include <exception>
#include <string_view>

#include "platform/ScriptLua.h"

class LuaRaw {
public:
    // Raises on `state` the script error "<name> : exception \n<the error's full text>"
    // (Lua puts the calling script's position in front; the text is handed over as data,
    // so a percent sign stays as written). Does not return.
    [[noreturn]] static void Error(std::string_view name, lua_State* state, const std::exception& error);

    // On the current state (LuaToAddonMgr::m_L): the closure of the single native entry
    // for fn recorded under name. On any other state: fn itself as a plain native function
    // (no state switch, no error conversion).
    static void PushFunction(lua_State* state, std::string_view name, lua_CFunction fn);

    // PushFunction, then takes the pushed function into the registry; the reference.
    static int CacheFunction(lua_State* state, std::string_view name, lua_CFunction fn);
};
