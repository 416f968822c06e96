/*
 * Answers loads from one entry per uri and turns to the asset manager only when the entry holds no
 * live object. Both load paths first try to adopt an object the manager already has. A synchronous
 * load then settles the entry as Done or Fail before returning, while an unfinished asynchronous
 * one is handed to the pool manager, which settles it later. InitPool has to come first, since it
 * sets both the type that loads ask for and the registry that pending requests go to.
 */
#include "assets/AssetPool.h"

#include <algorithm>

#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolManager.h"
#include "engine/Time.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

using Manager = Plumo::AssetBundleManager;

// The live engine object the asset manager already holds for the uri, or null.
engine::Object* Adoptable(std::string_view uri) { return Manager::GetAsset(uri).object(); }

}  // namespace

// --- Cache ------------------------------------------------------------------------------

bool AssetPool::Cache::Load() { return pool && pool->LoadCache(*this); }

bool AssetPool::Cache::LoadAsync() { return pool && pool->LoadCacheAsync(*this); }

void AssetPool::Cache::Clear() {
    // An Async entry is left alone because its pending request will still settle it, and a Fail
    // entry keeps refusing its uri.
    if (mIsState != CacheState::Done) return;
    mIsState = CacheState::None;
    mAsset.Reset();
}

void AssetPool::Cache::SetDone(engine::Object* object, bool stamp) {
    mAsset.Set(Plumo::AssetObject(object));
    mIsState = CacheState::Done;
    if (stamp) tick = engine::Time::SystemTickCount();
}

void AssetPool::Cache::SetFail() {
    mAsset.Reset();
    mIsState = CacheState::Fail;
}

void AssetPool::Cache::Forget() {
    mAsset.Reset();
    mIsState = CacheState::None;
}

// --- AssetPool --------------------------------------------------------------------------

AssetPool::AssetPool() {
    mCacheDic.reserve(kInitialCapacity);
    mCacheList.reserve(kInitialCapacity);
}

AssetPool::~AssetPool() {
    // Null once the manager has shut down or if none was found, and then neither it nor the
    // container is touched. Otherwise unregistering drops the pending requests that point at this
    // pool's entries while those entries still exist.
    if (mRegistry) {
        mRegistry->Unregister(this);
        if (engine::SceneObject* parent = mPoolParent.Get()) engine::SceneObject::DestroyDetached(parent);
    }
}

AssetPoolManager* AssetPool::mOwnerMgr() { return AssetPoolManager::mInstance(); }

std::string AssetPool::ElementTypeName(const std::type_info& type) {
    std::string name = engine::DemangledName(type);
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void AssetPool::InitPool(const std::type_info& elemType) {
    mAssetType = &elemType;
    mPoolName = ElementTypeName(elemType);
    AssetPoolManager* manager = mOwnerMgr();
    if (!manager) {
        FWDebugUtil::LogError("[AssetPool] no pool manager for the pool {0}", mPoolName);
        return;
    }
    // Set before MakeContainer, which takes the parent object from it and would otherwise make
    // nothing.
    mRegistry = manager;
    MakeContainer();
    manager->Register(this);
}

void AssetPool::MakeContainer() {
    if (AssetPoolManager* manager = mRegistry)
        mPoolParent = engine::Ref<engine::SceneObject>(engine::SceneObject::Create(mPoolName, &manager->sceneObject()));
}

AssetPool::Cache* AssetPool::Find(std::string_view uri) const {
    const auto found = mCacheDic.find(uri);
    return found == mCacheDic.end() ? nullptr : found->second.get();
}

AssetPool::Cache& AssetPool::GetCache(std::string_view uri) {
    if (Cache* cache = Find(uri)) return *cache;
    auto owned = std::make_unique<Cache>();
    Cache* cache = owned.get();
    cache->pool = this;
    cache->fileUri = std::string(uri);
    mCacheList.push_back(cache);
    // The dictionary owns the entry through a unique_ptr, so growth of the table doesn't move it
    // and the pointers in mCacheList and with callers stay valid.
    mCacheDic.emplace(cache->fileUri, std::move(owned));
    return *cache;
}

AssetPool::Cache* AssetPool::Load(std::string_view uri) {
    Cache& cache = GetCache(uri);
    return LoadCache(cache) ? &cache : nullptr;
}

AssetPool::Cache* AssetPool::LoadAsync(std::string_view uri) {
    Cache& cache = GetCache(uri);
    return LoadCacheAsync(cache) ? &cache : nullptr;
}

bool AssetPool::LoadCache(Cache& cache) {
    if (cache.IsFail()) return false;
    // Also true for a Done entry whose object has been destroyed, which is loaded afresh. An Async
    // entry isn't waited for: it is loaded here at once.
    if (!cache.asset()) {
        if (engine::Object* held = Adoptable(cache.fileUri)) {
            cache.SetDone(held, false);
        } else {
            engine::Object* loaded = Manager::Load(cache.fileUri, *mAssetType).object();
            if (!loaded) {
                cache.SetFail();
                FWDebugUtil::LogError("[AssetPool] failed load asset {0}", cache.fileUri);
                return false;
            }
            cache.SetDone(loaded, false);
        }
    }
    cache.tick = engine::Time::SystemTickCount();
    return true;
}

bool AssetPool::LoadCacheAsync(Cache& cache) {
    switch (cache.mIsState) {
        case CacheState::Fail:
            return false;
        case CacheState::Async:
            return true;
        case CacheState::Done:
            if (cache.asset()) {
                cache.tick = engine::Time::SystemTickCount();
                return true;
            }
            // Its object was destroyed outright: load it again.
            cache.Forget();
            break;
        case CacheState::None:
            break;
    }
    if (engine::Object* held = Adoptable(cache.fileUri)) {
        cache.SetDone(held, false);
        return true;
    }
    Plumo::RequestHandle request = Manager::LoadAsync(cache.fileUri, *mAssetType);
    if (!request) request = Manager::LoadAsync(cache.fileUri, *mAssetType);
    if (!request) return false;
    if (request.IsDone()) {
        // Read now; the handle releases the request on return.
        if (engine::Object* loaded = request->asset()) {
            cache.SetDone(loaded, true);
            return true;
        }
        cache.SetFail();
        return false;
    }
    AssetPoolManager* manager = mRegistry;
    if (!manager) return false;
    manager->AddRequest(this, &cache, std::move(request));
    // Marked only after the record is queued; an entry left Async without one would answer true to
    // later asynchronous calls with nothing left to finish it.
    cache.mIsState = CacheState::Async;
    return true;
}

void AssetPool::Clear() {
    for (auto& [uri, cache] : mCacheDic) cache->Clear();
}

void AssetPool::Mgr_Reset() {
    mCacheList.clear();
    if (engine::SceneObject* parent = mPoolParent.Get()) engine::Object::DestroyImmediate(parent);
    mPoolParent = nullptr;
    MakeContainer();
}

// A slice stops at its first change, so it lets go of at most one entry. With 50 fresh entries the
// calls return 21, then 42, then -1 on reaching position 50.
std::int32_t AssetPool::Mgr_CheckIdle(std::int32_t index) {
    if (mCacheList.empty()) return -1;
    const std::int32_t now = engine::Time::SystemTickCount();
    for (std::int32_t i = index; i < index + kSliceEntries; ++i) {
        if (i < 0 || static_cast<std::size_t>(i) >= mCacheList.size()) return -1;
        Cache* cache = mCacheList[static_cast<std::size_t>(i)];
        // With the default life of 120000 ms, an entry last used exactly 120000 ms ago stays and
        // one at 120001 goes.
        if (cache->IsDone() && engine::Time::TickElapsed(now, cache->tick) > mAssetLife) {
            cache->Clear();
            return i + 1;
        }
        if (cache->IsFail()) {
            // The next entry moves into position i, so the scan resumes there rather than at i +
            // 1.
            mCacheList.erase(mCacheList.begin() + i);
            return i;
        }
    }
    return index + kSliceEntries;
}
