/*
 * Connects scripts with the asset caches: LoadAsset resolves a name through SceneLoad and passes
 * the result to a script callback, while UnloadAsset looks the name up in the asset manager and
 * chooses the way to free it by how the asset was made.
 */
#include "scriptapi/LuaToLoadAsset.h"

#include <stdexcept>
#include <string>

#include "assets/AssetBundleManager.h"
#include "assets/Jux3AssetInfo.h"
#include "assets/SceneLoad.h"
#include "engine/Resources.h"
#include "script/LuaRgsHelper.h"

namespace {

using Manager = Plumo::AssetBundleManager;

bool FromPackagePixels(const Manager::Jux3AssetInfo& info) {
    return info.sourceType() == Manager::SourceType::Package &&
           info.mFileType == static_cast<std::uint8_t>(Manager::Jux3FileType::Texture2D);
}

}  // namespace

// The engine object is tried before the raw asset. Each branch pushes one value, nil included, so
// a caller can count on one new stack slot.
void LuaToLoadAsset::PushAsset(const Plumo::AssetObject& asset) {
    if (engine::Object* object = asset.object())
        LuaToAddonMgr::PushObject(vorn::Var::FromEngine(object));
    else if (asset.raw())
        LuaToAddonMgr::PushObject(vorn::Var::FromShared(asset.raw()));
    else
        LuaRgsHelper::PutNil();
}

int LuaToLoadAsset::LoadAsset(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING || !lua_isfunction(L, 2))
        LuaRgsHelper::RgsError(false, "invalid arguments to method: LoadAsset");
    const std::string file = LuaRgsHelper::Get<std::string>(1);
    const std::shared_ptr<vorn::LuaFunction> fn = vorn::LuaFunction::FromStack(L, 2);
    const Plumo::AssetObject asset = SceneLoad::GetPreloadAsset(file);
    if (!asset) return 0;
    PushAsset(asset);
    fn->PCall(L, 1);
    return 0;
}

int LuaToLoadAsset::UnloadAsset(lua_State* /*L*/) {
    const std::string file = LuaRgsHelper::Get<std::string>(1);
    if (file.empty()) return 0;
    engine::Object* object = Manager::GetAsset(file).object();
    if (!object) return 0;
    // Textures built from package pixels must be picked out before the general path below, because
    // they are destroyed instead of unloaded. Without an info record the object takes the general
    // path.
    const std::shared_ptr<Manager::Jux3AssetInfo> info = Manager::GetAssetInfo(file);
    if (info && FromPackagePixels(*info)) {
        Manager::DestroyAsset(object);
        return 0;
    }
    auto* asset = dynamic_cast<engine::Asset*>(object);
    if (!asset) throw std::invalid_argument("UnloadAsset : " + file + " is no asset, only assets can be unloaded");
    engine::Resources::UnloadAsset(asset);
    return 0;
}
