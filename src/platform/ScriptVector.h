// The vector value: how engine vectors cross between the program and scripts, in one form
// everywhere.
//
// A vector is a Lua table with the number fields "x", "y" and "z", carrying the runtime's
// vector metatable ("vorn.Vector3", whose __tostring writes "(x, y, z)"). The program
// pushes every vector this way (a 2D vector with z = 0) and reads any table as a vector:
// a missing or non-numeric field reads as 0, so a script may write {x = 1, y = 2}.
// Scripts never need a constructor, and a vector a script keeps is its own copy.
#pragma once

#include "engine/Math.h"
#include "platform/ScriptLua.h"

namespace vorn {

class ScriptVector {
public:
    static constexpr const char* kMetatable = "vorn.Vector3";

    static void Push(lua_State* L, engine::Vector3 v);
    static void Push(lua_State* L, engine::Vector2 v) { Push(L, engine::Vector3(v)); }
    // True for a table; the fields are read as above. Leaves the stack unchanged.
    static bool Is(lua_State* L, int index);
    // The vector of the table at index; (0, 0, 0) for any other value.
    static engine::Vector3 Get(lua_State* L, int index);

    // Registers the metatable (part of the runtime's start).
    static void Open(lua_State* L);
};

}  // namespace vorn
