// The native functions of the script module Tarvel.MB over the column tables of
// LuaToMBColumns.h (registered by scriptapi/LuaToMB.cpp), and the builder through which the
// start-up load hands every "u"/"x" table to the scripts (_PreloadMB).
//
// Row objects are recognised by their size, their udata of -1 and a metatable that is
// none of the runtime's program-object metatables; any other 8-byte userdata (an object
// handle) is not a row.
//
// Main thread only, in the script runtime's main state.
#pragma once

#include <memory>

#include "masterdata/LuaToMBColumns.h"
#include "platform/ScriptLua.h"

namespace LuaToMB {

// The context of Load, from its first call until Clear.
inline std::unique_ptr<Context> mContext;

// Tarvel.MB
int Load(lua_State* L);
int LoadData(lua_State* L);
int Clear(lua_State* L);
int Index(lua_State* L);
int GetCell(lua_State* L);
int CopyLine(lua_State* L);

// Tarvel.MB.IdColumn
int IdColumn_Index(lua_State* L);
int IdColumn_Count(lua_State* L);
int IdColumn_tostring(lua_State* L);
int IdColumn_Next(lua_State* L);
int IdColumn_Pairs(lua_State* L);

// Tarvel.MB.Array
int MBArray_Index(lua_State* L);
int MBArray_Count(lua_State* L);
int MBArray_tostring(lua_State* L);
int MBArray_Next(lua_State* L);
int MBArray_Pairs(lua_State* L);

// Tarvel.MB.ArrayMulti
int MBArrayMulti_Index(lua_State* L);
int MBArrayMulti_Count(lua_State* L);
int MBArrayMulti_tostring(lua_State* L);
int MBArrayMulti_Next(lua_State* L);
int MBArrayMulti_Pairs(lua_State* L);

// The metatable on top (one of the three kinds): its identity and a registry reference.
void KeepMetatable(lua_State* L, const void*& ptr, int& ref);
// The shared empty values (Register, step 5); a context of an earlier state is dropped.
void MakeEmptyValues(lua_State* L);

// The row object at idx, or null.
const MBLuaLine* AsRow(lua_State* L, int idx);

// The start-up load: one context from the first table to the end of the load.
void StartupBegin(lua_State* L);
// Builds a table from its handed files; true with C, R, n on L's stack, otherwise the
// stack as it was. A Lua error inside the build (no memory) fails the table.
bool StartupBuild(lua_State* L, const std::string& uri, const RawConfig& cfg, RawTable::Files files);
void StartupEnd(lua_State* L);

}  // namespace LuaToMB
