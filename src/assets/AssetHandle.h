// The handle through which an index record remembers its committed object: weak (the
// object may go at an unload of unreferenced assets) or strong (the object stays until the
// handle is freed).
//
// For an engine asset a strong handle is an engine::StrongRef (it counts as a reference);
// a scene object has no use count, so both strengths hold it weakly. A raw asset is held
// by a weak or a shared pointer. Main thread only: a strong handle changes an asset's use
// count.
#pragma once

#include <memory>

#include "assets/AssetObject.h"
#include "engine/Asset.h"

namespace Plumo {

class AssetHandle {
public:
    AssetHandle() = default;
    ~AssetHandle() { Free(); }
    AssetHandle(const AssetHandle&) = delete;
    AssetHandle& operator=(const AssetHandle&) = delete;

    // Replaces whatever the handle held.
    void Allocate(const AssetObject& target, bool strong);
    // Lets go of the target; the handle is no longer allocated.
    void Free();

    bool allocated() const { return mAllocated; }
    bool strong() const { return mStrong; }
    // The target while it is reachable (the engine object not yet destroyed); none once it
    // is gone or when the handle is not allocated.
    AssetObject Target() const;

private:
    bool mAllocated = false;
    bool mStrong = false;
    engine::Ref<engine::Object> mWeakObject;
    engine::StrongRef<engine::Asset> mStrongAsset;
    std::weak_ptr<RawAsset> mWeakRaw;
    std::shared_ptr<RawAsset> mStrongRaw;
};

}  // namespace Plumo
