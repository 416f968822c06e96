/*
 * Forwards text loading and asset naming to replaceable hooks, with a fallback for each.
 */
#include "scriptapi/LocalizationHooks.h"

bool LocalizationHooks::LoadText(lua_State* L, const std::string& name) {
    // The call runs on a copy, so a hook may replace itself or call Reset while running.
    LoadLuaTextFile hook = loadLuaTextFile;
    return hook ? hook(L, name) : false;
}

std::string LocalizationHooks::AssetUri(const std::string& name) {
    MakeLangAssetUri hook = makeLangAssetUri;
    return hook ? hook(name) : name;
}

void LocalizationHooks::Reset() {
    loadLuaTextFile = nullptr;
    makeLangAssetUri = nullptr;
}
