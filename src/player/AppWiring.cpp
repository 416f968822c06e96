#include "player/AppWiring.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/GameApp.h"
#include "foundation/shell/GameAppHooks.h"
#include "app/GameAppLoad.h"
#include "app/GameAppLoadSteps.h"
#include "app/GameAppVers.h"
#include "app/GameResident.h"
#include "app/iap.h"
#include "app/GameUpdater.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/AssetPoolSprite.h"
#include "assets/SceneLoad.h"
#include "board/BubbleSoundAudio.h"
#include "board/TaskReport.h"
#include "board/CrossBoard.h"
#include "engine/Time.h"
#include "farm/GameDefine.h"
#include "farm/animation/SpriteAnim.h"
#include "farm/save/LocalSave.h"
#include "farm/save/RiroriSave.h"
#include "farm/scene/CustrlUpdater.h"
#include "farm/scene/TrafficScene.h"
#include "foundation/kv_callback2.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/UiEvents.h"
#include "masterdata/MBLoadAssistor.h"
#include "masterdata/MBLoader.h"
#include "masterdata/MBLocalization.h"
#include "farm/tasks/TaskCondition.h"
#include "script/GlobalTimer.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LocalizationHooks.h"
#include "scriptapi/LuaToScriptObject.h"
#include "scriptapi/LuaToTarvel.h"
#include "scriptapi/ScriptApi.h"
#include "ui/script/UiScriptApi.h"
#include "ui/tools/M5UITools.h"
#include "ui/tools/TouchInputProvider.h"

namespace player {

namespace {

// The runtime asks the root component for the root, the start mode and the start tick.
void InstallRootSource() {
    LuaToAddonMgr::SetRootSource([]() -> std::optional<LuaToAddonMgr::RootFacts> {
        GameAppBase* app = GameApp::mInstance.Get();
        if (!app) return std::nullopt;
        return LuaToAddonMgr::RootFacts{&app->sceneObject(), static_cast<std::int32_t>(app->gamePlay),
                                        GameApp::mStartTickCount};
    });
}

void InstallRootSteps() {
    GameAppHooks::Set(GameAppStep::StartLoad, [] {
        GameAppLoad::StartLoad();
        return true;
    });
    GameAppHooks::Set(GameAppStep::UnloadUnusedAssets, [] {
        Plumo::AssetBundleManager::UnloadUnusedAssets();
        return true;
    });
    GameAppHooks::Set(GameAppStep::CollectGarbage, [] {
        if (lua_State* L = LuaToAddonMgr::m_L) lua_gc(L, LUA_GCCOLLECT, 0);
        return true;
    });
    // The version package and the route configuration (LoadConfig), the updater's preload
    // and its start, read from the storage roots.
    GameAppVers::Install([] {
        return GameAppVers::Roots{Plumo::AssetBundleUri::m_dir_update(), Plumo::AssetBundleUri::m_dir_vers(),
                                  Plumo::AssetBundleUri::m_app_sign()};
    });
    // The activity bridge's link share reads its address from that route section.
    iap::SetRouteLookup([](std::string_view key) -> std::optional<std::string> {
        if (!GameAppVers::mRouteCfg) return std::nullopt;
        const auto found = GameAppVers::mRouteCfg->find(std::string(key));
        if (found == GameAppVers::mRouteCfg->end() || !found->is_string()) return std::nullopt;
        return found->get<std::string>();
    });
    // The updater's screen is made from a template; its reset before a later start drops
    // the script timers.
    GameUpdater::Register();
    GameUpdater::SetScriptTimersUnloadHook([] { DovaZur::GlobalTimer::Unload(); });
}

void InstallLoadSteps() {
    GameAppLoadSteps::Set(GameAppLoadStep::LuaToAddonMgrInit, [] { LuaToAddonMgr::Init(); });
    // The language component, and the master-data load, which ends by starting the game
    // defines and hands its script tables to the add-on manager's state.
    GameAppLoadSteps::Set(GameAppLoadStep::MBLocalizationInit, [] { MBLocalization::Init(); });
    GameAppLoadSteps::Set(GameAppLoadStep::MBLoadAssistorInit, [] {
        Plumo::MBLoader::SetGameStartHook(&GameDefine::OnGameStart);
        Plumo::MBLoadAssistor::SetScriptStateSource([] { return LuaToAddonMgr::m_L; });
        Plumo::MBLoadAssistor::mSettleReads = engine::Clock::IsVirtual();
        Plumo::MBLoadAssistor::Init();
    });
    // The Tarvel module's localized texts and asset names.
    LocalizationHooks::loadLuaTextFile = &MBLocalization::LoadLuaTextFile;
    LocalizationHooks::makeLangAssetUri = &MBLocalization::MakeLangAssetUri;
    GameAppLoadSteps::Set(GameAppLoadStep::CallAppLoad, [] { LuaToAddonMgr::Call("appload", "Load", {}); });
    GameAppLoadSteps::Set(GameAppLoadStep::TouchInputProviderInit, [] { TouchInputProvider::Init(); });
    GameAppLoadSteps::Set(GameAppLoadStep::AssetPoolSpriteInit, [] { AssetPoolSprite::Init(); });
    GameAppLoadSteps::Set(GameAppLoadStep::CustrlUpdaterInit, [] { CustrlUpdater::Init(); });
}

// Tarvel.CONST reads and writes the farm's four tuning values by name.
std::int32_t* TuningValue(std::string_view name) {
    if (name == "CoinsInit") return &GameDefine::CoinsInit;
    if (name == "CoinsDaily") return &GameDefine::CoinsDaily;
    if (name == "CoinsAds") return &GameDefine::CoinsAds;
    if (name == "dragForce") return &GameDefine::dragForce;
    return nullptr;
}

void InstallTuningAccess() {
    LuaToTarvel::SetTuningAccess(
        [](std::string_view name) {
            const std::int32_t* value = TuningValue(name);
            return value ? *value : 0;
        },
        [](std::string_view name, std::int32_t value) {
            if (std::int32_t* stored = TuningValue(name)) *stored = value;
        });
}

// The farm scene: its script module, its build at the end of every scene build, and the
// board's and the waves' task reports.
void InstallFarm() {
    LuaToAddonMgr::SetRegister(34, &TrafficScene::Register);
    SceneLoad::FarmHooks hooks;
    hooks.TrafficSceneCreateInstance = &TrafficScene::CreateInstance;
    // The farm save: read in the first scene's asset step, and its script module.
    hooks.LocalSaveOnBeginScene = &LocalSave::OnBeginScene;
    LuaToAddonMgr::SetRegister(35, &LocalSave::Register);
    SceneLoad::SetFarmHooks(std::move(hooks));
    TaskReport::SetStepValueHook(&TaskCondition::AddTaskStepValue);
    TaskReport::SetBossKillHook(&TaskCondition::AddTaskBossKill);
}

// The UI helpers behind the script functions and the signals: SetVisible shows and hides
// through M5UITools::SetActive (whose compatibility mode also turns on the children of an
// object whose children are all off), and the status signals of kv_callback2 reach the UI
// root as named events.
void InstallUiHooks() {
    LuaToScriptObject::setActiveHook = [](engine::SceneObject& object, bool active) {
        M5UITools::SetActive(&object, active);
    };
    kv_callback2::SetUIEventSink([](std::string_view eventName) { UiEvents::CallOnEvent(eventName); });
}

}  // namespace

void InstallAppWiring() {
    InstallRootSource();
    // A creature's hit takes the damage of the game's define table.
    CrossBoard::SetAttackSpinSource([] { return GameDefine::attackSpin; });
    // Bubble sounds play through the audio manager while it lives.
    BubbleSoundAudio::Install();
    ScriptApi::Install();
    InstallTuningAccess();
    // The UI's script module "Qvix" and class "LuaCSFrame".
    UiScriptApi::Install();
    InstallRootSteps();
    InstallLoadSteps();
    InstallUiHooks();
    InstallFarm();
}

void ResetAppWiring() {
    GameAppHooks::Reset();
    GameAppLoadSteps::Reset();
    GameAppLoad::mInstance.reset();
    GameResident::Reset();
    Kestrel::SpriteAnim::mSharedAnimatorController.Reset();
    // The scene switcher lets go of what it holds (the current scene, preloaded assets that
    // nobody took) while the engine still lives: a run can end before a preload is taken.
    SceneLoad::Reset();
    GameUpdater::Reset();
    iap::SetRouteLookup({});
    LocalizationHooks::Reset();
    LuaToTarvel::SetTuningAccess({}, {});
    Plumo::MBLoadAssistor::SetScriptStateSource({});
    LuaToScriptObject::setActiveHook = nullptr;
    kv_callback2::SetUIEventSink({});
    Plumo::MBLoadAssistor::SetLuaTableBuilder({});
    TaskReport::SetStepValueHook({});
    TaskReport::SetBossKillHook({});
    TrafficScene::ResetStatics();
    LocalSave::ResetStatics();
    RiroriSave::ResetInstance();
}

}  // namespace player
