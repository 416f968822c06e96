#include "scriptapi/LuaToScriptObject.h"

// Stand-in bodies until the functions are built.
int LuaToScriptObject::SetScript(lua_State*) { return 0; }
int LuaToScriptObject::GetScript(lua_State*) { return 0; }
int LuaToScriptObject::RemoveScript(lua_State*) { return 0; }
int LuaToScriptObject::GetName(lua_State*) { return 0; }
int LuaToScriptObject::SetDrawAlpha(lua_State*) { return 0; }
int LuaToScriptObject::SetVisible(lua_State*) { return 0; }
int LuaToScriptObject::MarkParentAsChanged(lua_State*) { return 0; }
int LuaToScriptObject::SetBaseOnWidth(lua_State*) { return 0; }
int LuaToScriptObject::SetBaseOnHeight(lua_State*) { return 0; }
int LuaToScriptObject::SetWimbDrawDepth(lua_State*) { return 0; }
