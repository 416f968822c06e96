// The script module "numunit": the four unit-text styles of numunit for scripts.
//   local text, unit = numunit.ToShortUnit(value)
// Argument 1 is read as a number; the results are the number text and the unit text (empty
// when there is none).
#include "foundation/numunit.h"
#include "script/LuaRgsHelper.h"

namespace {

template <std::string (*Style)(double, std::string&)>
int UnitText(lua_State* /*state*/) {
    double value = LuaRgsHelper::Get<double>(1);
    std::string unit;
    std::string text = Style(value, unit);
    LuaRgsHelper::Put(text);
    LuaRgsHelper::Put(unit);
    return 2;
}

int FORLUA_ToShortUnit(lua_State* state) { return UnitText<&numunit::ToShortUnit>(state); }
int FORLUA_ToShortNoDecimalsUnit(lua_State* state) { return UnitText<&numunit::ToShortNoDecimalsUnit>(state); }
int FORLUA_ToLongUnit(lua_State* state) { return UnitText<&numunit::ToLongUnit>(state); }
int FORLUA_ToLongNoDecimalsUnit(lua_State* state) { return UnitText<&numunit::ToLongNoDecimalsUnit>(state); }

}  // namespace

void numunit::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM(libName);
    LuaRgsHelper::FunctionX("ToShortUnit", FORLUA_ToShortUnit);
    LuaRgsHelper::FunctionX("ToShortNoDecimalsUnit", FORLUA_ToShortNoDecimalsUnit);
    LuaRgsHelper::FunctionX("ToLongUnit", FORLUA_ToLongUnit);
    LuaRgsHelper::FunctionX("ToLongNoDecimalsUnit", FORLUA_ToLongNoDecimalsUnit);
}
