#include "assets/AssetPool_SpriteAnim.h"

bool AssetPool_SpriteAnim::Play(Kestrel::SpriteAnim* /*animator*/, std::string_view /*clipname*/, float /*speed*/) {
    return false;
}

void AssetPool_SpriteAnim::Tick() {}

void AssetPool_SpriteAnim::ResetTables() {}

void AssetPool_SpriteAnim::Mgr_Reset() {
    ResetTables();
    AssetPool::Mgr_Reset();
}
