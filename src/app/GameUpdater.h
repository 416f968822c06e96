// The update step of Updater mode: the update bundle "game_update.bytes", the updater's
// screen made from its template "GameUpdater", and the update script, run in a small
// script state of its own and polled every fixed step until it answers "go to the game"
// (0) or "run me again" (1). Then the bar runs to its half, the script state is disposed,
// the load sequence starts, the bar follows the first scene switch, and the screen goes
// 0.15 s after that switch ends.
//
// The bundle: "game_update.bytes" of the update directory when it exists, else the one
// inside the application package ("<dataPath>!assets/game_update.bytes"). Its assets are
// found by asset name (the entry's last segment without extension, any case): the template
// "GameUpdater", and the optional texts "updateScript" (replaces the version package's
// script) and "extraScriptName" (run before the script each time it runs). Each script
// keeps its origin: from the update directory it is downloaded, and loads as source text
// only.
//
// The script state (GameUpdaterSandbox.h) holds the standard libraries without what
// reaches the system, cjson and cjson.safe, a silent print and the table m6aux (below).
//
// m6aux: SetVersion(text) stores the client version; FireProgress(prompt, percent) shows
// the prompt and, for a percent of 0 or more, sets the bar to percent x 0.5;
// SetVerInfo(text) sets the version label; GetLocaleText(id) gives the version-screen
// text; GetConfig(key) gives the route value ("" for a key the section lacks, no value for
// an empty or non-text value); appVer, currentVer, platform, appSign.
//
// Polling: the main chunk runs one frame after the script was loaded; then, every fixed
// step, onDownloadFinished(nil, nil) under the traceback handler. Its result decides: a
// function is called (and polling goes on); a number by its integer part: 1 retries after
// 0.5 s (extra script first), 0 goes to the game, any other (NaN, infinities and numbers
// outside int32 included) ends with "[GameUpdater] got update error, {0}"; anything else
// ends with "[GameUpdater]got wrong exit type, {0}". A script error ends the polling the
// same way: its message is the value looked at. Failures are reported to the facade at
// level Error; the screen stays as it is.
//
// The percentage label follows the bar: every change of the bar's value made here shows
// the value as a whole percent (OnProgressChange).
//
// A later start in the same process (Init while updaterLoadCount > 1) first resets the
// running game with GameAppVers::UnloadAll.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/AssetBundle.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "engine/UiLabel.h"
#include "engine/UiProgressBar.h"
#include "platform/ScriptLua.h"


// The update bundle being loaded.
struct GxWrapBundleInfo {
    std::string uri;                                    // the bundle file
    engine::Ref<engine::AssetBundle> bundle;            // none when it did not open
    std::shared_ptr<engine::AssetBundleRequest> request;  // the load of all its assets
    bool inAppPackage = false;                          // else the update directory
};

class GameUpdater : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameUpdater";
    static constexpr std::string_view kTemplateName = "GameUpdater";
    static constexpr std::string_view kScriptAsset = "updateScript";
    static constexpr std::string_view kExtraScriptAsset = "extraScriptName";
    static constexpr const char* kRoutineWrap = "UpdaterWrap";
    static constexpr const char* kRoutineRun = "doLoadUpdate";
    static constexpr const char* kRoutineRetry = "Waiting2Retry";
    static constexpr const char* kRoutineGame = "Waiting2Game";
    static constexpr const char* kRoutineGlue = "Waiting2Glue";

    enum class ScriptOrigin : std::uint8_t {
        None,             // no script
        UpdateDirectory,  // downloaded: the update directory's version package or bundle
        AppPackage,       // the installed application package
    };

    // --- Template fields --------------------------------------------------------------
    engine::Ref<engine::UiLabel> m_VersionLabel;
    engine::Ref<engine::UiLabel> m_ProgressText;
    engine::Ref<engine::UiLabel> m_PromptTitle;
    engine::Ref<engine::UiProgressBar> m_ProgressBar;
    engine::Ref<engine::SceneObject> m_LOGO_zh;
    engine::Ref<engine::SceneObject> m_LOGO_us;
    engine::Ref<engine::SceneObject> m_LOGO_jp;

    // --- Class-wide state -------------------------------------------------------------
    // The update script's bytes, or none, and where they came from.
    static inline std::optional<std::string> scriptFile;
    static inline ScriptOrigin scriptOrigin = ScriptOrigin::None;
    // The extra script of the bundle, or none, and where it came from.
    static inline std::optional<std::string> extraScript;
    static inline ScriptOrigin extraScriptOrigin = ScriptOrigin::None;
    // The bundle being loaded; none once taken.
    static inline std::shared_ptr<GxWrapBundleInfo> mUpdateBundleInfo;
    // The loaded update bundle, kept while the screen lives.
    static inline engine::Ref<engine::AssetBundle> mBundleUpdater;
    static inline std::int32_t updaterLoadCount = 0;
    static inline engine::Ref<GameUpdater> mInstance;
    // The update script's own state, or null.
    static inline lua_State* mBindLuaState = nullptr;

    GameUpdater() = default;
    static void Register();

    // Keeps the script and its origin.
    static void SetScript(std::string bytes, ScriptOrigin origin);
    // True when the script came from outside the installed application.
    static bool IsScriptOutside() { return scriptOrigin == ScriptOrigin::UpdateDirectory; }
    // False when there is no script, or when a script from outside is a precompiled chunk.
    static bool CanLoadAsText();
    // True for the bytes of a precompiled Lua chunk.
    static bool IsPrecompiledChunk(std::string_view bytes);

    // The start of the update step: counts the start, keeps the screen awake and runs
    // "UpdaterWrap" on the root component.
    static void Init();
    // Opens the update bundle and starts loading all of its assets.
    static void PreloadUpdateBundle();
    static void LoadUpdateBundle();
    // The screen from the bundle's template, named "GameUpdater"; false (logged) without.
    static bool LoadUpdateAssets();
    // Takes mUpdateBundleInfo: the template (none without a bundle), and the two scripts.
    static engine::Template* DoLoadUpdateTemplate();
    // Calls the script's onDialogButtonClick(functionName), protected; nothing else.
    static void DialogButtonClick(std::string_view functionName);
    // The logos' language: 1 Chinese (any), 3 Japanese, 2 any other.
    static std::int32_t IsCN();
    // The file the bundle is read from: update directory first, then the application
    // package.
    static std::string UpdateBundlePath(bool* inAppPackage = nullptr);

    // The script state: new state, cjson (strict, safe), print, m6aux.
    void ForLuaInject();
    void OnDestroyLua();
    // The bar's value becomes percent x 0.5.
    void SetProgress(double percent);
    // As m6aux.FireProgress.
    void SetProgress(double percent, std::string_view prompt);
    // The percentage label shows the bar's value as a whole percent.
    void OnProgressChange();
    // Each run of the update script.
    void SendVoidOpRetryUpdate();
    // The switch to the game: state disposed, then the load sequence (or, when the game
    // already runs, the screen destroyed).
    void SendVoidOpSwitch2Game();
    // Loads the extra script (and runs it) and the script onto the state's stack.
    static bool DoLoadUpdate();

    // Sets the bar and lets the percentage label follow.
    void SetBar(float value);
    float BarValue() const;

    // --- Hooks of the layers above ----------------------------------------------------
    // Drops the script timers and stops the script driver (GlobalTimer::Unload).
    static void SetScriptTimersUnloadHook(std::function<void()> hook);
    static void UnloadScriptTimers();

    // Disposes the state, forgets every script, the bundle and the count; for tests.
    static void Reset();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Routine DoUpdaterRoutine();
    engine::Routine doLoadUpdate();
    engine::Routine Waiting2Retry();
    engine::Routine Waiting2Game();
    engine::Routine Waiting2Glue();
};
