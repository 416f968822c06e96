#include "app/GameUpdater.h"

#include <utility>

#include "foundation/log/FWDebugUtil.h"

namespace {

struct Hooks {
    GameUpdater::Hook preload;
    GameUpdater::Hook init;
    bool noted = false;
};

Hooks& State() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void GameUpdater::SetScript(std::string bytes, ScriptOrigin origin) {
    scriptFile = std::move(bytes);
    scriptOrigin = origin;
}

bool GameUpdater::IsPrecompiledChunk(std::string_view bytes) { return !bytes.empty() && bytes.front() == '\x1b'; }

bool GameUpdater::CanLoadAsText() {
    if (!scriptFile) return false;
    return !(IsScriptOutside() && IsPrecompiledChunk(*scriptFile));
}

void GameUpdater::PreloadUpdateBundle() {
    if (Hook hook = State().preload) hook();
}

void GameUpdater::Init() {
    Hooks& hooks = State();
    if (Hook hook = hooks.init) {
        hook();
        return;
    }
    if (!hooks.noted) {
        hooks.noted = true;
        FWDebugUtil::LogNote("[GameUpdater] no updater installed: the update step does not start");
    }
}

void GameUpdater::SetPreloadHook(Hook hook) { State().preload = std::move(hook); }
void GameUpdater::SetInitHook(Hook hook) { State().init = std::move(hook); }

void GameUpdater::Reset() {
    State() = Hooks{};
    scriptFile.reset();
    scriptOrigin = ScriptOrigin::None;
}
