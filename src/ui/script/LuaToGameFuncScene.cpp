// The Tarvel module's scene functions: LoadScene and the SceneLoad_* rows. They live with
// the UI because a scene switch sets the glue screen's configuration.
#include <cmath>
#include <string>

#include "assets/SceneLoad.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"
#include "ui/root/GlueScreen.h"

namespace {

// The bounds of a 64-bit integer as numbers: -2^63 is one, 2^63 is past the last.
constexpr lua_Number kInt64Low = -9223372036854775808.0;
constexpr lua_Number kInt64End = 9223372036854775808.0;

// An integer in the Lua sense: a finite number without a fractional part that a 64-bit
// integer holds (numeric texts do not count). Infinities, NaN and 2^63 and beyond are no
// integers; the range is checked before anything is converted.
bool IsInteger(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) return false;
    const lua_Number n = lua_tonumber(L, idx);
    if (!(n >= kInt64Low && n < kInt64End)) return false;  // NaN fails both
    return n == std::trunc(n);
}

}  // namespace

int LuaToGameFunc::LoadScene(lua_State* L) {
    const std::string nameId = LuaRgsHelper::Get<std::string>(1);
    const bool blackFill = LuaRgsHelper::Get<bool>(2);
    if (lua_gettop(L) >= 3 && IsInteger(L, 3)) GlueScreen::glue_conf_s = LuaRgsHelper::Get<std::int32_t>(3);
    SceneLoad::Load(nameId, blackFill);
    return 0;
}

int LuaToGameFunc::SceneLoad_GetProgress(lua_State* /*L*/) { return LuaRgsHelper::Put(SceneLoad::progress()); }

int LuaToGameFunc::SceneLoad_IsLoading(lua_State* /*L*/) { return LuaRgsHelper::Put(SceneLoad::IsLoading()); }

int LuaToGameFunc::SceneLoad_Preload(lua_State* /*L*/) {
    SceneLoad::Preload(LuaRgsHelper::Get<std::string>(1));
    return 0;
}

int LuaToGameFunc::SceneLoad_PreloadClear(lua_State* /*L*/) {
    SceneLoad::PreloadClear();
    return 0;
}
