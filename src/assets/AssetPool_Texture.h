// The texture pool: the asset pool of textures (entries live 100000 ms), with the hooks of
// its deferred unloading. Until that unloading exists, queueing a uri (Add) and the step
// the pool manager's texture routine runs at the end of every frame (Tick) do nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "assets/AssetPoolX.h"
#include "engine/Texture2D.h"

class AssetPool_Texture : public AssetPoolX<engine::Texture2D> {
public:
    static constexpr std::int32_t kTextureAssetLife = 100000;

    AssetPool_Texture() { mAssetLife = kTextureAssetLife; }

    // Queues a texture uri for unloading; nothing yet.
    void Add(std::string_view uri);
    // One unload step, at the end of every frame; nothing yet.
    void Tick();
};
