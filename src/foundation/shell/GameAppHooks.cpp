/*
 * Forwards the step operations to one process-wide table and turns a step without a hook into a
 * false result, with one log note per step until the table is reset.
 */
#include "foundation/shell/GameAppHooks.h"

#include <utility>

#include "foundation/shell/StepHookTable.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

StepHookTable<GameAppStep, bool>& Table() {
    // Built on first use, so a hook can be installed even during static initialisation.
    static StepHookTable<GameAppStep, bool> table;
    return table;
}

}  // namespace

std::string_view GameAppStepName(GameAppStep step) {
    switch (step) {
        case GameAppStep::LoadConfig: return "GameAppVers.LoadConfig";
        case GameAppStep::PreloadUpdateBundle: return "GameAppVers.PreloadUpdateBundle";
        case GameAppStep::StartUpdate: return "GameAppVers.StartUpdate";
        case GameAppStep::StartLoad: return "GameAppLoad.StartLoad";
        case GameAppStep::UiSweep: return "M5UI2DParent.gc";
        case GameAppStep::UnloadUnusedAssets: return "UnloadUnusedAssets";
        case GameAppStep::CollectGarbage: return "CollectGarbage";
        // Count is no step and shares the answer of an out-of-range value.
        case GameAppStep::Count: break;
    }
    return "?";
}

void GameAppHooks::Set(GameAppStep step, Hook hook) { Table().Set(step, std::move(hook)); }

bool GameAppHooks::IsSet(GameAppStep step) { return Table().IsSet(step); }

bool GameAppHooks::Run(GameAppStep step) {
    // This local copy outlives a Reset made by the hook itself.
    if (Hook hook = Table().Find(step)) return hook();
    if (Table().FirstMiss(step))
        FWDebugUtil::LogNote("[GameApp] {0} stands ready: nothing installed", GameAppStepName(step));
    return false;
}

void GameAppHooks::Reset() { Table().Reset(); }
