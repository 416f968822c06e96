/*
 * Keeps instances of templates for reuse and moves each TemplateItem between being handed out,
 * free and destroyed. Spawn finds or loads the cache, then LoadItem takes a free item or makes
 * one. A recycled item stands in freeObjects and stays in spawnedObjects too, so taking it out for
 * good means leaving both lists. In the shared and asynchronous forms FreeItem strips an item to
 * its root and puts it in mSharedObjects, where any cache of the pool may take it. Asynchronous
 * items get their instance later, through RequestCache and CheckCommit.
 */
#include "assets/TemplatePool.h"

#include <algorithm>
#include <chrono>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/TemplateManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/UiPanel.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

std::int32_t Now() { return engine::Time::SystemTickCount(); }

// Alive and not on its way out.
engine::SceneObject* Live(const engine::Ref<engine::SceneObject>& ref) {
    engine::SceneObject* object = ref.Get();
    return object && !object->IsDestroyPending() ? object : nullptr;
}

void Erase(std::vector<TemplateItemPtr>& list, const TemplateItem* item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const TemplateItemPtr& p) { return p.get() == item; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

// --- TemplateItem -------------------------------------------------------------------------

void TemplateItem::GreenRecycle() {
    if (cache && cache->pool) cache->pool->Recycle(shared_from_this());
}

void TemplateItem::Remove() {
    if (!cache) return;
    // The lists may hold the last shares of this item; without this one an Erase could destroy it
    // while the method still runs.
    const TemplateItemPtr keep = shared_from_this();
    Erase(cache->freeObjects, this);
    Erase(cache->spawnedObjects, this);
}

// --- Cache --------------------------------------------------------------------------------

TemplatePool_Cache::TemplatePool_Cache(TemplatePool* owner, std::string name, std::int32_t now)
    : pool(owner), file(std::move(name)), tick(now) {
    freeObjects.reserve(10);
    spawnedObjects.reserve(10);
}

TemplatePool_Cache::~TemplatePool_Cache() {
    // Holders may keep an item longer than its cache; with cache null its later recycling does
    // nothing. A shared item may have moved to another cache, whose pointer must stay.
    for (const TemplateItemPtr& item : spawnedObjects)
        if (item->cache == this) item->cache = nullptr;
    for (const TemplateItemPtr& item : freeObjects)
        if (item->cache == this) item->cache = nullptr;
}

// --- TemplatePool -------------------------------------------------------------------------

TemplatePool::TemplatePool(std::string name) : mTemplateTypeName(std::move(name)) {
    mCacheDict.reserve(20);
    mCacheList.reserve(20);
    mSharedObjects.reserve(50);
    MakeSection();
    if (engine::SceneObject* section = mPoolSharedSection.Get()) section->AddComponent<engine::UiPanel>();
}

TemplatePool::~TemplatePool() = default;

void TemplatePool::MakeSection() {
    engine::SceneObject* owner = ownerMgr ? &ownerMgr->sceneObject() : nullptr;
    mPoolSharedSection = engine::SceneObject::Create(mTemplateTypeName, owner);
}

TemplatePool::Cache* TemplatePool::FindCache(std::string_view name) const {
    auto it = mCacheDict.find(name);
    return it == mCacheDict.end() ? nullptr : it->second.get();
}

// Turns a reference into a share, by name; the address test gives none for a cache that was
// forgotten and whose name now belongs to a newer one.
TemplatePool::CachePtr TemplatePool::Share(Cache& cache) const {
    auto it = mCacheDict.find(cache.file);
    return it != mCacheDict.end() && it->second.get() == &cache ? it->second : nullptr;
}

TemplateItem* TemplatePool::Spawn(std::string_view name, engine::SceneObject* parent) {
    Cache* cache = FindCache(name);
    if (!cache) cache = LoadCache(name);
    if (!cache || cache->IsFail()) return nullptr;
    TemplateItemPtr item = LoadItem(*cache);
    if (!item) return nullptr;
    engine::SceneObject* root = item->mRoot.Get();
    if (!root) return nullptr;
    root->SetParent(parent, false);
    root->SetActive(true);
    root->BumpUseCount();
    TemplatePool_OnSpawnItem(item);
    RetryGameTemplateLoad(item);
    return item.get();
}

TemplatePool::Cache* TemplatePool::LoadCache(std::string_view name) {
    CachePtr cache = OnCreateCache(name);
    if (!cache) return nullptr;
    // Registered before loading, because RequestCache gets its share through mCacheDict. A cache
    // that fails stays registered, so later spawns of that name give none without another load
    // until RetrySection.
    mCacheList.push_back(cache);
    mCacheDict[cache->file] = cache;
    if (mIsAsync)
        RequestCache(*cache);
    else
        LoadAsset(*cache);
    return cache.get();
}

TemplatePool::CachePtr TemplatePool::OnCreateCache(std::string_view name) {
    return std::make_shared<Cache>(this, std::string(name), Now());
}

bool TemplatePool::LoadAsset(Cache& cache) {
    cache.asset = engine::StrongRef<engine::Template>(Plumo::AssetBundleManager::Load<engine::Template>(cache.file));
    if (!cache.asset) {
        cache.state = CacheState::Fail;
        FWDebugUtil::LogError("[TemplatePool] failed load asset {0}", cache.file);
        return false;
    }
    cache.state = CacheState::Done;
    return true;
}

TemplateItemPtr TemplatePool::LoadItem(Cache& cache) {
    while (!cache.freeObjects.empty()) {
        // The last recycled goes out first, so the items at the front go on ageing for the idle
        // sweep.
        TemplateItemPtr item = cache.freeObjects.back();
        cache.freeObjects.pop_back();
        if (Live(item->mRoot) && Live(item->mGo)) return item;
        FWDebugUtil::LogWarning("TemplateItem, {0}", cache.file);
        Erase(cache.spawnedObjects, item.get());
        item->cache = nullptr;
    }
    if (mIsAsync) {
        // The item leaves here with a root but no mGo; CheckCommit fills it in once the template
        // is there.
        RequestCache(cache);
        return GetSharedItem(cache);
    }
    // The idle sweep or Clear may have dropped the template while the cache stayed, so it is
    // loaded again when needed.
    if (!cache.asset && !LoadAsset(cache)) return nullptr;
    if (mIsSharedRecycle) {
        TemplateItemPtr item = GetSharedItem(cache);
        if (!InstantiateItem(*item, item->mRoot.Get())) {
            PutSharedItem(item);
            return nullptr;
        }
        return item;
    }
    TemplateItemPtr item = OnCreateTemplateItem(cache);
    if (!InstantiateItem(*item, mPoolSharedSection.Get())) {
        Erase(cache.spawnedObjects, item.get());
        return nullptr;
    }
    item->mRoot = item->mGo;
    return item;
}

TemplateItemPtr TemplatePool::OnCreateTemplateItem(Cache& cache) {
    auto item = std::make_shared<TemplateItem>();
    item->cache = &cache;
    cache.spawnedObjects.push_back(item);
    return item;
}

bool TemplatePool::InstantiateItem(TemplateItem& item, engine::SceneObject* parent) {
    Cache* cache = item.cache;
    const engine::Template* tpl = cache ? cache->asset.Get() : nullptr;
    if (!tpl) return false;
    cache->tick = Now();
    engine::SceneObject* go = InstantiateObject(*tpl, parent);
    item.mGo = go;
    item.bIsLoaded = false;
    if (!go) return false;
    // The copy keeps the template's own local scale.
    go->transform().SetLocalPosition({0, 0, 0});
    go->transform().SetLocalRotation(engine::Quaternion());
    return true;
}

engine::SceneObject* TemplatePool::InstantiateObject(const engine::Template& tpl, engine::SceneObject* parent) {
    const auto start = std::chrono::steady_clock::now();
    engine::SceneObject* go = tpl.Instantiate(parent);
    if (Plumo::AssetBundleUri::mIsWarnEnable()) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // The cast drops the fraction: 10.9 ms counts as 10 and is not logged, 11 is.
        if (ms > 10) FWDebugUtil::Log("[Big Instantiate]{0}, {1}", static_cast<std::int64_t>(ms), tpl.name());
    }
    return go;
}

void TemplatePool::RetryGameTemplateLoad(const TemplateItemPtr& item) {
    if (item->bIsLoaded || !item->mGo) return;
    item->bIsLoaded = true;
    TemplatePool_TemplateItemLoad(item);
}

void TemplatePool::Recycle(const TemplateItemPtr& item) {
    Cache* cache = item->cache;
    if (!cache) return;
    // A second recycling must not list the item twice, or two spawns would get the same instance.
    if (std::find(cache->freeObjects.begin(), cache->freeObjects.end(), item) != cache->freeObjects.end()) return;
    item->Tick = Now();
    if (engine::SceneObject* root = item->mRoot.Get()) {
        root->SetActive(false);
        root->SetParent(mPoolSharedSection.Get(), false);
        root->BumpUseCount();
    }
    // One whose root is gone is listed as well; LoadItem drops it when it comes up.
    cache->freeObjects.push_back(item);
}

void TemplatePool::FreeItem(const TemplateItemPtr& item) {
    if (item->cache) Erase(item->cache->spawnedObjects, item.get());
    if (mIsAsync || mIsSharedRecycle) {
        PutSharedItem(item);
        return;
    }
    if (engine::SceneObject* root = item->mRoot.Get()) {
        item->cache = nullptr;
        item->mRoot = nullptr;
        item->mGo = nullptr;
        engine::SceneObject::DestroyDetached(root);
    }
}

void TemplatePool::PutSharedItem(const TemplateItemPtr& item) {
    engine::SceneObject* root = item->mRoot.Get();
    if (!root) return;
    engine::SceneObject* go = item->mGo.Get();
    item->mGo = nullptr;
    if (root == go) {
        engine::Object::DestroyImmediate(root);
        item->mRoot = nullptr;
        return;
    }
    // Both destructions are immediate: the loop below ends only because each one lowers
    // childCount.
    if (go) engine::Object::DestroyImmediate(go);
    while (root->childCount() > 0) engine::Object::DestroyImmediate(root->GetChild(root->childCount() - 1));
    root->SetName("shared");
    item->cache = nullptr;
    mSharedObjects.push_back(item);
    TemplatePool_TemplateItemFree(item);
}

// Either way the item ends up in the cache's spawnedObjects with a root and no mGo, the mark by
// which CheckCommit finds it.
TemplateItemPtr TemplatePool::GetSharedItem(Cache& cache) {
    if (mSharedObjects.empty()) {
        TemplateItemPtr item = OnCreateTemplateItem(cache);
        item->mRoot = engine::SceneObject::Create(cache.file, mPoolSharedSection.Get());
        return item;
    }
    TemplateItemPtr item = mSharedObjects.back();
    mSharedObjects.pop_back();
    item->cache = &cache;
    cache.spawnedObjects.push_back(item);
    return item;
}

void TemplatePool::RequestCache(Cache& cache) {
    // One request serves all waiting items of a cache: 10 spawns while it is Async add 10 items
    // and no second request.
    if (cache.state == CacheState::Async || !ownerMgr) return;
    TemplateManager::CacheRequest request;
    request.pool = this;
    request.cache = Share(cache);
    // With the template still held, the request goes without a load and StepAsync can commit it at
    // its next step.
    if (!cache.asset) request.request = Plumo::AssetBundleManager::LoadAsync(cache.file, typeid(engine::Template));
    ownerMgr->PostRequest(std::move(request));
    cache.state = CacheState::Async;
}

// With 5 items waiting and a budget of 3, one call makes 3 and returns 0; called again with 3, it
// makes 2 and returns 1.
int TemplatePool::CheckCommit(Cache& cache, int budget) {
    if (!cache.asset) {
        cache.state = CacheState::Fail;
        return budget;
    }
    // Instantiation can add or drop items through component callbacks: walk a copy.
    const std::vector<TemplateItemPtr> items = cache.spawnedObjects;
    for (const TemplateItemPtr& item : items) {
        // A callback may have filled, moved or detached an item of the copied list since it was
        // taken.
        if (item->mGo || item->cache != &cache) continue;
        InstantiateItem(*item, item->mRoot.Get());
        if (--budget <= 0) return 0;
    }
    return budget;
}

int TemplatePool::CheckCacheIdle(int start) {
    if (mCacheList.empty()) return -1;
    const std::int32_t now = Now();
    for (int i = std::max(start, 0); i < static_cast<int>(mCacheList.size()); ++i) {
        const CachePtr cache = mCacheList[i];
        // The limit itself still counts as in use: with the default, 180000 ms keeps the template
        // and 180001 drops it. A cache in state Async is passed over, so a load under way is not
        // disturbed.
        if (cache->IsDone() && engine::Time::TickElapsed(now, cache->tick) > framesLifeCache) {
            cache->state = CacheState::None;
            cache->asset = nullptr;
        }
        for (int j = static_cast<int>(cache->freeObjects.size()) - 1; j >= 0; --j) {
            const TemplateItemPtr item = cache->freeObjects[j];
            if (engine::Time::TickElapsed(now, item->Tick) <= framesLifeItem) continue;
            cache->freeObjects.erase(cache->freeObjects.begin() + j);
            FreeItem(item);
            // The same position, since this cache may hold more: with 3 expired items in cache 0,
            // three calls return 0 and a fourth goes on to the next cache.
            return i;
        }
    }
    return -1;
}

void TemplatePool::Clear() {
    for (int i = static_cast<int>(mCacheList.size()) - 1; i >= 0; --i) {
        const CachePtr cache = mCacheList[i];
        if (cache->IsDone()) {
            cache->state = CacheState::None;
            cache->asset = nullptr;
        }
        while (!cache->freeObjects.empty()) {
            const TemplateItemPtr item = cache->freeObjects.back();
            cache->freeObjects.pop_back();
            FreeItem(item);
        }
    }
    // After the caches, because FreeItem may just have added to mSharedObjects.
    for (int i = static_cast<int>(mSharedObjects.size()) - 1; i >= 0; --i) {
        if (engine::SceneObject* root = mSharedObjects[i]->mRoot.Get()) engine::SceneObject::DestroyDetached(root);
        mSharedObjects[i]->mRoot = nullptr;
    }
    mSharedObjects.clear();
}

void TemplatePool::RetrySection() {
    // Dropping the caches first detaches their items, unless a request still shares one, before
    // the section's objects are destroyed.
    mCacheDict.clear();
    mCacheList.clear();
    mSharedObjects.clear();
    if (engine::SceneObject* section = mPoolSharedSection.Get()) engine::Object::DestroyImmediate(section);
    MakeSection();
}
