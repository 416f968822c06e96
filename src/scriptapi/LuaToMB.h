// The script module Tarvel.MB (registration 7): the builds and reads of the script column
// tables (masterdata/LuaToMBModule.h), the metatables of the id column, the arrays and the
// multi-arrays, and LoadCheck, which the loading script polls until the master-data load
// is over.
#pragma once

#include "platform/ScriptLua.h"

namespace LuaToMB {

// Tarvel.MB.LoadCheck(): true once no master-data load runs; false while it runs (the
// loader then speeds the asset worker up for the waiting script).
int LoadCheck(lua_State* L);

// Opens "Tarvel.MB" and its three metatable modules, registers their functions and makes
// the shared empty array values; each step puts the stack top back.
void Register(lua_State* L);

// Hands the start-up load's "u"/"x" tables to the column-table builder.
void InstallStartupBuilder();

}  // namespace LuaToMB
