// The asset functions of the Tarvel module that hand assets to scripts and unload them:
//
//   Tarvel.LoadAsset("templates/spark", function(asset) ... end)
//   Tarvel.UnloadAsset("ui/atlas_big")
//
// LoadAsset(file, fn) takes the asset from the scene switcher's preload cache (once: the
// cache gives it up) or, when it is not there, loads it synchronously through the asset
// manager, and calls fn with it before it returns. Argument 1 must be a string (a number is
// refused, not read as its text) and argument 2 a function, else the script error
// "invalid arguments to method: LoadAsset"; a third argument is ignored. A missing asset
// calls nothing. An error raised in fn reaches the caller of LoadAsset as the single
// native entry's script error.
//
// UnloadAsset(file) does nothing for "" or a name whose loaded asset is no live engine
// object (never loaded, gone, or a raw asset). A texture built from a package's raw pixel
// data is destroyed at once; any other asset goes through the engine's resource unloading
// (also at once). A loaded object that is no asset (a scene object) cannot be unloaded that
// way: a program error, which the script sees as the single entry's script error.
//
// PushAsset is the push both these and CacheAsset use. Main thread only.
#pragma once

#include "assets/AssetObject.h"
#include "platform/ScriptLua.h"

class LuaToLoadAsset {
public:
    LuaToLoadAsset() = delete;

    static int LoadAsset(lua_State* L);
    static int UnloadAsset(lua_State* L);

    // Pushes an engine object or a raw asset as an object handle; nil for none.
    static void PushAsset(const Plumo::AssetObject& asset);
};
