// The entry points of the start-up steps that the root component (GameApp) reaches but that
// other parts of the shell provide: the version package, the updater, the load sequence,
// the UI root's frame sweep, and the reactions to a low-memory warning (the asset manager's
// unload of unused assets, the script runtime's garbage collection).
//
// Each step stands ready behind one hook that its provider installs when it exists:
//
//   GameAppHooks::Set(GameAppStep::StartLoad, [] { GameAppLoad::StartLoad(); return true; });
//
// Run calls the installed hook and answers its result (for the steps without a result the
// answer is ignored). A step without a hook notes "[GameApp] <step> stands ready: nothing
// installed" once (until Reset) and answers false, so the version package read of Develop
// mode counts as failed and nothing more starts. An exception from a hook passes to the
// caller of Run.
//
// Main thread only.
#pragma once

#include <functional>
#include <string_view>

enum class GameAppStep {
    LoadConfig,           // GameAppVers.LoadConfig: true when the version package was read
    PreloadUpdateBundle,  // GameAppVers.PreloadUpdateBundle
    StartUpdate,          // GameAppVers.StartUpdate: first-run clean-up, then the updater
    StartLoad,            // GameAppLoad.StartLoad: the load sequence
    UiSweep,              // M5UI2DParent.gc: the UI root's frame sweep
    UnloadUnusedAssets,   // the asset manager's unload of every asset no longer referenced
    CollectGarbage,       // a full garbage collection
    Count,                // number of steps; not a step
};

// "GameAppVers.LoadConfig", "GameAppLoad.StartLoad", "M5UI2DParent.gc", ...
std::string_view GameAppStepName(GameAppStep step);

class GameAppHooks {
public:
    using Hook = std::function<bool()>;

    // Installs the hook of a step; an empty function removes it.
    static void Set(GameAppStep step, Hook hook);
    static bool IsSet(GameAppStep step);
    // Runs the step's hook; false (noted once) when none is installed.
    static bool Run(GameAppStep step);
    // Removes every hook (and forgets which missing steps were noted).
    static void Reset();
};
