// The script class "LuaCSFrame": a script's handle on a UI frame (LuaCSFrame). Self (stack
// position 1) is read as a frame, so the frame's scene object counts too; the count check
// comes before it. A wrong self raises "invalid arguments to method: Frame:" + the name
// (GetName, shared with other classes, keeps its own text).
//
// GetFrameStrata gives the strata's name, or the decimal text of a value without one (a
// new frame's slot holds 0: "0"). SetFrameStrata takes the six names only, in exact case.
// Show(depth) is BringToFront(depth or 0); IsShown is true when the frame is not in the
// background.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ScriptLua.h"

class LuaToFrame {
public:
    LuaToFrame() = delete;

    // Registers the class table with its fifteen functions.
    static void Register(lua_State* state);

    static int RegisterEvent(lua_State* L);
    static int UnregisterEvent(lua_State* L);
    static int GetFrameStrata(lua_State* L);
    static int SetFrameStrata(lua_State* L);
    static int SetFrameLevel(lua_State* L);
    static int GetFrameLevel(lua_State* L);
    static int Hide(lua_State* L);
    static int Show(lua_State* L);
    static int IsShown(lua_State* L);

    // The strata name of a value, or its decimal text.
    static std::string StrataName(std::int32_t value);
    // The value of one of the six names (exact case); nullopt for any other text.
    static std::optional<std::int32_t> StrataValue(std::string_view name);
};
