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

    // Sets the field `name` of the global table "Qvix" to nil (raw, no metamethods); nothing
    // for an empty name, without a state, or when "Qvix" is not a table. The stack ends
    // where it was.
    static void Unref(lua_State* state, const std::string& name);

    // Registers the module table "Qvix" with its eleven functions (defined by the UI).
    static void Register(lua_State* state);
};
