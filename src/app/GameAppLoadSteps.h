// The calls of the load sequence (GameAppLoad) into the subsystems above the shell: the
// script runtime's start and the loading script's "Load", localization and the master-data
// loader, and the managers of SceneObjectPool_LoadData that live in higher folders (the
// touch dispatcher, the sprite pool, the farm's update dispatcher, the dialogue manager).
//
// Each call stands behind one hook that the program installs where the owner exists:
//
//   GameAppLoadSteps::Set(GameAppLoadStep::LuaToAddonMgrInit, [] { LuaToAddonMgr::Init(); });
//
// Run calls the installed hook. A call without a hook is a seam: it notes
// "[GameAppLoad] <name> stands ready: not built yet" once (until Reset) and does nothing.
// An exception from a hook passes to the caller of Run.
//
// Main thread only.
#pragma once

#include <functional>
#include <string_view>

enum class GameAppLoadStep {
    LuaToAddonMgrInit,       // step 2: the script runtime
    MBLocalizationInit,      // step 2: the language component
    MBLoadAssistorInit,      // step 2: the master-data loader
    CallAppLoad,             // step 3: function "Load" of the add-on "appload", protected
    TouchInputProviderInit,  // manager 2: the touch dispatcher
    AssetPoolSpriteInit,     // manager 5: the sprite pool
    CustrlUpdaterInit,       // manager 7: the farm's update dispatcher
    DialogueManagerCreate,   // manager 8: the dialogue manager
    Count,                   // number of calls; not a call
};

// "LuaToAddonMgr.Init", "MBLocalization.Init", "appload.Load", ...
std::string_view GameAppLoadStepName(GameAppLoadStep step);

class GameAppLoadSteps {
public:
    using Hook = std::function<void()>;

    // Installs the hook of a call; an empty function removes it.
    static void Set(GameAppLoadStep step, Hook hook);
    static bool IsSet(GameAppLoadStep step);
    // Runs the call's hook; without one, notes once and does nothing.
    static void Run(GameAppLoadStep step);
    // Removes every hook (and forgets which seams were noted).
    static void Reset();
};
