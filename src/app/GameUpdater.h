// The updater's face towards the version step: the update script it will run, where that
// script came from, and the two calls of the start-up that the updater itself provides.
//
// scriptFile holds the bytes of the update script and scriptOrigin where they were read:
// the update directory (downloaded, so outside the installed application) or the
// application package. A script from outside is loaded as source text only: a precompiled
// chunk from there is refused (CanLoadAsText).
//
// PreloadUpdateBundle (the update bundle's preload when the root is created in Updater
// mode) and Init (the start of the update step before the root's first frame) stand ready
// behind one hook each, which the updater installs. Without a hook, Init notes once that
// no updater is installed and nothing more starts; PreloadUpdateBundle does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class GameUpdater {
public:
    enum class ScriptOrigin : std::uint8_t {
        None,             // no script
        UpdateDirectory,  // the version package of the update directory
        AppPackage,       // the version package inside the application package
    };

    // The update script's bytes, or none.
    static inline std::optional<std::string> scriptFile;
    static inline ScriptOrigin scriptOrigin = ScriptOrigin::None;

    GameUpdater() = delete;

    // Keeps the script and its origin.
    static void SetScript(std::string bytes, ScriptOrigin origin);
    // True when the script came from outside the installed application.
    static bool IsScriptOutside() { return scriptOrigin == ScriptOrigin::UpdateDirectory; }
    // False when there is no script, or when a script from outside is a precompiled chunk
    // (it must be loaded as source text).
    static bool CanLoadAsText();
    // True for the bytes of a precompiled Lua chunk.
    static bool IsPrecompiledChunk(std::string_view bytes);

    static void PreloadUpdateBundle();
    static void Init();

    using Hook = std::function<void()>;
    // Installed by the updater; an empty function removes the hook.
    static void SetPreloadHook(Hook hook);
    static void SetInitHook(Hook hook);
    // Test seam: no script, no hooks, nothing noted.
    static void Reset();
};
