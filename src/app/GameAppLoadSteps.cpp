/*
 * Forwards calls of the load sequence to functions installed from outside, so the sequence need
 * not know the subsystems it starts. All methods share one table built on first use. A hook must
 * be set before the sequence reaches its step, because a Run that finds none is not made up for
 * later.
 */
#include "app/GameAppLoadSteps.h"

#include <utility>

#include "foundation/shell/StepHookTable.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

StepHookTable<GameAppLoadStep, void>& Table() {
    static StepHookTable<GameAppLoadStep, void> table;
    return table;
}

}  // namespace

std::string_view GameAppLoadStepName(GameAppLoadStep step) {
    switch (step) {
        case GameAppLoadStep::LuaToAddonMgrInit: return "LuaToAddonMgr.Init";
        case GameAppLoadStep::MBLocalizationInit: return "MBLocalization.Init";
        case GameAppLoadStep::MBLoadAssistorInit: return "MBLoadAssistor.Init";
        case GameAppLoadStep::CallAppLoad: return "appload.Load";
        case GameAppLoadStep::TouchInputProviderInit: return "TouchInputProvider.Init";
        case GameAppLoadStep::AssetPoolSpriteInit: return "AssetPoolSprite.Init";
        case GameAppLoadStep::CustrlUpdaterInit: return "CustrlUpdater.Init";
        case GameAppLoadStep::DialogueManagerCreate: return "DialogueManager.CreateInstance";
        case GameAppLoadStep::Count: break;
    }
    return "?";
}

void GameAppLoadSteps::Set(GameAppLoadStep step, Hook hook) { Table().Set(step, std::move(hook)); }

bool GameAppLoadSteps::IsSet(GameAppLoadStep step) { return Table().IsSet(step); }

void GameAppLoadSteps::Run(GameAppLoadStep step) {
    // The local copy keeps the function alive while it runs, even if it calls Set or Reset for its
    // own step.
    if (Hook hook = Table().Find(step)) {
        hook();
        return;
    }
    if (Table().FirstMiss(step))
        FWDebugUtil::LogNote("[GameAppLoad] {0} stands ready: not built yet", GameAppLoadStepName(step));
}

void GameAppLoadSteps::Reset() { Table().Reset(); }
