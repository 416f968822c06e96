/*
 * Carries out one switch as a chain of step routines, which Load drives by hand through StepStart
 * and StepLoop. File names from SceneDataTool become full asset names in the static lists, the
 * asset step turns these into cache entries through a queue of requests, and the build step
 * instantiates from the cache. The steps depend on this order and on nobody calling Clear between
 * them. Each step reports its own 0..1, which is mapped into its band of the overall progress.
 */
#include "assets/SceneLoadInfo.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/shell/GameAppBase.h"
#include "foundation/shell/GameGlobal.h"
#include "foundation/shell/UiEvents.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolManager.h"
#include "assets/RoutineTool.h"
#include "assets/SceneDataTool.h"
#include "assets/SceneLoad.h"
#include "assets/TemplateManager.h"
#include "engine/Template.h"
#include "foundation/TinyPerf.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

using Manager = Plumo::AssetBundleManager;

constexpr float kUnloadEnd = 0.01f;
constexpr float kConfigEnd = 0.03f;
constexpr float kAssetEnd = 0.9f;
constexpr float kBuildEnd = 1.0f;

void RunHook(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

// Holds the GUI names, then the scene names, then the preloaded ones, in loading order. The two
// lists below repeat the first two groups for the build.
std::vector<std::string>& SceneLoadInfo::mCacheTemplateNames() {
    static std::vector<std::string> names;
    return names;
}
std::vector<std::string>& SceneLoadInfo::mGameNodeNames() {
    static std::vector<std::string> names;
    return names;
}
std::vector<std::string>& SceneLoadInfo::mGuiNames() {
    static std::vector<std::string> names;
    return names;
}
SceneLoadInfo::AssetDictionary& SceneLoadInfo::mCacheDic() {
    static AssetDictionary dic = [] {
        AssetDictionary d;
        d.reserve(20);
        return d;
    }();
    return dic;
}
std::deque<Plumo::RequestHandle>& SceneLoadInfo::mRequestQueue() {
    static std::deque<Plumo::RequestHandle> queue;
    return queue;
}

engine::Routine SceneLoadInfo::Load(bool blackScreen) {
    // Shared with the fade's callback, which may outlive a stopped switch.
    auto faded = std::make_shared<bool>(false);
    if (blackScreen) {
        // The wait below does not look at the flag. It is tested before the fade back, so that
        // this starts only after the fade to black has reported its end.
        SceneLoad::StartAlphaFade(0.0f, 1.0f, 0.3f, 0.0f, [faded] { *faded = true; });
        co_await RoutineTool::waitForSeconds_0_5;
    }
    co_await RoutineTool::waitForEndOfFrame;
    co_await RoutineTool::WaitForUnloadUnusedAssets();

    if (SceneLoad::mScene0) {
        // Remembered here because the unload step sets mScene0 to null, while the asset step still
        // has to know whether there are leftovers to clear.
        mHasPreScene = true;
        StepStart(UnloadCallback(), "UnloadCallback", kUnloadEnd);
        while (StepLoop()) co_await std::move(mStepWait);
    }
    // Made current while still empty, so that a switch stopped in a later step leaves its objects
    // where the next one finds and ends them.
    SceneLoad::mScene0 = std::make_shared<Scene1>();

    StepStart(LoadConfigCallback(), "LoadConfigCallback", kConfigEnd);
    while (StepLoop()) co_await std::move(mStepWait);
    StepStart(LoadAssetCallback(), "LoadAssetCallback", kAssetEnd);
    while (StepLoop()) co_await std::move(mStepWait);
    StepStart(BuildSceneCallback(), "BuildSceneCallback", kBuildEnd);
    while (StepLoop()) co_await std::move(mStepWait);

    if (blackScreen) {
        while (!*faded) co_await engine::WaitForNextFrame{};
        // Nothing waits for this fade; the switch is over while the screen is still clearing.
        SceneLoad::StartAlphaFade(1.0f, 0.0f, 1.0f, 0.2f, {});
    }
}

void SceneLoadInfo::StepStart(engine::Routine routine, std::string name, float nextProgress) {
    mStepRoutine = std::move(routine);
    mStepName = std::move(name);
    mStepTick = GameAppBase::GetTickCount();
    SetNextProgress(nextProgress);
    mStepProgress = 0.0f;
}

bool SceneLoadInfo::StepLoop() {
    bool running = false;
    try {
        // If this throws, `running` stays false, so a failed step takes the same way out as a
        // finished one and Load goes on with the next step.
        running = mStepRoutine.Step();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "SceneLoad step " + mStepName);
    }
    if (!running) {
        // Destroys the ended routine together with its locals before the next step is set up.
        mStepRoutine = engine::Routine();
        mStepWait = engine::Yield();
        return false;
    }
    mStepWait = mStepRoutine.TakeYielded();
    return true;
}

void SceneLoadInfo::SetNextProgress(float v) {
    // The new band starts where the last one ended: 0.01 to 0.03 for the lists after an unload, or
    // 0 to 0.03 when there was no scene to end.
    mPrevProgress = mNextProgress;
    mNextProgress = v;
}

void SceneLoadInfo::SetStepProgress(float v) { mStepProgress = std::clamp(v, 0.0f, 1.0f); }

void SceneLoadInfo::SetAssetProgress(std::int32_t loaded, std::int32_t total) {
    // Without assets the step counts as complete, which also avoids a division by zero. With 30 of
    // 120 loaded it is 0.25.
    SetStepProgress(total > 0 ? static_cast<float>(loaded) / static_cast<float>(total) : 1.0f);
}

std::uint32_t SceneLoadInfo::MsSince(std::int32_t tick) {
    // Unsigned subtraction wraps, so a counter that went from 2147483647 to -2147483648 gives 1
    // and not a huge negative number.
    return static_cast<std::uint32_t>(GameAppBase::GetTickCount()) - static_cast<std::uint32_t>(tick);
}

float SceneLoadInfo::progress() const {
    // Halfway through the asset step this gives 0.03 + (0.9 - 0.03) * 0.5 = 0.465.
    return std::clamp(mPrevProgress + (mNextProgress - mPrevProgress) * mStepProgress, 0.0f, 1.0f);
}

engine::SceneObject* SceneLoadInfo::GetInst(std::string_view name, bool copyName, engine::SceneObject* parent) {
    const engine::Template* tpl = GetAsset<engine::Template>(name);
    // Also taken when the cached asset is not a template. The build step ignores the null, so one
    // missing template does not keep the others from being built.
    if (!tpl) return nullptr;
    engine::SceneObject* inst = tpl->Instantiate(parent);
    if (inst && copyName) inst->SetName(tpl->name());
    return inst;
}

SceneLoadInfo::AssetDictionary SceneLoadInfo::CheckAssets(const std::vector<std::string>& names) {
    AssetDictionary dic;
    dic.reserve(names.size());
    for (const std::string& name : names) {
        const auto it = mCacheDic().find(name);
        // The entry is copied with its hold, so the asset outlasts the Clear at the end of the
        // switch. Names that failed to load are left out.
        if (it != mCacheDic().end() && it->second.get()) dic[name] = it->second;
    }
    return dic;
}

void SceneLoadInfo::Clear() {
    mCacheDic().clear();
    mCacheTemplateNames().clear();
    mGameNodeNames().clear();
    mGuiNames().clear();
    // Released from the front, in posting order.
    std::deque<Plumo::RequestHandle> queue = std::move(mRequestQueue());
    // A moved-from deque has no guaranteed content. Clearing it makes sure the shared queue is
    // empty before the first Release runs.
    mRequestQueue().clear();
    for (Plumo::RequestHandle& request : queue) request.Release();
}

engine::Routine SceneLoadInfo::UnloadCallback() {
    {
        Plumo::TinyPerf perf("SceneUnload", false);
        // Raised while the old scene is still current. SceneLoad::Load has already set mNameId, so
        // the event carries the id of the scene being switched to.
        UiEvents::CallOnEvent("SCENE_UNLOAD", SceneDataTool::mNameId);
    }
    if (std::shared_ptr<Scene1> scene = std::exchange(SceneLoad::mScene0, nullptr)) scene->EndScene();
    co_await RoutineTool::waitForEndOfFrame;
}

engine::Routine SceneLoadInfo::LoadConfigCallback() {
    auto& all = mCacheTemplateNames();
    all.clear();
    mGuiNames().clear();
    mGameNodeNames().clear();
    const std::string& path = SceneDataTool::mScenePath;
    for (const std::string& file : SceneDataTool::mInfo.GUI) {
        // For scene "demo_b" the GUI file "panel" becomes "ScenesList/demo_b/gui/panel". The same
        // text is the cache key, so the build step must look it up unchanged.
        all.push_back(path + "/gui/" + file);
        mGuiNames().push_back(all.back());
    }
    for (const std::string& file : SceneDataTool::mInfo.GameNode) {
        all.push_back(path + "/independent/" + file);
        mGameNodeNames().push_back(all.back());
    }
    co_await RoutineTool::waitForEndOfFrame;
}

engine::Routine SceneLoadInfo::LoadAssetCallback() {
    auto& all = mCacheTemplateNames();
    // The new templates are held before the pools are cleared and unused assets unloaded, so those
    // the old scene shares are not dropped in between. A name without a result is left to the
    // queue below.
    for (const std::string& name : all)
        if (Plumo::AssetObject asset = Manager::Load(name)) mCacheDic()[name].Set(asset);
    FWDebugUtil::LogNote("[LoadAssetCallback] cached assets = {0}, all assets = {1}", mCacheDic().size(), all.size());

    if (mHasPreScene) {
        TemplateManager::Clear();
        AssetPoolManager::Clear();
        co_await RoutineTool::waitForEndOfFrame;
        // The flag skips only this early unload; SceneLoadWrap still runs one after the switch.
        if (!GameGlobal::IsGmGlobalFlag("DisablePreUnloadAssets")) {
            Manager::UnloadUnusedAssets();
            co_await RoutineTool::WaitForUnloadUnusedAssets();
        }
    }

    std::vector<std::string> preload;
    // The exchange leaves no list behind, so names added from here on belong to the next switch.
    if (SceneLoad::mPreloadAssetsList) preload = std::move(*std::exchange(SceneLoad::mPreloadAssetsList, std::nullopt));
    all.insert(all.end(), preload.begin(), preload.end());

    const std::int32_t budget = SceneLoad::tickLimit;
    std::int32_t start = GameAppBase::GetTickCount();
    std::size_t loaded = 0;
    std::size_t posted = 0;
    const std::size_t total = all.size();
    auto& queue = mRequestQueue();
    // The queue holds exactly the requests from `loaded` up to `posted`, in list order, so its
    // front belongs to all[loaded]. An empty queue means both are equal and below `total`; the
    // inner loop then posts at least one before it looks at the time, so front() is valid.
    while (loaded < total) {
        while (posted - loaded < kMaxRequestsInFlight && posted < total) {
            queue.push_back(Manager::LoadAsyncBoost(all[posted]));
            ++posted;
            if (MsSince(start) > static_cast<std::uint32_t>(budget)) break;
        }
        // An empty handle is not waited for: it passes as finished without an asset and is logged
        // as a failure below.
        if (queue.front() && !queue.front().IsDone()) {
            SetAssetProgress(static_cast<std::int32_t>(loaded), static_cast<std::int32_t>(total));
            co_await RoutineTool::waitForEndOfFrame;
            // The budget is counted anew after each wait, so the time spent outside this routine
            // does not use it up.
            start = GameAppBase::GetTickCount();
            continue;
        }
        Plumo::RequestHandle request = std::move(queue.front());
        queue.pop_front();
        const Plumo::AssetObject asset = request ? request->data() : Plumo::AssetObject();
        request.Release();
        if (!asset)
            FWDebugUtil::LogError("SceneLoad {0} : failed load async asset {1} ", SceneDataTool::mScenePath, all[loaded]);
        else
            mCacheDic()[all[loaded]].Set(asset);
        // Failed assets count too; otherwise the loop would never end.
        ++loaded;
        // With a budget of 50 the loop goes on at 50 ms and waits for the next frame from 51 ms.
        if (MsSince(start) > static_cast<std::uint32_t>(budget)) {
            SetAssetProgress(static_cast<std::int32_t>(loaded), static_cast<std::int32_t>(total));
            co_await RoutineTool::waitForEndOfFrame;
            start = GameAppBase::GetTickCount();
        }
    }

    if (!preload.empty()) SceneLoad::mCachePreloadAssetsDic = CheckAssets(preload);
    {
        Plumo::TinyPerf perf("GameGlobal", true);
        GameGlobal::OnBeginScene();
        // The farm save is loaded here, before the build step lets the farm create its scene.
        RunHook(SceneLoad::farmHooks().LocalSaveOnBeginScene);
    }
    // Covers an empty list, where the loop never ran and the progress is still 0.
    SetStepProgress(1.0f);
    co_await RoutineTool::waitForEndOfFrame;
}

engine::Routine SceneLoadInfo::BuildSceneCallback() {
    // Keeps the scene alive across the waits of this step, even if mScene0 changes meanwhile.
    const std::shared_ptr<Scene1> scene = SceneLoad::mScene0;
    if (!mGameNodeNames().empty()) {
        engine::SceneObject* node = engine::SceneObject::Create("GameNode");
        mGoSceneNode = node;
        if (scene) scene->Add(node);
    }
    // The marks in this step are fixed, not measured; the wait after each lets a loading screen
    // show it.
    SetStepProgress(0.35f);
    co_await RoutineTool::waitForEndOfFrame;

    if (!mGuiNames().empty()) {
        engine::SceneObject* gui = engine::SceneObject::Create("GUI");
        mGoGuiNode = gui;
        if (scene) scene->Add(gui);
        gui->SetParent(nullptr);
        // With no parent, these local values are also the world values, so the GUI root sits at
        // the origin, unrotated and unscaled.
        gui->transform().SetLocalScale({1, 1, 1});
        gui->transform().SetLocalRotation(engine::Quaternion::Identity());
        gui->transform().SetLocalPosition({0, 0, 0});
        for (const std::string& name : mGuiNames()) GetInst(name, true, gui);
    }
    SetStepProgress(0.52f);
    co_await RoutineTool::waitForEndOfFrame;

    SetStepProgress(0.74f);
    co_await RoutineTool::waitForEndOfFrame;

    // Fetched again through the reference, because the node may have been destroyed during the
    // frames since its creation; its templates are then skipped.
    if (engine::SceneObject* node = mGoSceneNode.Get())
        for (const std::string& name : mGameNodeNames()) GetInst(name, true, node);
    SetStepProgress(0.95f);
    co_await RoutineTool::waitForEndOfFrame;

    {
        Plumo::TinyPerf perf("SceneFarm", false);
        // Runs last, when the objects from the scene's own templates are in place.
        RunHook(SceneLoad::farmHooks().TrafficSceneCreateInstance);
        RunHook(SceneLoad::farmHooks().RiroriMoneyCreateInstance);
    }
    SetStepProgress(1.0f);
    co_await RoutineTool::waitForEndOfFrame;
}
