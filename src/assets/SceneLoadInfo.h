// One scene switch: the inner routine that ends the current scene, reads the new scene's
// lists, loads its templates (and the assets scripts asked to preload) and builds the
// scene under the root objects "GUI" and "GameNode", in four steps with progress bands:
//
//   "UnloadCallback"      0    .. 0.01  (only when a scene exists: "SCENE_UNLOAD")
//   "LoadConfigCallback"  .. 0.03
//   "LoadAssetCallback"   .. 0.9        (in proportion to the assets loaded)
//   "BuildSceneCallback"  .. 1          (0.935, 0.952, 0.974, 0.995, 1)
//
// A step is a routine of its own that the inner routine steps once a frame (StepLoop),
// waiting for whatever it yielded; a failure inside a step is logged and ends that step
// only. The name lists, the cache of loaded assets and the request queue are shared by
// all switches and emptied by Clear after each one (also when a new switch stops this
// one). The cache holds its assets strongly, so an unload of unused assets cannot take a
// template the build still needs.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/AssetObject.h"
#include "assets/Request.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class SceneLoadInfo {
public:
    // Asset name to loaded asset, held strongly.
    using AssetDictionary = std::unordered_map<std::string, Plumo::HeldObject>;

    // Requests of the asset step posted and not yet consumed, at most.
    static constexpr std::size_t kMaxRequestsInFlight = 40;

    engine::Ref<engine::SceneObject> mGoGuiNode;
    engine::Ref<engine::SceneObject> mGoSceneNode;
    // The transform of mGoSceneNode; null once it is gone.
    engine::Transform* mTransSceneNode() const {
        engine::SceneObject* node = mGoSceneNode.Get();
        return node ? &node->transform() : nullptr;
    }
    engine::Routine mStepRoutine;
    std::string mStepName;
    engine::Yield mStepWait;
    std::int32_t mStepTick = 0;
    bool mHasPreScene = false;
    float mStepProgress = 0.0f;
    float mPrevProgress = 0.0f;
    float mNextProgress = 0.0f;

    // Shared by all switches.
    static std::vector<std::string>& mCacheTemplateNames();
    static std::vector<std::string>& mGameNodeNames();
    static std::vector<std::string>& mGuiNames();
    static AssetDictionary& mCacheDic();
    static std::deque<Plumo::RequestHandle>& mRequestQueue();

    // The switch routine; `blackScreen` fades the screen to black first and back after.
    engine::Routine Load(bool blackScreen);

    // The cached asset of the name when it is a T, else null.
    template <class T>
    static T* GetAsset(std::string_view name) {
        const auto it = mCacheDic().find(std::string(name));
        return it == mCacheDic().end() ? nullptr : it->second.get().As<T>();
    }
    // A copy of the cached template of the name under `parent`, named like the template
    // when `copyName`; null when the name has no cached template.
    static engine::SceneObject* GetInst(std::string_view name, bool copyName, engine::SceneObject* parent = nullptr);
    // The preload cache: each name whose asset is cached and still exists.
    static AssetDictionary CheckAssets(const std::vector<std::string>& names);
    // Empties the cache and the name lists and releases every queued request.
    static void Clear();

    void StepStart(engine::Routine routine, std::string name, float nextProgress);
    // Steps the step routine once, keeping what it yielded in mStepWait; false once it has
    // ended (a failure is logged and ends it).
    bool StepLoop();
    void SetNextProgress(float v);
    void SetStepProgress(float v);
    void SetAssetProgress(std::int32_t loaded, std::int32_t total);
    // mPrevProgress + (mNextProgress - mPrevProgress) * mStepProgress, clamped to 0..1.
    float progress() const;

    // Milliseconds of GameAppBase::GetTickCount since `tick`, across a wrap of the counter.
    static std::uint32_t MsSince(std::int32_t tick);

private:
    engine::Routine RunStep(engine::Routine routine, std::string name, float nextProgress);
    engine::Routine UnloadCallback();
    engine::Routine LoadConfigCallback();
    engine::Routine LoadAssetCallback();
    engine::Routine BuildSceneCallback();
};
