// The reset of a running game before the updater starts again in the same process.
#include <exception>

#include "app/GameAppVers.h"
#include "foundation/shell/GameGlobal.h"
#include "app/GameUpdater.h"
#include "assets/RoutineTool.h"
#include "assets/SceneLoad.h"
#include "foundation/HTTPWrapMgr.h"
#include "foundation/log/FWDebugUtil.h"

engine::Routine GameAppVers::UnloadAll() {
    // Cleared first because GameUpdater::SendVoidOpSwitch2Game only closes the update screen while
    // this is true, and would not start the load sequence.
    GameGlobal::IsAppStarted = false;
    GameUpdater::UnloadScriptTimers();
    co_await engine::WaitForNextFrame{};
    if (SceneLoad::mScene0) {
        FWDebugUtil::LogNote("TarvelUpdater.UnloadAll: waiting for Unload Scene");
        co_await SceneLoad::UnloadRoutine();
    }
    // An exception here is logged and goes no further, so the unload of unused assets still runs.
    try {
        Plumo::HTTPWrapMgr::Destroy();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e);
    }
    // Comes after the scene's unload, when the scene no longer holds its assets.
    co_await RoutineTool::WaitForUnloadUnusedAssets();
    co_await engine::WaitForNextFrame{};
}
