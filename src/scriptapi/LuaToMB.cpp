/*
 * Registers the script module Tarvel.MB and connects the column-table builder to the start-up
 * load. Register fills the function module first, then the three metatable modules through
 * RegisterKind, and makes the shared empty values last. InstallStartupBuilder is independent of it
 * and needs no Lua state, since it only hands callbacks to MBLoadAssistor.
 */
#include "scriptapi/LuaToMB.h"

#include <utility>

#include "masterdata/LuaToMBModule.h"
#include "masterdata/MBLoadAssistor.h"
#include "script/LuaRgsHelper.h"

namespace LuaToMB {

int LoadCheck(lua_State* L) {
    lua_pushboolean(L, Plumo::MBLoadAssistor::LoadCheck() ? 1 : 0);
    return 1;
}

namespace {

// The data of one metatable module: its name, its handlers, and the two variables that
// KeepMetatable is given for it.
struct Kind {
    const char* module;
    lua_CFunction index, count, tostring, next, pairs;
    const void** ptr;
    int* ref;
};

void RegisterKind(lua_State* L, const Kind& kind) {
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM(kind.module);
    KeepMetatable(L, *kind.ptr, *kind.ref);
    LuaRgsHelper::FunctionX("__index", kind.index);
    LuaRgsHelper::FunctionX("__len", kind.count);
    LuaRgsHelper::FunctionX("__tostring", kind.tostring);
    // Next stays on the stack and is taken by Pairs as its one upvalue. That leaves only Pairs
    // above the metatable, which is why index -3 below reaches the metatable past Pairs and its
    // copy, and -2 reaches it once the copy is gone.
    LuaRgsHelper::SafeCall::Push("Next", kind.next);
    LuaRgsHelper::SafeCall::Push("Pairs", kind.pairs, 1);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "__pairs");
    lua_setfield(L, -2, "__ipairs");
}

}  // namespace

void Register(lua_State* L) {
    {
        // The block ends this scope before the metatable modules are opened.
        LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Tarvel.MB");
        LuaRgsHelper::FunctionX("Load", &Load);
        LuaRgsHelper::FunctionX("LoadData", &LoadData);
        LuaRgsHelper::FunctionX("LoadCheck", &LoadCheck);
        LuaRgsHelper::FunctionX("Clear", &Clear);
        LuaRgsHelper::FunctionX("Index", &Index);
        LuaRgsHelper::FunctionX("GetCell", &GetCell);
        LuaRgsHelper::FunctionX("CopyLine", &CopyLine);
    }
    RegisterKind(L, {"Tarvel.MB.IdColumn", &IdColumn_Index, &IdColumn_Count, &IdColumn_tostring, &IdColumn_Next,
                     &IdColumn_Pairs, &IdColumnMetaPtr, &IdColumnMetaRef});
    RegisterKind(L, {"Tarvel.MB.Array", &MBArray_Index, &MBArray_Count, &MBArray_tostring, &MBArray_Next,
                     &MBArray_Pairs, &MBArrayMetaPtr, &MBArrayMetaRef});
    RegisterKind(L, {"Tarvel.MB.ArrayMulti", &MBArrayMulti_Index, &MBArrayMulti_Count, &MBArrayMulti_tostring,
                     &MBArrayMulti_Next, &MBArrayMulti_Pairs, &MBArrayMultiMetaPtr, &MBArrayMultiMetaRef});
    MakeEmptyValues(L);
}

void InstallStartupBuilder() {
    Plumo::MBLoadAssistor::SetLuaTableBuilder(
        {&StartupBegin,
         [](lua_State* L, Plumo::MBLoadAssistor::TableInfo& info) {
             // A table without a config is declined. Otherwise the builder takes over the file
             // list, and info.files is left empty.
             if (!info.config) return false;
             return StartupBuild(L, info.uri, *info.config, std::exchange(info.files, {}));
         },
         &StartupEnd});
}

}  // namespace LuaToMB
