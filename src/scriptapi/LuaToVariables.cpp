#include "scriptapi/LuaToVariables.h"

// Stand-in bodies until the binding is built.
void LuaToVariables::Init() {}
void LuaToVariables::ForLua() {}
void LuaToVariables::CallOnLoadFunction() {}
void LuaToVariables::CallOnDataFunction() {}
void LuaToVariables::CallOnEvent(const std::string&, const std::vector<vorn::Var>&) {}
void LuaToVariables::OnDestroy() {}
