/*
 * Brings the subsystems up in a coroutine spread over several frames, then lets a script's ticker
 * decide when loading is over. StartLoad publishes the sequence in mInstance; PostRequest and
 * WaitRequest queue and collect asset loads on that object, and SetTicker supplies the function
 * that Tick calls once per frame. Finish ends the sequence and marks the app as started.
 */
#include "app/GameAppLoad.h"

#include <exception>
#include <utility>

#include "app/GameApp.h"
#include "app/GameAppLoadSteps.h"
#include "foundation/shell/GameGlobal.h"
#include "app/GameResident.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "assets/AssetPoolManager.h"
#include "assets/AudioSourceMgr.h"
#include "assets/RoutineToolX.h"
#include "assets/TemplateManager.h"
#include "engine/Time.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/SocialClient.h"

namespace {

GameAppLoad::LoadAsyncFn& LoadAsync() {
    static GameAppLoad::LoadAsyncFn load;
    return load;
}

}  // namespace

GameAppLoad::GameAppLoad() { mRequestInfos.reserve(kRequestRoom); }

void GameAppLoad::SetLoadAsync(LoadAsyncFn load) { LoadAsync() = std::move(load); }

// mInstance is set before the routine is handed over, so code run by the routine can already reach
// the sequence. The routine owns a second reference, which keeps the object alive after Finish
// clears mInstance.
void GameAppLoad::StartLoad() {
    auto load = std::make_shared<GameAppLoad>();
    mInstance = load;
    RoutineToolX::X_RestartBoostRoutine(GameApp::mInstance.Get(), kRoutineName, LoadRoutine(std::move(load)));
}

// The pointer is taken by value because it then lives in the coroutine frame; a reference could
// dangle after the first suspension.
engine::Routine GameAppLoad::LoadRoutine(std::shared_ptr<GameAppLoad> self) {
    // 0
    self->mInitTick = GameApp::GetTickCount();
    co_await engine::WaitForNextFrame{};
    // 1
    GameApp::PreIAPDoInit();
    GameApp::PreQualityDoInit();
    Plumo::AssetBundleManager::Init();
    Plumo::AssetBundleWorker::Init();
    FWDebugUtil::LogNote("[GameAppLoad] basic init done");
    co_await engine::WaitForNextFrame{};
    // 2
    GameAppLoadSteps::Run(GameAppLoadStep::LuaToAddonMgrInit);
    GameAppLoadSteps::Run(GameAppLoadStep::MBLocalizationInit);
    GameAppLoadSteps::Run(GameAppLoadStep::MBLoadAssistorInit);
    co_await engine::WaitForNextFrame{};
    // 3
    GameAppLoadSteps::Run(GameAppLoadStep::CallAppLoad);
    co_await engine::WaitForNextFrame{};
    // 4
    Plumo::AssetBundleWorker::EnableWork2(true);
    // Tested once: a ticker must be set by now, or the sequence finishes in this frame.
    if (self->mTicker) {
        // 5
        while (!self->Tick()) co_await engine::WaitForNextFrame{};
    }
    self->Finish();
}

bool GameAppLoad::Tick() {
    std::shared_ptr<vorn::LuaFunction> ticker = mTicker;  // the ticker may set another
    if (!ticker) return true;                             // cleared by the script: loading is over
    try {
        lua_State* L = ticker->State();
        // Thrown so that a lost state takes the same path as a script error: logged below, then
        // loading ends.
        if (!L) throw vorn::ScriptException("the ticker's script state is gone");
        const int top = lua_gettop(L);
        const int results = ticker->PCall(L, 0);
        // The result count comes first, because without results the top stack slot is not the
        // ticker's. Lua treats only nil and false as false, so a ticker returning 0 is done.
        const bool done = results == 0 || lua_toboolean(L, -1) != 0;
        // Without this each frame would leave its results on the Lua stack.
        lua_settop(L, top);
        if (!done) return false;
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("[GameAppLoad] error {0}", e.what());
    }
    // Reached when the ticker is done and also after an error, so a failing script is not called
    // again every frame.
    mTicker.reset();
    return true;
}

void GameAppLoad::Finish() {
    // A later StartLoad may have put a newer sequence here, which this one must not clear.
    if (mInstance.get() == this) mInstance.reset();
    GameGlobal::IsAppStarted = true;
    FWDebugUtil::LogNote("GameAppLoad: total time : {0}ms", GameApp::GetTickCount() - mInitTick);
}

std::int32_t GameAppLoad::PostRequest(const std::string& name) {
    Plumo::RequestHandle request =
        LoadAsync() ? LoadAsync()(name) : Plumo::AssetBundleManager::LoadAsync(name);
    if (!request)
        FWDebugUtil::LogError("[GameAppLoad] PostRequest, failed LoadAsync, {0}", name);
    else
        mRequestInfos.push_back(RequestInfo{std::move(request), name, {}});
    // A failed post adds no entry: with two requests held, a failing third still returns 2.
    return static_cast<std::int32_t>(mRequestInfos.size());
}

// With three requests posted and only the first two done, the index stops at 2: a waitCount of 2
// gives true, 3 gives false. A finished request behind an unfinished one waits its turn.
bool GameAppLoad::WaitRequest(std::int32_t waitCount) {
    while (static_cast<std::size_t>(mRequestIndex) < mRequestInfos.size()) {
        RequestInfo& info = mRequestInfos[static_cast<std::size_t>(mRequestIndex)];
        if (info.request) {
            if (!info.request.IsDone()) break;
            // The asset is taken before Release, since it is read through the request.
            info.assetGo.Set(info.request->data());
            info.request.Release();
        }
        ++mRequestIndex;
    }
    return mRequestIndex >= waitCount;
}

void GameAppLoad::SetTicker(std::shared_ptr<vorn::LuaFunction> ticker) { mTicker = std::move(ticker); }

bool GameAppLoad::SceneObjectPool_LoadData() {
    GameResident::LoadToGame();
    GameAppLoadSteps::Run(GameAppLoadStep::TouchInputProviderInit);
    AudioSourceMgr::Init();
    AssetPoolManager::Init();
    GameAppLoadSteps::Run(GameAppLoadStep::AssetPoolSpriteInit);
    TemplateManager::Init();
    GameAppLoadSteps::Run(GameAppLoadStep::CustrlUpdaterInit);
    GameAppLoadSteps::Run(GameAppLoadStep::DialogueManagerCreate);
    FBInit();
    return true;
}

void GameAppLoad::FBInit() {
    platform::SocialClient& client = platform::SocialClient::Current();
    if (client.IsInitialized()) {
        client.ActivateApp();
        return;
    }
    client.Init(
            [] {
                platform::SocialClient& social = platform::SocialClient::Current();
                if (social.IsInitialized())
                    social.ActivateApp();
                else
                    FWDebugUtil::LogNote("Failed to Initialize the Facebook SDK");
            },
            [](bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); });
}
