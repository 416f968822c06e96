// The Tarvel module: the game's main function library for scripts.
#pragma once

#include "platform/ScriptLua.h"

class LuaToGameFunc {
public:
    // Registers the module table "Tarvel" and its functions on the state.
    static void Register(lua_State* state);
};
