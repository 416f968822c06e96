#include "assets/SceneLoad.h"

#include "assets/AssetBundleManager.h"

bool SceneLoad::IsAssetUnsafe() { return mIsLoadScene || Plumo::AssetBundleManager::UnloadUnusedAssetsPosted(); }
