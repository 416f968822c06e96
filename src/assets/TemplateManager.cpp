/*
 * Owns the pools through one component and works on them from two coroutines; the statics
 * mInstance, objectsPool and TemplatePool::ownerMgr are how other code reaches them. Init has to
 * come before MakePool, which gives none without mInstance. A pool posts a CacheRequest; StepAsync
 * moves the loaded template from it into the cache, lets CheckCommit make the waiting instances
 * and then retires the request. CheckIdle meanwhile takes the pools in turn and steps
 * CheckCacheIdle.
 */
#include "assets/TemplateManager.h"

#include <algorithm>

#include "assets/SceneLoad.h"
#include "assets/TemplateDestroyer.h"
#include "assets/TemplatePool_ObjectsPool.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

bool TemplateManager::Alive() {
    // sSelf reads none once the component is gone, while mInstance would still hold the old
    // address; it is only compared here, not followed. Resetting the statics lets Init build a new
    // manager.
    if (mInstance && sSelf.Get() == mInstance) return true;
    mInstance = nullptr;
    objectsPool = nullptr;
    TemplatePool::ownerMgr = nullptr;
    return false;
}

TemplatePool_ObjectsPool* TemplateManager::LiveObjectsPool() { return Alive() ? objectsPool : nullptr; }

void TemplateManager::Init() {
    if (Alive()) return;
    TemplateDestroyer::Register();
    engine::SceneObject* object = engine::SceneObject::Create("TemplateManager");
    auto* manager = object->AddComponent<TemplateManager>();
    manager->pools.reserve(10);
    manager->requests.reserve(20);
    manager->freeRequests.reserve(20);
    mInstance = manager;
    sSelf = manager;
    TemplatePool::ownerMgr = manager;
    manager->StartRoutine(manager->CheckIdle(), "CheckIdle");
    manager->StartRoutine(manager->CheckAsync(), "CheckAsync");
    // The pool comes last: MakePool needs mInstance, and the pool's constructor puts its section
    // under ownerMgr.
    objectsPool = MakePool<TemplatePool_ObjectsPool>();
}

void TemplateManager::Clear() {
    if (!Alive()) return;
    for (const auto& pool : mInstance->pools) pool->Clear();
}

void TemplateManager::RetryTemplatePool() {
    if (!Alive()) return;
    for (const auto& pool : mInstance->pools) pool->RetrySection();
    // A request shares its cache, so one left here would keep a forgotten cache alive and have
    // StepAsync make instances for it.
    mInstance->requests.clear();
    mInstance->freeRequests.clear();
}

void TemplateManager::OnDestroy() {
    if (mInstance != this) return;
    requests.clear();
    freeRequests.clear();
    objectsPool = nullptr;
    pools.clear();
    mInstance = nullptr;
    TemplatePool::ownerMgr = nullptr;
}

void TemplateManager::RemoveRequest(std::size_t position) {
    if (position >= requests.size()) return;
    CacheRequest spare = std::move(requests[position]);
    requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(position));
    spare.pool = nullptr;
    spare.cache = nullptr;
    spare.request.Release();
    freeRequests.push_back(std::move(spare));
}

void TemplateManager::PostRequest(CacheRequest request) {
    if (!freeRequests.empty()) freeRequests.pop_back();  // the spare one is taken up
    requests.push_back(std::move(request));
}

float TemplateManager::IdleWaitSeconds(std::size_t poolCount) {
    if (poolCount == 0) return 30.0f;
    // 4 pools give 15, cut to 10 seconds; 12 give 5; 100 give 0.6, raised to 1.
    return std::clamp(60.0f / static_cast<float>(poolCount), 1.0f, 10.0f);
}

int TemplateManager::AsyncBudget(std::size_t waiting) {
    if (waiting < 10) return 1;
    if (waiting < 20) return 2;
    if (waiting < 30) return 3;
    if (waiting < 40) return 4;
    return 5;
}

void TemplateManager::StepAsync() {
    if (requests.empty()) return;
    int budget = AsyncBudget(requests.size());
    for (std::size_t i = 0; i < requests.size();) {
        CacheRequest& entry = requests[i];
        if (entry.request && !entry.request.IsDone()) {
            ++i;
            continue;
        }
        // Shared before RemoveRequest, which clears the entry and shifts the later ones down; the
        // cache is still written after that.
        const TemplatePool::CachePtr cache = entry.cache;
        TemplatePool* pool = entry.pool;
        if (entry.request) {
            // The cache holds the template from here; the request is let go.
            cache->asset = engine::StrongRef<engine::Template>(dynamic_cast<engine::Template*>(entry.request->asset()));
            entry.request.Release();
        }
        budget = pool->CheckCommit(*cache, budget);
        // Out of budget: the entry stays and goes on next frame. With budget 1 and one waiting
        // item, this frame makes it and gets 0 back; the next finds none missing and retires the
        // request.
        if (budget <= 0) return;
        RemoveRequest(i);
        cache->tick = engine::Time::SystemTickCount();
        if (!cache->IsFail()) cache->state = TemplatePool::CacheState::Done;
    }
}

engine::Routine TemplateManager::CheckAsync() {
    for (;;) {
        try {
            StepAsync();
        } catch (...) {
            // The frame's work ends here; the next frame goes on.
        }
        // co_await is not allowed in a handler; standing after it, the wait also follows a step
        // that threw.
        co_await engine::WaitForNextFrame{};
    }
}

engine::Routine TemplateManager::CheckIdle() {
    std::size_t next = 0;
    std::size_t counted = 0;
    float wait = 1.0f;
    for (;;) {
        if (pools.empty()) {
            co_await engine::WaitForSeconds{30.0f};
            continue;
        }
        if (next >= pools.size()) next = 0;
        TemplatePool* pool = pools[next].get();
        if (!SceneLoad::IsAssetUnsafe()) {
            int position = pool->CheckCacheIdle(0);
            while (position >= 0) {
                co_await engine::WaitForNextFrame{};
                if (SceneLoad::IsAssetUnsafe()) break;
                position = pool->CheckCacheIdle(position);
            }
        }
        if (counted != pools.size()) {
            counted = pools.size();
            wait = IdleWaitSeconds(counted);
        }
        co_await engine::WaitForSeconds{wait};
        ++next;
    }
}
