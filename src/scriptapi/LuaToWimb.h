// What the binding component needs of the script module "Qvix" (the UI frames' module):
// the release of a frame's entry when the frame goes. The rest of the module comes with the
// UI root.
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
};
