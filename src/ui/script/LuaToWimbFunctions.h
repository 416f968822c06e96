// The functions of the script module "Qvix", in registration order (LuaToWimb::Register in
// LuaToWimbModule.cpp registers them; ScreenSnapshot is ScreenSnapshot.h's). Each is a
// native function behind the binding layer's single entry.
//
// CreateFrame(name, template) answers the frame's self table (nil when no live frame
// results or its add-on gave it none) and, for a non-empty name, stores it as Qvix[name]
// (the global "Qvix" read raw, written only when it is a table). The template is a template
// asset (Tarvel.CacheAsset gives one). Only CreateFrame and DestroyFrame check the count.
//
// The frame stack (PushFrameStack, PopFrameStack): names, last in first out, room for 8 at
// start, never cleared; an empty name is not pushed.
//
// Points convert with the UI camera (M5UI2DParent::WimbCamera) through the root's
// transform; touches are the event camera's touch being delivered (the previous position:
// the position less this frame's movement). Without a camera or a delivery they give
// nothing (no value).
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/ScriptLua.h"

class LuaToWimbFunctions {
public:
    LuaToWimbFunctions() = delete;

    static constexpr std::size_t kFrameStackRoom = 8;

    static int CreateFrame(lua_State* L);
    static int DestroyFrame(lua_State* L);
    static int GetWimbParent(lua_State* L);
    static int SendWimbEvent(lua_State* L);
    static int PushFrameStack(lua_State* L);
    static int PopFrameStack(lua_State* L);
    static int WorldToScreenPoint(lua_State* L);
    static int ScreenToWorldPoint(lua_State* L);
    static int GetTouchPos(lua_State* L);
    static int GetLastTouchPos(lua_State* L);

    // The frame stack.
    static std::vector<std::string>& frameStack();

    // Argument `index` when it is a text (embedded zeros kept); empty for any other value.
    static std::string TextArg(lua_State* L, int index);
};
