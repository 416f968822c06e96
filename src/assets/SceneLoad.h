// The scene switcher. A scene is the set of object templates a scene list file names
// (SceneDataTool.h); switching ends the objects of the current scene, loads every template
// of the new one (and the assets scripts asked to preload) and builds it under the root
// objects "GUI" and "GameNode", while `progress` reports 0..1 for a loading screen.
//
//   SceneLoad::Preload("ui/atlas_big");     // loaded with the next switch
//   SceneLoad::Load("demo_b", true);        // fades to black, switches, fades back
//   ... SceneLoad::IsLoading(), SceneLoad::progress() each frame ...
//
// One switch runs at a time, as routines on the root component (GameApp): "SceneLoadWrap"
// (the outer routine, through RoutineTool::BoostRoutine) runs "SceneLoadInfo" (the switch
// itself, SceneLoadInfo.h, through RoutineTool::SafeRoutine). While it runs the frame-rate
// limit is lifted, background loading runs at high priority and the second load thread
// works. Afterwards the switch collects the script runtime's garbage, unloads unused
// assets, logs "SceneLoad {0} done : time={1}ms, jux3 handle={2}, dep ab={3}", raises
// "SCENE_LOAD_FINISHED" with the new scene's id (IsLoading already false), and, with
// mForceSync, keeps the asset manager in forced synchronous loading in windows of 5 frames
// until a window starts fewer than 6 loads or 5000 ms have passed ("[SceneLoad] done force
// sync"); then the frame rate goes back to GameApp::mSaveFPS.
//
// A Load while a switch runs stops it where it stands: its queued requests are released,
// its lists and cache emptied, the second load thread parked and forced sync turned off.
// Its half-built scene is ended by the next switch's unload step. When the new scene's list
// file cannot be read, nothing starts: a switch that this stopped counts as ended.
//
// The layers above reach the switch through hooks: the screen fade (the UI installs
// CameraFade), the script runtime's full collection, and the farm's scene objects. A hook
// that is not installed does nothing (a fade without a hook ends at once).
//
// While a scene is being loaded, or an unload of unused assets is posted, the pools' sweeps
// leave everything where it is (IsAssetUnsafe).
//
// Class-wide state only. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetObject.h"
#include "assets/Scene1.h"
#include "assets/SceneLoadInfo.h"
#include "engine/Routine.h"

class SceneLoad {
public:
    SceneLoad() = delete;

    // The running outer routine on the root component; none between switches.
    static inline engine::RoutineHandle mRoutine;
    static inline float m_fLastProgress = 0.0f;
    // The switch in progress; null between switches.
    static inline std::shared_ptr<SceneLoadInfo> mLoadInfo;
    // The current scene; null before the first switch and after UnloadRoutine.
    static inline std::shared_ptr<Scene1> mScene0;
    // True while a scene switch loads; set by the switcher.
    static inline bool mIsLoadScene = false;
    // After a switch, forced synchronous loading until loading calms down.
    static inline bool mForceSync = true;
    // Milliseconds of the asset step per frame.
    static inline std::int32_t tickLimit = 50;
    // Asset names for the next switch (made with room for 50 on the first Preload).
    static inline std::optional<std::vector<std::string>> mPreloadAssetsList;
    // The preloaded assets nobody has taken yet; none when there is no preload cache.
    static inline std::optional<SceneLoadInfo::AssetDictionary> mCachePreloadAssetsDic;

    // Starts switching to scene `nameId` (see above). Without the root component it logs an
    // error and does nothing; with a scene list file that cannot be read it does nothing.
    static void Load(std::string_view nameId, bool blackFill);
    // Overall progress 0..1: computed while a switch runs, else the last value computed
    // (0 right after Load).
    static float progress();
    static bool IsLoading() { return mIsLoadScene; }
    static void SetIsLoading(bool loading) { mIsLoadScene = loading; }
    // A scene is loading, or an unload of unused assets is posted.
    static bool IsAssetUnsafe();

    // Adds an asset name to the next switch's load list, once.
    static void Preload(std::string_view file);
    // Logs "Preload not hit : {0}" for each preloaded asset nobody took and drops the cache.
    static void PreloadClear();
    // A preloaded asset, taken out of the preload cache (once); otherwise, or when it is
    // gone, a synchronous load of `file`. `ext` is not used.
    static Plumo::AssetObject GetPreloadAsset(std::string_view file, std::string_view ext = {});
    template <class T>
    static T* GetPreloadAsset(std::string_view file, std::string_view ext = {}) {
        return GetPreloadAsset(file, ext).As<T>();
    }
    // A routine that ends the current scene, then waits for the end of the frame.
    static engine::Routine UnloadRoutine();

    // --- Hooks of the layers above ------------------------------------------------------

    using FadeHook = std::function<void(float alpha0, float endAlpha, float duration, float delay,
                                        std::function<void()> onFinish)>;
    // The full-screen fade (CameraFade::StartAlphaFade).
    static void SetFadeHook(FadeHook hook);
    // The script runtime's full garbage collection.
    static void SetScriptCollectHook(std::function<void()> hook);
    // The farm's part of a switch.
    struct FarmHooks {
        std::function<void()> LocalSaveOnBeginScene;      // loads the farm save, once a run
        std::function<void()> TrafficSceneCreateInstance;  // builds the farm scene
        std::function<void()> RiroriMoneyCreateInstance;   // the farm money display
    };
    static void SetFarmHooks(FarmHooks hooks);

    // The fade through its hook; without one `onFinish` runs at once.
    static void StartAlphaFade(float alpha0, float endAlpha, float duration, float delay, std::function<void()> onFinish);
    static const FarmHooks& farmHooks() { return sFarmHooks; }

    // Everything back to its state at start, hooks included (a running routine is left to
    // its host); for tests.
    static void Reset();

private:
    static engine::Routine SceneLoadWrap(bool blackFill, std::uint32_t switchId);
    // Stops a running switch and drops what it holds; true when there was one.
    static bool StopRunning();

    static inline FadeHook sFadeHook;
    static inline std::function<void()> sScriptCollect;
    static inline FarmHooks sFarmHooks;
    // Counts the switches started; a switch whose id is no longer the last one leaves the
    // shared settings alone.
    static inline std::uint32_t sSwitchId = 0;
};
