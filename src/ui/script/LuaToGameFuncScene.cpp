// The Tarvel module's scene functions: LoadScene and the SceneLoad_* rows. They live with
// the UI because a scene switch sets the glue screen's configuration.
#include <string>

#include "assets/SceneLoad.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"
#include "ui/root/GlueScreen.h"

namespace {

// An integer in the Lua sense: a number without a fractional part (numeric texts do not
// count).
bool IsInteger(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) return false;
    const lua_Number n = lua_tonumber(L, idx);
    return n == static_cast<lua_Number>(static_cast<long long>(n));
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
