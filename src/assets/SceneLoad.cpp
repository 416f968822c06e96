/*
 * Runs scene switches one at a time and looks after the settings they share. Load stops the switch
 * under way, reads the new scene's lists and starts SceneLoadWrap, which awaits the inner routine,
 * cleans up, announces the end and gives back the frame rate. A switch id links them: Load raises
 * it, and a wrap that finds a newer id after its event or after a window of frames leaves the
 * settings to its successor. The preload functions collect names before a switch and hand out the
 * assets after it.
 */
#include "assets/SceneLoad.h"

#include <utility>

#include "foundation/shell/GameAppBase.h"
#include "foundation/shell/GameAppHooks.h"
#include "foundation/shell/UiEvents.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "assets/PkgFunctions.h"
#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"
#include "assets/SceneDataTool.h"
#include "engine/Application.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

using Manager = Plumo::AssetBundleManager;

// Forced synchronous loading is watched in windows of this many frames; it ends after a
// window with fewer loads than kCalmLoads, or after kForceSyncMaxMs.
constexpr int kForceSyncWindowFrames = 5;
constexpr std::int32_t kCalmLoads = 6;
constexpr std::uint32_t kForceSyncMaxMs = 5000;

void RestoreFrameRate() { engine::Application::SetTargetFrameRate(GameAppBase::mSaveFPS); }

}  // namespace

bool SceneLoad::IsAssetUnsafe() { return mIsLoadScene || Manager::UnloadUnusedAssetsPosted(); }

void SceneLoad::Load(std::string_view nameId, bool blackFill) {
    GameAppBase* app = GameAppBase::mInstance.Get();
    if (!app) {
        FWDebugUtil::LogError("SceneLoad {0} : no root component, the scene is not loaded", nameId);
        return;
    }
    m_fLastProgress = 0.0f;
    // Needed besides StopRunning: a wrap that is waiting out its forced sync windows has already
    // cleared mRoutine, so StopRunning does not reach it.
    Manager::mForceSync = false;
    const bool stopped = StopRunning();
    SceneDataTool::mScenePath = "ScenesList/" + std::string(nameId);
    SceneDataTool::mNameId = std::string(nameId);
    if (!SceneDataTool::LoadCFG(SceneDataTool::mScenePath + "/index")) {
        if (stopped) {
            // No switch follows the one stopped: the pools may sweep again.
            mIsLoadScene = false;
            RestoreFrameRate();
        }
        return;
    }
    // Raised only after the lists were read. When the read fails, the closing part of the last
    // switch keeps its id and can still restore the frame rate.
    const std::uint32_t id = ++sSwitchId;
    mRoutine = {};
    // The routine may take its first step inside this call, so the handle is kept only if no newer
    // switch has begun and mLoadInfo shows the inner routine still at work.
    const engine::RoutineHandle handle =
        RoutineToolX::X_StartBoostRoutine(app, "SceneLoadWrap", SceneLoadWrap(blackFill, id));
    // A switch that ended in its first step has cleared mRoutine itself.
    if (id == sSwitchId && mLoadInfo) mRoutine = handle;
}

// mRoutine is set only until the inner routine ends. A switch in its closing part therefore counts
// as not running here and goes on by itself.
bool SceneLoad::StopRunning() {
    if (!mRoutine) return false;
    if (GameAppBase* app = GameAppBase::mInstance.Get()) app->StopRoutine(mRoutine);
    mRoutine = {};
    // Its requests would otherwise be taken by the next switch as its own.
    SceneLoadInfo::Clear();
    mLoadInfo = nullptr;
    Plumo::AssetBundleWorker::EnableWork2(false);
    Manager::mForceSync = false;
    // mIsLoadScene stays true on purpose of the caller: the next wrap sets it anyway, and Load
    // clears it when none follows.
    return true;
}

engine::Routine SceneLoad::SceneLoadWrap(bool blackFill, std::uint32_t switchId) {
    mIsLoadScene = true;
    const std::int32_t tick = GameAppBase::GetTickCount();
    // The engine's setter: GameAppBase::SetFPS would overwrite the saved frame rate.
    engine::Application::SetTargetFrameRate(-1);
    // The local pointer keeps the object alive while its member routine runs and until the final
    // progress is read, whatever happens to mLoadInfo.
    std::shared_ptr<SceneLoadInfo> info = std::make_shared<SceneLoadInfo>();
    mLoadInfo = info;
    engine::Application::SetBackgroundLoadingPriority(engine::ThreadPriority::High);
    Plumo::AssetBundleWorker::EnableWork2(true);
    co_await RoutineTool::SafeRoutine("SceneLoadInfo", info->Load(blackFill));

    Plumo::AssetBundleWorker::EnableWork2(false);
    // The cache holds its assets strongly, so it must be empty before the unload below can take
    // the unneeded ones. Preloaded assets have their own dictionary and stay held.
    SceneLoadInfo::Clear();
    m_fLastProgress = info->progress();
    mLoadInfo = nullptr;
    mRoutine = {};
    if (sScriptCollect) sScriptCollect();
    Manager::UnloadUnusedAssets();
    co_await RoutineTool::WaitForUnloadUnusedAssets();

    GameAppHooks::Run(GameAppStep::CollectGarbage);
    Manager::ValidateAssetInfos();
    FWDebugUtil::LogNote("SceneLoad {0} done : time={1}ms, jux3 handle={2}, dep ab={3}", SceneDataTool::mNameId,
                         SceneLoadInfo::MsSince(tick), Plumo::PkgTools::PkgFunctions::countOfFileOpened(),
                         Manager::mAssetBundlesLoaded().size());
    mIsLoadScene = false;
    UiEvents::CallOnEvent("SCENE_LOAD_FINISHED", SceneDataTool::mNameId);
    // A handler may have started the next switch: the settings are its own now.
    if (switchId != sSwitchId) co_return;

    // This class's mForceSync is the option; the manager's flag of the same name is the state,
    // switched on below for a limited time.
    if (!mForceSync) {
        RestoreFrameRate();
        co_return;
    }
    Manager::mForceSync = true;
    const std::int32_t forceTick = GameAppBase::GetTickCount();
    Manager::mForceSyncCount = 0;
    for (;;) {
        for (int i = 0; i < kForceSyncWindowFrames; ++i) co_await RoutineTool::waitForEndOfFrame;
        if (switchId != sSwitchId) co_return;
        // Both limits are tested only at the end of a window. Five loads end it; six loads after
        // 4900 ms give another window, so the total can pass 5000 ms.
        if (Manager::mForceSyncCount < kCalmLoads || SceneLoadInfo::MsSince(forceTick) >= kForceSyncMaxMs) {
            Manager::mForceSync = false;
            FWDebugUtil::LogNote("[SceneLoad] done force sync");
            RestoreFrameRate();
            co_return;
        }
        Manager::mForceSyncCount = 0;
    }
}

float SceneLoad::progress() {
    if (mLoadInfo) m_fLastProgress = mLoadInfo->progress();
    return m_fLastProgress;
}

void SceneLoad::Preload(std::string_view file) {
    if (!mPreloadAssetsList) {
        mPreloadAssetsList.emplace();
        mPreloadAssetsList->reserve(50);
    }
    // Keeps the order of the calls, which is also the loading order. The asset step takes the
    // whole list, so a name added after that waits for the following switch.
    for (const std::string& listed : *mPreloadAssetsList)
        if (listed == file) return;
    mPreloadAssetsList->emplace_back(file);
}

void SceneLoad::PreloadClear() {
    if (!mCachePreloadAssetsDic) return;
    for (const auto& [name, asset] : *mCachePreloadAssetsDic) FWDebugUtil::LogNote("Preload not hit : {0}", name);
    mCachePreloadAssetsDic.reset();
}

Plumo::AssetObject SceneLoad::GetPreloadAsset(std::string_view file, std::string_view /*ext*/) {
    if (mCachePreloadAssetsDic) {
        const auto it = mCachePreloadAssetsDic->find(std::string(file));
        if (it != mCachePreloadAssetsDic->end()) {
            // Copied out before the erase destroys the entry and its hold. The entry goes even
            // when its asset is gone, so the next call for this name loads directly.
            Plumo::AssetObject asset = it->second.get();
            mCachePreloadAssetsDic->erase(it);
            if (asset) return asset;
        }
    }
    return Manager::Load(file);
}

engine::Routine SceneLoad::UnloadRoutine() {
    // mScene0 is already null while EndScene runs, and the local pointer keeps the scene alive
    // until it returns.
    if (std::shared_ptr<Scene1> scene = std::exchange(mScene0, nullptr)) scene->EndScene();
    co_await RoutineTool::waitForEndOfFrame;
}

void SceneLoad::SetFadeHook(FadeHook hook) { sFadeHook = std::move(hook); }
void SceneLoad::SetScriptCollectHook(std::function<void()> hook) { sScriptCollect = std::move(hook); }
void SceneLoad::SetFarmHooks(FarmHooks hooks) { sFarmHooks = std::move(hooks); }

void SceneLoad::StartAlphaFade(float alpha0, float endAlpha, float duration, float delay,
                               std::function<void()> onFinish) {
    if (sFadeHook) {
        sFadeHook(alpha0, endAlpha, duration, delay, std::move(onFinish));
        return;
    }
    if (onFinish) onFinish();
}

void SceneLoad::Reset() {
    mRoutine = {};
    m_fLastProgress = 0.0f;
    mLoadInfo = nullptr;
    mScene0 = nullptr;
    mIsLoadScene = false;
    mForceSync = true;
    tickLimit = 50;
    mPreloadAssetsList.reset();
    mCachePreloadAssetsDic.reset();
    SceneLoadInfo::Clear();
    SceneDataTool::Reset();
    sFadeHook = {};
    sScriptCollect = {};
    sFarmHooks = {};
    // Raised, not set to zero: a wrap that is still waiting could otherwise find its old id in use
    // again by a later switch.
    ++sSwitchId;
}
