/*
 * Keeps one installable function per start-up step in a single process-wide table, so that a
 * caller can run a step without knowing its owner. Set and Reset change the table; Run calls a
 * step's function and passes its result back, or reports false when the step has none. Nothing
 * here locks, so the calls must come from one thread.
 */
#include "app/GameAppHooks.h"

#include <array>
#include <cstddef>
#include <utility>

#include "foundation/log/FWDebugUtil.h"

namespace {

constexpr std::size_t kSteps = static_cast<std::size_t>(GameAppStep::Count);

struct HookTable {
    std::array<GameAppHooks::Hook, kSteps> hooks;
    std::array<bool, kSteps> noted{};
};

HookTable& Table() {
    static HookTable table;
    return table;
}

// Count, a negative value or another out-of-range step becomes kSteps, which the callers test
// before they touch the arrays.
std::size_t Index(GameAppStep step) {
    auto index = static_cast<std::size_t>(step);
    return index < kSteps ? index : kSteps;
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
        case GameAppStep::Count: break;
    }
    return "?";
}

void GameAppHooks::Set(GameAppStep step, Hook hook) {
    std::size_t i = Index(step);
    if (i < kSteps) Table().hooks[i] = std::move(hook);
}

bool GameAppHooks::IsSet(GameAppStep step) {
    std::size_t i = Index(step);
    return i < kSteps && static_cast<bool>(Table().hooks[i]);
}

bool GameAppHooks::Run(GameAppStep step) {
    std::size_t i = Index(step);
    if (i >= kSteps) return false;
    HookTable& table = Table();
    if (table.hooks[i]) {
        Hook hook = table.hooks[i];  // a hook may replace itself while it runs
        return hook();
    }
    // The flag outlives a hook that is installed and removed later; only Reset lets the note
    // appear again.
    if (!table.noted[i]) {
        table.noted[i] = true;
        FWDebugUtil::LogNote("[GameApp] {0} stands ready: nothing installed", GameAppStepName(step));
    }
    return false;
}

void GameAppHooks::Reset() { Table() = HookTable{}; }
