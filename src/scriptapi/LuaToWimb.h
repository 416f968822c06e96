// The script module "Qvix" (the UI frames' module). The binding component needs the
// release of a frame's entry when the frame goes (Unref, here); the registration and the
// module's functions belong to the UI (src/ui/script/LuaToWimbModule.cpp), which installs
// Register as the first registration of the runtime.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/ScriptLua.h"

class LuaToWimb {
public:
    LuaToWimb() = delete;

    // Sets the field `name` of the global table "Qvix" to nil (raw, no metamethods) while it
    // still holds the frame's own script table, the registry entry `selfRef`: a frame of the
    // same name made since keeps its entry. Nothing for an empty name, without a state, or
    // when "Qvix" is not a table. The stack ends where it was.
    static void Unref(lua_State* state, const std::string& name, int selfRef);

    // Registers the module table "Qvix" with its eleven functions (defined by the UI).
    static void Register(lua_State* state);
};
