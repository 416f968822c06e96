// The owner of the template pools, on a scene object "TemplateManager", with its two
// frame-stepped routines:
//   - CheckIdle, the idle sweep: one pool at a time, at most one removal per frame; it
//     waits 30 s while there is no pool, and between pools 60 / (number of pools)
//     seconds, at least 1 and at most 10;
//   - CheckAsync, the completion of asynchronous template loads: each frame it makes at
//     most 1 instance while fewer than 10 loads wait, 2 below 20, 3 below 30, 4 below 40,
//     else 5.
// Both leave everything alone while SceneLoad::IsAssetUnsafe().
//
// Init makes the manager once, with the objects pool the game uses. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "assets/Request.h"
#include "assets/TemplatePool.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class TemplatePool_ObjectsPool;

class TemplateManager : public engine::Component {
public:
    // An asynchronous template load in progress.
    struct CacheRequest {
        TemplatePool* pool = nullptr;
        TemplatePool::CachePtr cache;
        Plumo::RequestHandle request;  // none when the template was loaded already
    };

    static inline TemplateManager* mInstance = nullptr;
    static inline TemplatePool_ObjectsPool* objectsPool = nullptr;

    // The objects pool while the manager lives, else none (the statics are reset when
    // the manager's object went without its OnDestroy, as with a torn-down scene).
    static TemplatePool_ObjectsPool* LiveObjectsPool();

    // Once: the manager's object, its routines and the objects pool.
    static void Init();
    // Clear of every pool, when the manager exists.
    static void Clear();
    // RetrySection of every pool, then both request lists emptied; when the manager exists.
    static void RetryTemplatePool();

    // A new pool owned by the manager; needs Init.
    template <class P, class... A>
    static P* MakePool(A&&... args) {
        if (!mInstance) return nullptr;
        auto pool = std::make_unique<P>(std::forward<A>(args)...);
        P* raw = pool.get();
        mInstance->pools.push_back(std::move(pool));
        return raw;
    }

    // Moves requests[position] to the spare list, its fields cleared (its request released).
    void RemoveRequest(std::size_t position);
    void PostRequest(CacheRequest request);

    // The routines' rules, apart for checking.
    static float IdleWaitSeconds(std::size_t poolCount);
    static int AsyncBudget(std::size_t waiting);

    // One frame of CheckAsync.
    void StepAsync();

    std::vector<std::unique_ptr<TemplatePool>> pools;
    std::vector<CacheRequest> requests;
    std::vector<CacheRequest> freeRequests;

protected:
    void OnDestroy() override;

private:
    static bool Alive();
    static inline engine::Ref<TemplateManager> sSelf;

    engine::Routine CheckIdle();
    engine::Routine CheckAsync();
};
