/*
 * Drives the application's life cycle: it sets up the engine and services, starts the flow chosen
 * by gamePlay, and then watches for quit keys and runs a periodic sweep. Awake prepares the random
 * seed, tweens and managers before Start runs the loading or update step through GameAppHooks.
 * FixedUpdate waits for GameGlobal::IsAppStarted, and GameGlobal::IsAppExit links the two shutdown
 * paths so that the HTTP manager is destroyed by just one of them.
 */
#include "app/GameApp.h"

#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameAppHooks.h"
#include "foundation/shell/GameGlobal.h"
#include "app/GoogleAdMobMgr.h"
#include "app/GoogleFirebaseMgr.h"
#include "app/GoogleGDPRMgr.h"
#include "app/LowMemoryManager.h"
#include "app/TcpClient.h"
#include "foundation/shell/UiEvents.h"
#include "app/iap.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "foundation/HTTPWrapMgr.h"
#include "foundation/kv_gameware.h"
#include "platform/AnalyticsClient.h"

namespace {

// Where the quit keys are watched: the phone, the desktop editors, and this platform,
// which counts as a desktop one.
bool WatchesQuitKeys(engine::RuntimePlatform platform) {
    switch (platform) {
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::WindowsEditor:
        case engine::RuntimePlatform::OSXEditor:
        case engine::RuntimePlatform::LinuxPlayer: return true;
        default: return false;
    }
}

}  // namespace

GameApp::GameApp(GameChoose mode) : GameAppBase(mode) {}

void GameApp::StaticSetUp() {
    GameAppBase::StaticSetUp();
    // The counter is static and would otherwise carry its value over into the next set-up.
    gFixedTickCnt = 0;
}

void GameApp::PreQualityDoInit() {
    engine::QualitySettings::SetVSyncCount(1);
    engine::Application::SetTargetFrameRate(GameGlobal::FPS);
    engine::Application::SetRunInBackground(true);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void GameApp::PreIAPDoInit() {
    engine::SceneObject* root = GetSceneObject();
    iap::Init(root);
    GoogleGDPRMgr::Init(root);
    GoogleFirebaseMgr::Init(root);
    GoogleAdMobMgr::Init(root);
}

void GameApp::Awake() {
    // Set before the play check, so the instance is available even when the rest of the set-up is
    // skipped.
    mInstance = this;
    if (!engine::Application::isPlaying()) return;
    // Seeded with the tick count as on the device; the run's own seed (--seed, 0 by
    // default) is mixed in so that a chosen seed still changes the run.
    const engine::Runtime* runtime = engine::Runtime::Current();
    // XOR with 0 leaves the tick count as it is, so a missing runtime and the default seed act
    // alike.
    engine::Random::InitState(engine::Time::SystemTickCount() ^ (runtime ? runtime->options().seed : 0));
    engine::Application::SetTargetFrameRate(GameGlobal::FPS);
    engine::Application::SetBackgroundLoadingPriority(engine::ThreadPriority::High);
    kv_gameware::dataPath = engine::Application::dataPath().string();
    engine::Tweens::Init(true, true, engine::LogBehaviour::Verbose);
    engine::Tweens::SetCapacity(1000, 400);
    LowMemoryManager::Load(&sceneObject());
    GM_TOOL::TcpClient::Load(&sceneObject());
    FWDebugUtil::LogNote("GameApp Awake");
    Plumo::HTTPWrapMgr::Create(this);
    if (gamePlay == GameChoose::Updater) GameAppHooks::Run(GameAppStep::PreloadUpdateBundle);
}

void GameApp::Start() {
    switch (gamePlay) {
        case GameChoose::Develop:
            // Loading starts only if the configuration step reports success; otherwise Start
            // leaves it at that.
            if (GameAppHooks::Run(GameAppStep::LoadConfig)) GameAppHooks::Run(GameAppStep::StartLoad);
            break;
        case GameChoose::Updater: GameAppHooks::Run(GameAppStep::StartUpdate); break;
        case GameChoose::Browse: break;
    }
}

void GameApp::Update() {
    if (!WatchesQuitKeys(engine::Application::platform())) return;
    using engine::Input;
    using engine::KeyCode;
    // The tests are joined, so several keys held together still raise one event per update.
    if (Input::GetKey(KeyCode::Home) || Input::GetKey(KeyCode::Escape) || Input::GetKey(KeyCode::Menu))
        UiEvents::CallOnEvent("ZANDOR_GAMEQUIT");
}

void GameApp::FixedUpdate() {
    if (!GameGlobal::IsAppStarted) return;
    ++gFixedTickCnt;
    // Steps before the application has started are not counted. From then on the sweep runs on
    // every kSweepSteps-th step, and the reset keeps the counter from growing without bound.
    if (gFixedTickCnt % kSweepSteps == 0) {
        gFixedTickCnt = 0;
        GameAppHooks::Run(GameAppStep::UiSweep);
    }
}

void GameApp::OnApplicationQuit() {
    // Must be set here so that a later OnDestroy skips its own Destroy call.
    GameGlobal::IsAppExit = true;
    Plumo::HTTPWrapMgr::Destroy();
    platform::AnalyticsClient::Current().DisposeDefaultApp();
}

void GameApp::OnDestroy() {
    // Covers an object destroyed while the application keeps running, when OnApplicationQuit has
    // not done the clean-up.
    if (!GameGlobal::IsAppExit) Plumo::HTTPWrapMgr::Destroy();
}
