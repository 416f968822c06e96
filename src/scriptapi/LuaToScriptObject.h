// Script functions shared by several script classes (the scene-object class and the widget
// classes): they attach script callbacks to the widget toolkit's input events of an object
// and set a few widget properties. Each is a native function: the object (self) at stack
// position 1.
#pragma once

#include "platform/ScriptLua.h"

class LuaToScriptObject {
public:
    LuaToScriptObject() = delete;

    static int SetScript(lua_State* L);
    static int GetScript(lua_State* L);
    static int RemoveScript(lua_State* L);
    static int GetName(lua_State* L);
    static int SetDrawAlpha(lua_State* L);
    static int SetVisible(lua_State* L);
    static int MarkParentAsChanged(lua_State* L);
    static int SetBaseOnWidth(lua_State* L);
    static int SetBaseOnHeight(lua_State* L);
    static int SetWimbDrawDepth(lua_State* L);
};
