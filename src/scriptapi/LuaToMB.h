// The script module Tarvel.MB (registration 7). For now it holds LoadCheck, the one
// function start-up needs: the loading script polls it until the master-data load is over.
#pragma once

#include "platform/ScriptLua.h"

namespace LuaToMB {

// Tarvel.MB.LoadCheck(): true once no master-data load runs; false while it runs (the
// loader then speeds the asset worker up for the waiting script).
int LoadCheck(lua_State* L);

// Opens "Tarvel.MB" and registers its functions.
void Register(lua_State* L);

}  // namespace LuaToMB
