#include "scriptapi/LuaToMB.h"

#include "masterdata/MBLoadAssistor.h"
#include "script/LuaRgsHelper.h"

namespace LuaToMB {

int LoadCheck(lua_State* L) {
    lua_pushboolean(L, Plumo::MBLoadAssistor::LoadCheck() ? 1 : 0);
    return 1;
}

void Register(lua_State* /*L*/) {
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Tarvel.MB");
    LuaRgsHelper::FunctionX("LoadCheck", &LoadCheck);
}

}  // namespace LuaToMB
