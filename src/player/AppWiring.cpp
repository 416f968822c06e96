#include "player/AppWiring.h"

#include <cstdint>
#include <optional>

#include "app/GameApp.h"
#include "foundation/shell/GameAppHooks.h"
#include "app/GameAppLoad.h"
#include "app/GameAppLoadSteps.h"
#include "app/GameAppVers.h"
#include "app/GameResident.h"
#include "app/GameUpdater.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "board/BubbleSoundAudio.h"
#include "board/CrossBoard.h"
#include "engine/Time.h"
#include "farm/GameDefine.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/MBLoadAssistor.h"
#include "masterdata/MBLoader.h"
#include "masterdata/MBLocalization.h"
#include "script/GlobalTimer.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LocalizationHooks.h"
#include "scriptapi/ScriptApi.h"
#include "ui/script/UiScriptApi.h"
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
}

}  // namespace

void InstallAppWiring() {
    InstallRootSource();
    // A creature's hit takes the damage of the game's define table.
    CrossBoard::SetAttackSpinSource([] { return GameDefine::attackSpin; });
    // Bubble sounds play through the audio manager while it lives.
    BubbleSoundAudio::Install();
    ScriptApi::Install();
    // The UI's script module "Qvix" and class "LuaCSFrame".
    UiScriptApi::Install();
    InstallRootSteps();
    InstallLoadSteps();
}

void ResetAppWiring() {
    GameAppHooks::Reset();
    GameAppLoadSteps::Reset();
    GameAppLoad::mInstance.reset();
    GameResident::Reset();
    GameUpdater::Reset();
    LocalizationHooks::Reset();
    Plumo::MBLoadAssistor::SetScriptStateSource({});
    Plumo::MBLoadAssistor::SetLuaTableBuilder({});
}

}  // namespace player
