// The manager of the asset pools: a component on the scene object "AssetPoolManager" that
// owns the five pools of the game, finishes their asynchronous loads and walks them slowly
// in the background.
//
// The pools, made by Init in this order, each with a container object named after its
// element type: mTemplatePool ("Template"), mMatrlsPool ("Material"), mSoundsPool
// ("AudioClip"), mTexturesPool ("Texture2D", an AssetPool_Texture whose entries live
// 100000 ms) and mSpritesAnimPool ("AnimationClip", an AssetPool_SpriteAnim). The others'
// entries live 120000 ms. Further pools made while the manager exists register too and
// are walked after them.
//
// Every frame (Update) the completion walk finishes the pending requests that are done, in
// order: the request is released, and its entry becomes Done with the asset, or Fail when
// there is none. Then the clip pool's Tick runs.
//
// The idle scan (routine "CheckIdle") waits 30 s while no pool is registered, then visits
// the pools in order: one idle slice a frame (AssetPool::Mgr_CheckIdle: up to 21 entries,
// at most one expired) until the pool is done, then a wait of W = 60 / pools seconds,
// clamped to 1..10 s (10 s with the five pools). While assets are unsafe
// (SceneLoad::IsAssetUnsafe: a scene loads, or an unload of unused assets is posted) a
// visit runs no slice and goes straight to its wait. After the last pool the engine
// unloads unreferenced assets, and at the end of that frame the platform runs a full
// garbage collection (GameAppHooks, GameAppStep::CollectGarbage); then the scan starts
// again with the first pool. Entries hold their assets strongly, so that unload leaves
// them alone.
//
// The texture routine ("CheckTexture") waits 30 s while no pool is registered, then runs
// AssetPool_Texture::Tick at the end of every frame.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/AssetPool.h"
#include "assets/AssetPoolX.h"
#include "assets/Request.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class Template;
class Material;
class AudioClip;
}  // namespace engine

class AssetPool_Texture;
class AssetPool_SpriteAnim;

class AssetPoolManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "AssetPoolManager";
    static constexpr std::size_t kPoolsCapacity = 10;
    static constexpr std::size_t kRequestsCapacity = 20;
    // The scan's wait while no pool is registered, and the bounds of its wait between pools.
    static constexpr float kNoPoolWait = 30.0f;
    static constexpr float kScanPeriod = 60.0f;
    static constexpr float kMinPoolWait = 1.0f;
    static constexpr float kMaxPoolWait = 10.0f;

    // A pending asynchronous load of one entry. Cleared when it goes back to the spare list.
    class CacheRequest {
    public:
        AssetPool* pool = nullptr;
        AssetPool::Cache* cache = nullptr;
        Plumo::RequestHandle request;

        void Clear() {
            pool = nullptr;
            cache = nullptr;
            request.Release();
        }
    };

    AssetPoolManager();
    ~AssetPoolManager() override;

    // The one manager; none before Init and once its object is destroyed.
    static AssetPoolManager* mInstance();

    // The five pools; none before Init.
    static inline AssetPoolX<engine::Template>* mTemplatePool = nullptr;
    static inline AssetPoolX<engine::Material>* mMatrlsPool = nullptr;
    static inline AssetPoolX<engine::AudioClip>* mSoundsPool = nullptr;
    static inline AssetPool_Texture* mTexturesPool = nullptr;
    static inline AssetPool_SpriteAnim* mSpritesAnimPool = nullptr;

    // Every registered pool, in registration order.
    std::vector<AssetPool*> mPoolsList;
    // Pending loads, in the order they were asked for, and spare records.
    std::vector<std::unique_ptr<CacheRequest>> mRequestsList;
    std::vector<std::unique_ptr<CacheRequest>> mFreeRequests;

    // Makes the manager, its routines and its five pools once; later calls do nothing.
    static void Init();
    // Clear of the material, sound and texture pools (the template and clip pools keep
    // their entries).
    static void Clear();
    // Mgr_Reset of every registered pool in order, then the pending loads are dropped:
    // their requests released and their entries back to None, so a later use asks again.
    static void ResetPool();

    // The scan's wait after a pool, for that many registered pools.
    static float PoolWait(std::size_t pools);

    // A pool's pending load, kept until its request is done.
    void AddRequest(AssetPool* pool, AssetPool::Cache* cache, Plumo::RequestHandle request);
    // The completion walk (run every frame by Update).
    void CompleteRequests();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    friend class AssetPool;
    void Register(AssetPool* pool);
    void Unregister(AssetPool* pool);
    // Drops every pending load (their entries back to None).
    void DropRequests();
    // Lets the pools go: the five owned ones destroyed, others unregistered.
    void Shutdown();

    engine::Routine CheckIdle();
    engine::Routine CheckTexture();

    std::vector<std::unique_ptr<AssetPool>> mOwnedPools;
};
