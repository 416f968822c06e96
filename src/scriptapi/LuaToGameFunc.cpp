#include "scriptapi/LuaToGameFunc.h"

#include "script/LuaRgsHelper.h"

// Stand-in: the module's table, without functions yet.
void LuaToGameFunc::Register(lua_State* /*state*/) { LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Tarvel"); }
