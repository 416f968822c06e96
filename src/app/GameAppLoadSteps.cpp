#include "app/GameAppLoadSteps.h"

#include <array>
#include <cstddef>
#include <utility>

#include "foundation/log/FWDebugUtil.h"

namespace {

constexpr std::size_t kSteps = static_cast<std::size_t>(GameAppLoadStep::Count);

struct StepTable {
    std::array<GameAppLoadSteps::Hook, kSteps> hooks;
    std::array<bool, kSteps> noted{};
};

StepTable& Table() {
    static StepTable table;
    return table;
}

std::size_t Index(GameAppLoadStep step) {
    auto index = static_cast<std::size_t>(step);
    return index < kSteps ? index : kSteps;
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

void GameAppLoadSteps::Set(GameAppLoadStep step, Hook hook) {
    std::size_t i = Index(step);
    if (i < kSteps) Table().hooks[i] = std::move(hook);
}

bool GameAppLoadSteps::IsSet(GameAppLoadStep step) {
    std::size_t i = Index(step);
    return i < kSteps && static_cast<bool>(Table().hooks[i]);
}

void GameAppLoadSteps::Run(GameAppLoadStep step) {
    std::size_t i = Index(step);
    if (i >= kSteps) return;
    StepTable& table = Table();
    if (table.hooks[i]) {
        Hook hook = table.hooks[i];  // a hook may replace itself while it runs
        hook();
        return;
    }
    if (!table.noted[i]) {
        table.noted[i] = true;
        FWDebugUtil::LogNote("[GameAppLoad] {0} stands ready: not built yet", GameAppLoadStepName(step));
    }
}

void GameAppLoadSteps::Reset() { Table() = StepTable{}; }
