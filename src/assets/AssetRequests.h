// The request kinds of the asset manager and their spare pools.
//   RequestDone        done from the start: a loaded or failed record's answer;
//   RawAsset_Request   a raw package entry read on a load thread; its data is a
//                      RawAsset_Data that owns the library's buffer (disposing the request
//                      leaves the bytes to the raw asset);
//   Texture2D_Request  a raw texture entry read on a load thread; the texture is made on
//                      the main thread and the entry's buffer goes back at completion.
// The bundle and data request bases are in AssetBundleWorker.h.
//
// Each kind has a spare pool RequestCache<T> (initial capacity 20, no upper bound), so
// steady loading makes no new request objects. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "assets/Request.h"
#include "foundation/CacheList.h"

namespace Plumo {

template <class T>
class AssetBundleManager::RequestCache {
public:
    static inline CacheList<T> cache{20};
};

// A spare request of the kind (or a new one) with the record and a count of 1.
template <class T>
T* AssetBundleManager::GetRequest(const std::shared_ptr<Jux3AssetInfo>& info) {
    T* request = RequestCache<T>::cache.Get().release();
    request->mAssetInfo = info;
    request->RefCount = 1;
    return request;
}

template <class T>
void AssetBundleManager::PutRequest(T* request) {
    RequestCache<T>::cache.Put(std::unique_ptr<T>(request));
}

class AssetBundleManager::RequestDone : public Request {
public:
    // From the pool, with obj = object.
    static RequestDone* New(const std::shared_ptr<Jux3AssetInfo>& info, const AssetObject& object);

    HeldObject obj;

    bool IsDone() const override { return true; }
    engine::Object* asset() const override { return obj.get().object(); }
    AssetObject data() const override { return obj.get(); }
    void OnDispose() override;
};

class AssetBundleManager::RawAsset_Request : public AssetBundleWorker::DataRequest {
public:
    void OnMain() override;
    void OnDispose() override;
};

class AssetBundleManager::Texture2D_Request : public AssetBundleWorker::DataRequest {
public:
    void OnMain() override;
    void OnDispose() override;
};

}  // namespace Plumo
