/*
 * Drives the pools over time: each Update settles the entries whose pending loads have finished,
 * while one routine ages the pools and another ticks the texture pool at the end of frames. A
 * pending load is a record that points at its pool and entry without owning them, so records have
 * to leave mRequestsList before the pool they name is destroyed. Finished records move to
 * mFreeRequests and are reused by AddRequest. Init builds the manager and its five pools, and
 * Shutdown takes them down in an order that keeps pool destructors from calling back.
 */
#include "assets/AssetPoolManager.h"

#include <algorithm>

#include "foundation/shell/GameAppHooks.h"
#include "assets/AssetPool_SpriteAnim.h"
#include "assets/AssetPool_Texture.h"
#include "assets/SceneLoad.h"
#include "engine/AudioClip.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Template.h"

namespace {

// A weak reference, so mInstance turns null once the manager is destroyed and Init can build
// another.
engine::Ref<AssetPoolManager>& Instance() {
    static engine::Ref<AssetPoolManager> instance;
    return instance;
}

}  // namespace

AssetPoolManager::AssetPoolManager() {
    mPoolsList.reserve(kPoolsCapacity);
    mRequestsList.reserve(kRequestsCapacity);
    mFreeRequests.reserve(kRequestsCapacity);
}

AssetPoolManager::~AssetPoolManager() { Shutdown(); }

AssetPoolManager* AssetPoolManager::mInstance() { return Instance().Get(); }

void AssetPoolManager::Init() {
    if (mInstance()) return;
    engine::SceneObject* object = engine::SceneObject::Create(kObjectName);
    auto* manager = object->AddComponent<AssetPoolManager>();
    // Has to precede the pools below, which find the manager through mInstance when they register.
    Instance() = engine::Ref<AssetPoolManager>(manager);
    manager->StartRoutine(manager->CheckIdle(), "CheckIdle");
    manager->StartRoutine(manager->CheckTexture(), "CheckTexture");

    auto templates = std::make_unique<AssetPoolX<engine::Template>>();
    auto materials = std::make_unique<AssetPoolX<engine::Material>>();
    auto sounds = std::make_unique<AssetPoolX<engine::AudioClip>>();
    auto textures = std::make_unique<AssetPool_Texture>();
    auto clips = std::make_unique<AssetPool_SpriteAnim>();
    mTemplatePool = templates.get();
    mMatrlsPool = materials.get();
    mSoundsPool = sounds.get();
    mTexturesPool = textures.get();
    mSpritesAnimPool = clips.get();
    manager->mOwnedPools.push_back(std::move(templates));
    manager->mOwnedPools.push_back(std::move(materials));
    manager->mOwnedPools.push_back(std::move(sounds));
    manager->mOwnedPools.push_back(std::move(textures));
    manager->mOwnedPools.push_back(std::move(clips));
    AssetPool_Texture::InstallAtlasHooks();
}

void AssetPoolManager::Clear() {
    if (!mInstance()) return;
    if (mMatrlsPool) mMatrlsPool->Clear();
    if (mSoundsPool) mSoundsPool->Clear();
    if (mTexturesPool) mTexturesPool->Clear();
}

void AssetPoolManager::ResetPool() {
    AssetPoolManager* manager = mInstance();
    if (!manager) return;
    // A reset may make or drop pools: walk a copy.
    const std::vector<AssetPool*> pools = manager->mPoolsList;
    for (AssetPool* pool : pools) pool->Mgr_Reset();
    manager->DropRequests();
    manager->mFreeRequests.clear();
}

float AssetPoolManager::PoolWait(std::size_t pools) {
    // Guards the division below. More pools mean a shorter pause after each, so the pauses of a
    // round add up to about kScanPeriod unless a limit cuts in.
    if (pools == 0) return kMaxPoolWait;
    return std::clamp(kScanPeriod / static_cast<float>(pools), kMinPoolWait, kMaxPoolWait);
}

void AssetPoolManager::Register(AssetPool* pool) { mPoolsList.push_back(pool); }

void AssetPoolManager::Unregister(AssetPool* pool) {
    std::erase(mPoolsList, pool);
    // Its pending loads go with it.
    for (std::size_t i = 0; i < mRequestsList.size();) {
        if (mRequestsList[i]->pool == pool) {
            std::unique_ptr<CacheRequest> record = std::move(mRequestsList[i]);
            // Erasing brings the next record to index i, so i advances only when a record is kept.
            mRequestsList.erase(mRequestsList.begin() + static_cast<std::ptrdiff_t>(i));
            record->Clear();
            mFreeRequests.push_back(std::move(record));
        } else {
            ++i;
        }
    }
}

void AssetPoolManager::AddRequest(AssetPool* pool, AssetPool::Cache* cache, Plumo::RequestHandle request) {
    std::unique_ptr<CacheRequest> record;
    if (mFreeRequests.empty()) {
        record = std::make_unique<CacheRequest>();
    } else {
        record = std::move(mFreeRequests.back());
        mFreeRequests.pop_back();
    }
    record->pool = pool;
    record->cache = cache;
    record->request = std::move(request);
    mRequestsList.push_back(std::move(record));
}

void AssetPoolManager::CompleteRequests() {
    for (std::size_t i = 0; i < mRequestsList.size();) {
        CacheRequest& pending = *mRequestsList[i];
        if (!pending.request.IsDone()) {
            ++i;
            continue;
        }
        std::unique_ptr<CacheRequest> record = std::move(mRequestsList[i]);
        mRequestsList.erase(mRequestsList.begin() + static_cast<std::ptrdiff_t>(i));
        AssetPool::Cache* cache = record->cache;
        // The entry takes its own hold before the request is let go.
        if (engine::Object* asset = record->request->asset())
            cache->SetDone(asset, true);
        else
            cache->SetFail();
        record->Clear();
        mFreeRequests.push_back(std::move(record));
    }
    if (mSpritesAnimPool) mSpritesAnimPool->Tick();
}

void AssetPoolManager::DropRequests() {
    for (std::unique_ptr<CacheRequest>& record : mRequestsList) {
        // Without this the entry would stay Async with no record left to finish it, and
        // asynchronous loads would keep answering true. An entry that a synchronous load has
        // meanwhile made Done keeps its object.
        if (record->cache && record->cache->IsAsync()) record->cache->Forget();
        record->Clear();
    }
    mRequestsList.clear();
}

void AssetPoolManager::Update() { CompleteRequests(); }

void AssetPoolManager::OnDestroy() { Shutdown(); }

// Called from OnDestroy and from the destructor; a second call finds the lists already empty.
void AssetPoolManager::Shutdown() {
    DropRequests();
    mFreeRequests.clear();
    // Cleared before mOwnedPools is emptied, so the pools' destructors don't call Unregister on a
    // manager being torn down.
    for (AssetPool* pool : mPoolsList) pool->mRegistry = nullptr;
    mPoolsList.clear();
    // The shared pointers are cleared only if they belong to this manager, so a late shutdown
    // leaves a newer manager's pools in place. Testing one suffices because Init sets all five
    // together.
    if (mTemplatePool && std::any_of(mOwnedPools.begin(), mOwnedPools.end(),
                                     [](const auto& owned) { return owned.get() == mTemplatePool; })) {
        mTemplatePool = nullptr;
        mMatrlsPool = nullptr;
        mSoundsPool = nullptr;
        mTexturesPool = nullptr;
        mSpritesAnimPool = nullptr;
    }
    mOwnedPools.clear();
}

engine::Routine AssetPoolManager::CheckIdle() {
    while (mPoolsList.empty()) co_await engine::WaitForSeconds{kNoPoolWait};
    for (;;) {
        std::size_t waitPools = 0;
        float wait = kMaxPoolWait;
        // Walked by index, as pools may register or leave during the waits inside, which could
        // invalidate an iterator.
        for (std::size_t p = 0; p < mPoolsList.size(); ++p) {
            AssetPool* pool = mPoolsList[p];
            std::int32_t index = 0;
            // While IsAssetUnsafe holds, the rest of the pool is left until the next round;
            // otherwise one slice runs per frame.
            while (!SceneLoad::IsAssetUnsafe()) {
                index = pool->Mgr_CheckIdle(index);
                if (index < 0) break;
                co_await engine::WaitForNextFrame{};
                // The pool may have gone meanwhile.
                if (p >= mPoolsList.size() || mPoolsList[p] != pool) break;
            }
            if (mPoolsList.size() != waitPools) {
                waitPools = mPoolsList.size();
                wait = PoolWait(waitPools);
            }
            co_await engine::WaitForSeconds{wait};
        }
        // Comes after the round because the pools' strong holds are what would keep idle assets
        // loaded. The collection then waits for the end of the frame.
        engine::Resources::UnloadUnusedAssets();
        co_await engine::WaitForEndOfFrame{};
        GameAppHooks::Run(GameAppStep::CollectGarbage);
    }
}

engine::Routine AssetPoolManager::CheckTexture() {
    while (mPoolsList.empty()) co_await engine::WaitForSeconds{kNoPoolWait};
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        // Tested each frame, since Shutdown sets the pointer to null.
        if (mTexturesPool) mTexturesPool->Tick();
    }
}
