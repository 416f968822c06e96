// The start-up load sequence: a boosted routine "GameAppLoad" on the root component that
// brings the subsystems up in a fixed order, one step per frame, then hands over to the
// loading script, the add-on "appload" of the content.
//
//   0. mInitTick = GameApp::GetTickCount. Next frame.
//   1. GameApp::PreIAPDoInit, GameApp::PreQualityDoInit, the asset name index
//      (AssetBundleManager::Init), the asset worker with its two load threads
//      (AssetBundleWorker::Init); note "[GameAppLoad] basic init done". Next frame.
//   2. The script runtime, localization, the master-data loader. Next frame.
//   3. "Load" of the add-on "appload", protected. Next frame.
//   4. The second load thread let work. Without a ticker: finish. Otherwise step 5 in the
//      same frame.
//   5. The ticker, protected, with the runtime's traceback: its last result as a truth
//      value (no result at all counts as true). True: finish; false: step 5 again next
//      frame; a script error: "[GameAppLoad] error {0}" at Error, then finish.
//   Finish: mInstance none, GameGlobal::IsAppStarted true, "GameAppLoad: total time :
//   {0}ms".
//
// The calls of steps 2 and 3, and the managers of higher folders, go through
// GameAppLoadSteps. An exception that escapes steps 0-4 ends the routine with the boosted
// routine's error log: mInstance stays set and IsAppStarted stays false.
//
// The loading script's assets (PostRequest) stay held by mRequestInfos until the sequence
// object goes, which is when the routine ends (and, after an exception, when a new
// StartLoad replaces mInstance).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppLoadRequest.h"
#include "engine/Routine.h"
#include "platform/ScriptHandles.h"

class GameAppLoad {
public:
    static constexpr const char* kRoutineName = "GameAppLoad";
    static constexpr std::size_t kRequestRoom = 100;

    // The running sequence; none before StartLoad and after the finish.
    static inline std::shared_ptr<GameAppLoad> mInstance;

    // Handle of the loading script's ticker, or none.
    std::shared_ptr<vorn::LuaFunction> mTicker;
    // Posted requests already collected, counted from the first.
    std::int32_t mRequestIndex = 0;
    std::vector<RequestInfo> mRequestInfos;
    // GameApp::GetTickCount at step 0.
    std::int32_t mInitTick = 0;

    GameAppLoad();

    // A new sequence in mInstance, started on the root component (nothing starts without
    // one, logged).
    static void StartLoad();

    // Posts an asynchronous load of `name` (any asset type); a failed post is logged
    // "[GameAppLoad] PostRequest, failed LoadAsync, {0}". The number of posted requests.
    std::int32_t PostRequest(const std::string& name);
    // Collects finished requests in posting order from mRequestIndex, up to the first
    // unfinished one; whether mRequestIndex >= waitCount.
    bool WaitRequest(std::int32_t waitCount);
    // Stores the ticker, releasing the one it replaces.
    void SetTicker(std::shared_ptr<vorn::LuaFunction> ticker);

    // The resident managers, in order: the word-art and fonts, the touch dispatcher,
    // audio, the asset pools, the sprite pool, the template pools, the farm's update
    // dispatcher, the dialogue manager, the social client. Always true.
    static bool SceneObjectPool_LoadData();
    // The social client: activate the app when it is initialised; otherwise initialise it
    // with an initialisation callback (activate, or note "Failed to Initialize the Facebook
    // SDK") and a hide callback (time scale 1 when the game is shown, 0 when hidden).
    static void FBInit();

    // Where PostRequest asks for its loads; AssetBundleManager::LoadAsync by default
    // (tests put controlled requests here). An empty function restores the default.
    using LoadAsyncFn = std::function<Plumo::RequestHandle(const std::string& name)>;
    static void SetLoadAsync(LoadAsyncFn load);

private:
    // The routine holds its sequence object until it ends.
    static engine::Routine LoadRoutine(std::shared_ptr<GameAppLoad> self);
    // Step 5 once: true when the loop is over.
    bool Tick();
    void Finish();
};
