/*
 * Files a target under one of several holders, chosen by its kind and by the strength asked for,
 * and reads it back by trying the raw holders before the engine reference.
 */
#include "assets/AssetHandle.h"

namespace Plumo {

void AssetHandle::Allocate(const AssetObject& target, bool strong) {
    Free();
    mAllocated = true;
    mStrong = strong;
    if (const std::shared_ptr<RawAsset>& raw = target.raw()) {
        if (strong)
            mStrongRaw = raw;
        else
            mWeakRaw = raw;
        return;
    }
    engine::Object* object = target.object();
    // Set for strong handles as well, because Target reads engine objects only through this
    // reference; mStrongAsset just keeps the asset counted.
    mWeakObject = engine::Ref<engine::Object>(object);
    if (strong) {
        if (auto* asset = dynamic_cast<engine::Asset*>(object)) mStrongAsset = engine::StrongRef<engine::Asset>(asset);
    }
}

void AssetHandle::Free() {
    mAllocated = false;
    mStrong = false;
    mWeakObject = nullptr;
    mStrongAsset.Reset();
    mWeakRaw.reset();
    mStrongRaw.reset();
}

AssetObject AssetHandle::Target() const {
    if (!mAllocated) return nullptr;
    if (mStrongRaw) return AssetObject(mStrongRaw);
    if (std::shared_ptr<RawAsset> raw = mWeakRaw.lock()) return AssetObject(std::move(raw));
    return AssetObject(mWeakObject.Get());
}

}  // namespace Plumo
