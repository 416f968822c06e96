// The asset pools over opened demo content (bundles, templates, pools, sprites), made and put
// away around a test that spawns the demo's templates.
#pragma once

#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolManager.h"
#include "assets/AssetPoolSprite.h"
#include "assets/TemplateManager.h"
#include "engine/AssetBundle.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"

namespace testsupport {

inline void OpenDemoPools() {
    Plumo::AssetBundleManager::Init();
    TemplateManager::Init();
    AssetPoolManager::Init();
    AssetPoolSprite::Init();
}

// The pools and their objects gone, every bundle unloaded and no tween left running.
inline void CloseDemoPools() {
    if (AssetPoolSprite* sprites = AssetPoolSprite::mInstance) engine::Object::DestroyImmediate(&sprites->sceneObject());
    if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
    if (AssetPoolManager* pools = AssetPoolManager::mInstance()) engine::Object::DestroyImmediate(&pools->sceneObject());
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Tweens::Reset();
}

}  // namespace testsupport
