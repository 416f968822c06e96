// Script access to the numbered global events: a script installs the handler of an event
// number, which program code later raises by number (LuaGlobalEvent).
//
//   Tarvel._Internal_InsertEvent(7, function(a, b) ... end)
//
// Registered as a function of the Tarvel module. Main thread only.
#pragma once

#include "platform/ScriptLua.h"

class LuaToNetwork {
public:
    LuaToNetwork() = delete;

    // (id: integer, handler: any value): keeps a registry reference to the handler under
    // the id, releasing the reference it replaces; no results.
    static int _Internal_InsertEvent(lua_State* L);
};
