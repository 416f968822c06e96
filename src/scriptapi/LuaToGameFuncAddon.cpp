// The Tarvel module's add-on functions: LoadModule, AddonLoadRetry, AddonLoadCallback and
// PCallLuaFile.
#include <stdexcept>

#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"

int LuaToGameFunc::LoadModule(lua_State*) { throw std::runtime_error("Tarvel.LoadModule : not available yet"); }
int LuaToGameFunc::AddonLoadRetry(lua_State*) { throw std::runtime_error("Tarvel.AddonLoadRetry : not available yet"); }
int LuaToGameFunc::AddonLoadCallback(lua_State*) { throw std::runtime_error("Tarvel.AddonLoadCallback : not available yet"); }
int LuaToGameFunc::PCallLuaFile(lua_State*) { throw std::runtime_error("Tarvel.PCallLuaFile : not available yet"); }
int LuaToGameFunc::_Internal_GetTimerQueue(lua_State*) { throw std::runtime_error("Tarvel._Internal_GetTimerQueue : not available yet"); }
