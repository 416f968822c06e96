// A pool of instances of object templates, one cache per template name.
//
// Spawn hands out an instance of a named template under a parent, taking a recycled one
// when the cache has one; Recycle deactivates an instance and keeps it under the pool's
// section for the next spawn. The manager's idle sweep (CheckCacheIdle) destroys free
// instances idle for more than framesLifeItem milliseconds and drops templates that went
// without a new instance for more than framesLifeCache milliseconds (both against
// engine::Time::SystemTickCount, as wrapping 32-bit differences).
//
// Two forms besides the plain one, chosen by the derived pool:
//   - shared recycle (mIsSharedRecycle): instances live under root objects that stay and
//     are reused for other templates once their instance is freed;
//   - asynchronous (mIsAsync): templates load through asynchronous requests, and the
//     manager's CheckAsync routine makes the instances, a few per frame.
//
// Pools are made by TemplateManager::MakePool after TemplateManager::Init. Every spawn
// and every recycle bumps the use count of the instance's root, so engine::PooledRef
// handles taken before read none after.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Asset.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "foundation/StringMap.h"

namespace engine {
class SceneObject;
}

class TemplateManager;
class TemplatePool;

// One instance of a template.
class TemplateItem : public std::enable_shared_from_this<TemplateItem> {
public:
    class TemplatePool_Cache* cache = nullptr;  // none once the item is detached
    engine::Ref<engine::SceneObject> mRoot;      // parented, activated and deactivated
    engine::Ref<engine::SceneObject> mGo;        // the instance (mRoot itself in plain pools)
    bool bIsLoaded = false;                      // the item-load hook ran for this mGo
    std::int32_t Tick = 0;                       // tick count of the last recycling

    // Recycle of the item in its cache's pool.
    void GreenRecycle();
    // Takes the item out of its cache's free and spawned lists.
    void Remove();
};

using TemplateItemPtr = std::shared_ptr<TemplateItem>;

// One template of one pool.
class TemplatePool_Cache {
public:
    enum class CacheState : std::int32_t { None = 0, Fail = 1, Done = 2, Async = 3 };

    TemplatePool_Cache(TemplatePool* pool, std::string file, std::int32_t tick);
    ~TemplatePool_Cache();
    TemplatePool_Cache(const TemplatePool_Cache&) = delete;
    TemplatePool_Cache& operator=(const TemplatePool_Cache&) = delete;

    TemplatePool* pool;
    std::string file;   // the template's asset name
    std::int32_t tick;  // tick count of the last instantiation, or of creation
    CacheState state = CacheState::None;
    engine::StrongRef<engine::Template> asset;
    std::vector<TemplateItemPtr> freeObjects;     // recycled, ready for reuse
    std::vector<TemplateItemPtr> spawnedObjects;  // every live instance, free or handed out

    bool IsDone() const { return state == CacheState::Done; }
    bool IsFail() const { return state == CacheState::Fail; }
};

class TemplatePool {
public:
    using Cache = TemplatePool_Cache;
    using CacheState = TemplatePool_Cache::CacheState;
    using CachePtr = std::shared_ptr<Cache>;

    // Set by TemplateManager::Init before any pool is made.
    static inline TemplateManager* ownerMgr = nullptr;

    // A pool with its section, a scene object named `name` under the manager.
    explicit TemplatePool(std::string name);
    virtual ~TemplatePool();
    TemplatePool(const TemplatePool&) = delete;
    TemplatePool& operator=(const TemplatePool&) = delete;

    // An instance of the template under `parent` (none: the scene's top level), active;
    // none when the template does not load.
    TemplateItem* Spawn(std::string_view name, engine::SceneObject* parent);
    // Back to the free list, inactive, under the pool's section; nothing when it is there.
    void Recycle(const TemplateItemPtr& item);
    // Drops every loaded template and frees every free and shared item; handed-out
    // instances are left to their holders.
    void Clear();
    // Forgets every cache and makes the section anew (its old objects destroyed at once).
    virtual void RetrySection();

    // One step of the idle sweep from cache position `start`: at most one removal; the
    // position to go on at, or -1 when the pool is done.
    int CheckCacheIdle(int start);
    // Makes instances of `cache` for its items that have none, spending one of `budget`
    // each; the budget left (0: stop for this frame).
    int CheckCommit(Cache& cache, int budget);

    const std::string& templateTypeName() const { return mTemplateTypeName; }
    engine::SceneObject* poolSharedSection() const { return mPoolSharedSection.Get(); }
    const std::vector<CachePtr>& cacheList() const { return mCacheList; }
    Cache* FindCache(std::string_view name) const;
    std::size_t sharedObjectCount() const { return mSharedObjects.size(); }

    std::int32_t framesLifeItem = 30000;
    std::int32_t framesLifeCache = 180000;

protected:
    virtual void TemplatePool_OnSpawnItem(const TemplateItemPtr& /*item*/) {}
    virtual void TemplatePool_TemplateItemLoad(const TemplateItemPtr& /*item*/) {}
    virtual CachePtr OnCreateCache(std::string_view name);
    virtual void TemplatePool_TemplateItemFree(const TemplateItemPtr& /*item*/) {}

    bool mIsSharedRecycle = false;
    bool mIsAsync = false;

private:
    friend class TemplateItem;

    Cache* LoadCache(std::string_view name);
    bool LoadAsset(Cache& cache);
    TemplateItemPtr LoadItem(Cache& cache);
    void RequestCache(Cache& cache);
    TemplateItemPtr GetSharedItem(Cache& cache);
    void PutSharedItem(const TemplateItemPtr& item);
    bool InstantiateItem(TemplateItem& item, engine::SceneObject* parent);
    engine::SceneObject* InstantiateObject(const engine::Template& tpl, engine::SceneObject* parent);
    TemplateItemPtr OnCreateTemplateItem(Cache& cache);
    void RetryGameTemplateLoad(const TemplateItemPtr& item);
    void FreeItem(const TemplateItemPtr& item);
    void MakeSection();
    CachePtr Share(Cache& cache) const;

    StringMap<CachePtr> mCacheDict;  // case-sensitive
    std::vector<CachePtr> mCacheList;
    engine::Ref<engine::SceneObject> mPoolSharedSection;
    std::vector<TemplateItemPtr> mSharedObjects;
    std::string mTemplateTypeName;
};
