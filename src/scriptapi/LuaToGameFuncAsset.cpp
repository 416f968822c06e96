// The Tarvel module's asset functions.
#include "assets/AssetBundleManager.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"

int LuaToGameFunc::CacheAsset(lua_State* L) {
    const std::string name = LuaRgsHelper::Get<std::string>(1);
    const Plumo::AssetObject asset = Plumo::AssetBundleManager::Cache(name);
    if (engine::Object* object = asset.object())
        LuaToAddonMgr::PushObject(vorn::Var::FromEngine(object));
    else if (asset.raw())
        LuaToAddonMgr::PushObject(vorn::Var::FromShared(asset.raw()));
    else
        lua_pushnil(L);
    return 1;
}
