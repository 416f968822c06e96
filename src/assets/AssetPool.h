// The asset pools: loaded assets kept by name (uri), so that the game can ask for the same
// texture, sound or clip again and again without going back to the asset manager, and can
// let each one go once nobody has used it for a while.
//
// A pool holds one entry (Cache) per uri, made on the first ask and never deleted. An entry
// remembers the loaded object, held strongly (an unload of unreferenced assets leaves it
// alone), the system tick count of its last use and its load state:
//   None   nothing held; the next use loads;
//   Fail   the load failed: the entry answers none from then on, without loading again;
//   Done   the object is held;
//   Async  an asynchronous request of the asset manager is pending; the pool manager's
//          per-frame completion walk (AssetPoolManager.h) finishes it.
//
// A synchronous load first adopts the object the asset manager already holds for the uri
// (AssetBundleManager::GetAsset), else loads it by uri and the pool's element type; only
// engine objects are kept (a raw asset counts as a failed load). An asynchronous load adopts
// the same way, else asks the asset manager for a request (a second time when the first ask
// gives none). A request that is done at once is read and released at once; otherwise the
// pool manager keeps it until it completes and then releases it. When even the second ask
// gives no request, the entry stays None and the call gives none, so a later call asks
// again.
//
// The pool manager walks every pool slowly (Mgr_CheckIdle): a Done entry idle for longer
// than mAssetLife milliseconds lets its asset go (None), and a Fail entry leaves the list
// (it stays in the dictionary, so its name keeps failing). Ages are wrapping 32-bit
// differences of engine::Time::SystemTickCount.
//
// Each pool registers itself with the pool manager when it is made (InitPool, called by the
// typed pool AssetPoolX<T>) and owns an empty container object under the manager's object,
// named after its element type ("Texture2D", "AudioClip", ...).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "assets/Request.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "foundation/StringMap.h"

class AssetPoolManager;

// The load state of an entry.
enum class CacheState : std::int32_t { None = 0, Fail = 1, Done = 2, Async = 3 };

class AssetPool {
public:
    // One entry: owned by its pool for the pool's life, shared by pointer with callers.
    class Cache {
    public:
        AssetPool* pool = nullptr;
        // The key.
        std::string fileUri;
        // The system tick count (ms) at the last use; 0 for a new entry.
        std::int32_t tick = 0;
        CacheState mIsState = CacheState::None;

        // The loaded engine object, or null.
        engine::Object* asset() const { return mAsset.get().object(); }
        template <class T>
        T* asset() const {
            return dynamic_cast<T*>(asset());
        }

        bool IsFail() const { return mIsState == CacheState::Fail; }
        bool IsDone() const { return mIsState == CacheState::Done; }
        bool IsAsync() const { return mIsState == CacheState::Async; }

        // Loads synchronously when nothing is held and stamps the use time; false for a
        // failed entry or a failed load.
        bool Load();
        // Starts or continues the asynchronous load (see AssetPool::LoadAsync).
        bool LoadAsync();
        // A Done entry becomes None and lets its asset go.
        void Clear();

        // The pool and its manager set the outcome of a load: Done with the object held
        // strongly (its use time stamped when `stamp`), or Fail without an object.
        void SetDone(engine::Object* object, bool stamp);
        void SetFail();
        // Back to None without an object, whatever the state was.
        void Forget();

    private:
        Plumo::HeldObject mAsset;
    };

    static constexpr std::int32_t kDefaultAssetLife = 120000;
    static constexpr std::size_t kInitialCapacity = 20;
    // Entries one idle slice looks at.
    static constexpr std::int32_t kSliceEntries = 21;

    // Uri -> entry, exact and case-sensitive.
    using CacheDictionary = StringMap<std::unique_ptr<Cache>>;

    AssetPool();
    virtual ~AssetPool();
    AssetPool(const AssetPool&) = delete;
    AssetPool& operator=(const AssetPool&) = delete;

    // The one pool manager; none before AssetPoolManager::Init.
    static AssetPoolManager* mOwnerMgr();

    // The element type's name, also the container object's name; empty before InitPool.
    std::string mPoolName;
    // The container object under the manager's object.
    engine::Ref<engine::SceneObject> mPoolParent;
    CacheDictionary mCacheDic;
    // Entries in creation order, walked by the idle scan.
    std::vector<Cache*> mCacheList;
    // Idle time (ms) after which a Done entry lets its asset go.
    std::int32_t mAssetLife = kDefaultAssetLife;
    // What loads ask the asset manager for.
    const std::type_info* mAssetType = &typeid(engine::Object);

    // The entry of the uri (made when missing), loaded synchronously; none when the load
    // failed ("[AssetPool] failed load asset {0}" is logged once, at the failure).
    Cache* Load(std::string_view uri);
    // The entry of the uri (made when missing) after starting or continuing its asynchronous
    // load; it may still be Async. None when it failed or no request could be had.
    Cache* LoadAsync(std::string_view uri);
    // Load, then the entry's asset when it is a T, else none.
    template <class T>
    T* LoadAsset(std::string_view uri) {
        Cache* cache = Load(uri);
        return cache ? cache->asset<T>() : nullptr;
    }
    // The entry of the uri, or none; makes nothing.
    Cache* Find(std::string_view uri) const;

    // Every Done entry becomes None and lets its asset go; entries stay.
    virtual void Clear();
    // Empties the list (the dictionary keeps its entries) and makes the container object
    // anew, at once.
    virtual void Mgr_Reset();

    // Records the element type and its name, makes the container object under the manager's
    // object and registers the pool. Logs an error and registers nothing when there is no
    // manager.
    void InitPool(const std::type_info& elemType);
    // One idle-scan slice from position `index`: the position to resume at, or -1 when the
    // pool is done.
    std::int32_t Mgr_CheckIdle(std::int32_t index);

    // The synchronous and asynchronous loads of one entry.
    bool LoadCache(Cache& cache);
    bool LoadCacheAsync(Cache& cache);

    // The last part of a type's name: "engine::Texture2D" -> "Texture2D".
    static std::string ElementTypeName(const std::type_info& type);

private:
    friend class AssetPoolManager;
    Cache& GetCache(std::string_view uri);
    void MakeContainer();

    // The manager the pool is registered with; cleared when the manager goes first.
    AssetPoolManager* mRegistry = nullptr;
};
