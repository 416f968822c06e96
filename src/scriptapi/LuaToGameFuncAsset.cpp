// The Tarvel module's asset functions.
#include "assets/AssetBundleManager.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"
#include "scriptapi/LuaToLoadAsset.h"

int LuaToGameFunc::CacheAsset(lua_State* /*L*/) {
    const std::string name = LuaRgsHelper::Get<std::string>(1);
    // PushAsset leaves what Cache gave for the name on the Lua stack; the 1 counts that single
    // result.
    LuaToLoadAsset::PushAsset(Plumo::AssetBundleManager::Cache(name));
    return 1;
}
