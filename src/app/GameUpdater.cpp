// The updater's bundle, its screen and its start; the script is GameUpdaterScript.cpp, the
// bar GameUpdaterBar.cpp.
#include "app/GameUpdater.h"

#include <cctype>
#include <system_error>
#include <utility>

#include "app/GameApp.h"
#include "app/GameAppVers.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"
#include "engine/Application.h"
#include "engine/FieldTable.h"
#include "engine/Screen.h"
#include "engine/Template.h"
#include "engine/TextAsset.h"
#include "foundation/kv_gameware.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/Jux3BundleArchive.h"
#include "platform/Jux3Format.h"
#include "platform/ScriptState.h"

namespace {

// A static inside the function is built on first use, so a hook can be set from another file's
// start-up code without depending on initialization order.
std::function<void()>& TimersUnloadHook() {
    static std::function<void()> hook;
    return hook;
}

// The asset name of a bundle entry: its last segment without extension.
std::string_view AssetNameOf(std::string_view entry) {
    const std::size_t slash = entry.find_last_of('/');
    if (slash != std::string_view::npos) entry.remove_prefix(slash + 1);
    const std::size_t dot = entry.find_last_of('.');
    // The dot is searched after the folders are cut off, so a dot in a folder name does no harm.
    // "ui/GameUpdater.x.bytes" gives "GameUpdater.x", and a name whose only dot comes first, such
    // as ".bytes", stays whole.
    if (dot != std::string_view::npos && dot > 0) entry = entry.substr(0, dot);
    return entry;
}

// The bundle's asset of that asset name (the first entry that has it), or none.
engine::Asset* LoadByAssetName(engine::AssetBundle& bundle, std::string_view assetName) {
    // The walk ends at the first matching name even when its asset does not load; later entries of
    // the same name are not tried.
    for (const std::string& entry : bundle.GetAllAssetNames())
        if (jux::Jux3Format::NamesEqualIgnoringCase(AssetNameOf(entry), assetName)) return bundle.LoadAsset(entry);
    return nullptr;
}

}  // namespace

void GameUpdater::Register() {
    engine::FieldTable::RegisterComponent<GameUpdater>(kTypeName);
    engine::FieldTable& table = engine::FieldTable::Edit(kTypeName);
    table.Add("m_VersionLabel", &GameUpdater::m_VersionLabel);
    table.Add("m_ProgressText", &GameUpdater::m_ProgressText);
    table.Add("m_PromptTitle", &GameUpdater::m_PromptTitle);
    table.Add("m_ProgressBar", &GameUpdater::m_ProgressBar);
    table.Add("m_LOGO_zh", &GameUpdater::m_LOGO_zh);
    table.Add("m_LOGO_us", &GameUpdater::m_LOGO_us);
    table.Add("m_LOGO_jp", &GameUpdater::m_LOGO_jp);
}

// Bytes and origin are replaced together, because CanLoadAsText judges the one by the other. The
// latest call wins.
void GameUpdater::SetScript(std::string bytes, ScriptOrigin origin) {
    scriptFile = std::move(bytes);
    scriptOrigin = origin;
}

bool GameUpdater::IsPrecompiledChunk(std::string_view bytes) { return vorn::ScriptState::IsPrecompiled(bytes); }

// Only a precompiled chunk from the update directory is refused; the same chunk from the
// application package passes.
bool GameUpdater::CanLoadAsText() {
    if (!scriptFile) return false;
    return !(IsScriptOutside() && IsPrecompiledChunk(*scriptFile));
}

// Not a yes/no answer: every result is nonzero, and SendVoidOpRetryUpdate compares it with these
// exact numbers to pick the logo.
std::int32_t GameUpdater::IsCN() {
    switch (engine::Application::systemLanguage()) {
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::ChineseSimplified:
        case engine::SystemLanguage::ChineseTraditional: return 1;
        case engine::SystemLanguage::Japanese: return 3;
        default: return 2;
    }
}

std::string GameUpdater::UpdateBundlePath(bool* inAppPackage) {
    const std::string name(Plumo::AssetBundleManager::updateGameBundleName);
    const std::string updateCopy = Plumo::AssetBundleUri::m_dir_update() + name;
    // The error_code form does not throw: an update directory that cannot be examined counts as
    // having no copy.
    std::error_code ec;
    const bool inUpdate = std::filesystem::is_regular_file(updateCopy, ec);
    if (inAppPackage) *inAppPackage = !inUpdate;
    // The application package's path is returned without a test that it exists; a missing bundle
    // shows only when LoadUpdateBundle opens it.
    return inUpdate ? updateCopy : kv_gameware::dataPath + "!assets/" + name;
}

void GameUpdater::Init() {
    // Counted before the routine is made, since DoUpdaterRoutine reads it: 1 on the first start
    // skips the reset of the game, 2 on the next one runs it.
    ++updaterLoadCount;
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // Runs on the application's component because the updater's own does not exist until
    // LoadUpdateAssets makes the screen.
    RoutineToolX::X_RestartBoostRoutine(GameApp::mInstance.Get(), kRoutineWrap, DoUpdaterRoutine());
}

void GameUpdater::PreloadUpdateBundle() {
    LoadUpdateBundle();
    // After a failed open the info exists but its bundle is none; then no request is made and
    // DoUpdaterRoutine has nothing to wait for.
    if (mUpdateBundleInfo && mUpdateBundleInfo->bundle)
        mUpdateBundleInfo->request = mUpdateBundleInfo->bundle->LoadAllAssetsAsync();
}

void GameUpdater::LoadUpdateBundle() {
    // A failed open also leaves an info behind, so further calls do not try again until
    // DoLoadUpdateTemplate has taken it.
    if (mUpdateBundleInfo) return;
    auto info = std::make_shared<GxWrapBundleInfo>();
    info->uri = UpdateBundlePath(&info->inAppPackage);
    // An opener has to be in place before LoadFromFile; one that is already installed is kept.
    if (!engine::AssetBundle::HasArchiveOpener()) jux::Jux3BundleArchive::Install();
    info->bundle = engine::AssetBundle::LoadFromFile(info->uri);
    if (!info->bundle) FWDebugUtil::LogError("[GameUpdater]load update bundle failed. {0}", info->uri);
    mUpdateBundleInfo = std::move(info);
}

engine::Template* GameUpdater::DoLoadUpdateTemplate() {
    // Taking the info empties the static, so the next LoadUpdateBundle opens the bundle anew.
    // Nothing is loaded here: without an earlier LoadUpdateBundle the result is null.
    std::shared_ptr<GxWrapBundleInfo> info = std::exchange(mUpdateBundleInfo, nullptr);
    engine::AssetBundle* bundle = info ? info->bundle.Get() : nullptr;
    if (!bundle) return nullptr;
    const ScriptOrigin origin = info->inAppPackage ? ScriptOrigin::AppPackage : ScriptOrigin::UpdateDirectory;
    // The cast gives null both for a missing asset and for one of another type. For the two
    // scripts that just means they are skipped, and a script set before stays.
    auto* updater = dynamic_cast<engine::Template*>(LoadByAssetName(*bundle, kTemplateName));
    if (auto* text = dynamic_cast<engine::TextAsset*>(LoadByAssetName(*bundle, kScriptAsset)))
        SetScript(text->bytes(), origin);
    if (auto* text = dynamic_cast<engine::TextAsset*>(LoadByAssetName(*bundle, kExtraScriptAsset))) {
        extraScript = text->bytes();
        extraScriptOrigin = origin;
    }
    // Set before the return because the resolver in LoadUpdateAssets looks into this bundle while
    // the screen is made.
    mBundleUpdater = engine::Ref<engine::AssetBundle>(bundle);
    return updater;
}

bool GameUpdater::LoadUpdateAssets() {
    engine::Template* updater = DoLoadUpdateTemplate();
    if (!updater) {
        FWDebugUtil::LogError("[GameUpdateBundle]load update object failed.");
        return false;
    }
    // The screen's asset references (its fonts) resolve in the update bundle first: the
    // asset index does not exist yet.
    struct ResolverScope {
        // Taken before the resolver is swapped; the destructor puts it back on every way out, the
        // return after a failed Instantiate included.
        engine::Template::AssetResolver previous = engine::Template::assetResolver();
        ~ResolverScope() { engine::Template::SetAssetResolver(previous); }
    } scope;
    // Holds its own copy of the previous resolver, which may be empty. Names the update bundle
    // lacks go on to it.
    engine::Template::SetAssetResolver([previous = scope.previous](std::string_view name) -> engine::Asset* {
        if (engine::AssetBundle* bundle = mBundleUpdater.Get())
            if (engine::Asset* asset = LoadByAssetName(*bundle, name)) return asset;
        return previous ? previous(name) : nullptr;
    });
    engine::SceneObject* screen = updater->Instantiate(nullptr);
    if (!screen) {
        FWDebugUtil::LogError("[GameUpdateBundle]load update object failed.");
        return false;
    }
    screen->SetName(std::string(kTemplateName));
    return true;
}

engine::Routine GameUpdater::DoUpdaterRoutine() {
    if (updaterLoadCount > 1) co_await RoutineTool::SafeRoutine("GameUpdater.UnloadAll", GameAppVers::UnloadAll());
    // The info is tested again each frame. Without a bundle or a request the wait ends at once,
    // and LoadUpdateAssets reports what is missing.
    while (mUpdateBundleInfo && mUpdateBundleInfo->request && !mUpdateBundleInfo->request->isDone())
        co_await engine::WaitForNextFrame{};
    if (!LoadUpdateAssets()) co_return;
    // mInstance was set by Awake of the component just made; a template without a GameUpdater
    // leaves nothing to start.
    if (GameUpdater* updater = mInstance.Get()) updater->SendVoidOpRetryUpdate();
}

void GameUpdater::Awake() {
    mInstance = engine::Ref<GameUpdater>(this);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // The script state has to exist before SendVoidOpRetryUpdate loads scripts onto its stack.
    ForLuaInject();
}

void GameUpdater::OnDestroy() {
    OnDestroyLua();
    if (engine::AssetBundle* bundle = mBundleUpdater.Get()) bundle->Unload(true);
    mBundleUpdater = nullptr;
    // A newer updater's Awake may already have put itself here; its entry must survive the end of
    // the older one.
    if (mInstance.Get() == this) mInstance = nullptr;
}

void GameUpdater::SendVoidOpRetryUpdate() {
    const std::int32_t language = IsCN();
    if (engine::UiLabel* label = m_VersionLabel.Get()) label->SetText("");
    if (engine::SceneObject* logo = m_LOGO_us.Get()) logo->SetActive(language == 2);
    if (engine::SceneObject* logo = m_LOGO_zh.Get()) logo->SetActive(language == 1);
    if (engine::SceneObject* logo = m_LOGO_jp.Get()) logo->SetActive(language == 3);
    // Two functions that differ only in the first letter's case: DoLoadUpdate puts the scripts on
    // the state's stack, then the routine doLoadUpdate runs and polls them.
    DoLoadUpdate();
    RoutineToolX::X_RestartBoostRoutine(this, kRoutineRun, doLoadUpdate());
}

void GameUpdater::SetScriptTimersUnloadHook(std::function<void()> hook) { TimersUnloadHook() = std::move(hook); }

void GameUpdater::UnloadScriptTimers() {
    // Tested first because calling an empty std::function throws.
    if (TimersUnloadHook()) TimersUnloadHook()();
}

void GameUpdater::Reset() {
    // Closed directly, since OnDestroyLua needs an updater object and there may be none.
    if (mBindLuaState) {
        lua_close(mBindLuaState);
        mBindLuaState = nullptr;
    }
    scriptFile.reset();
    scriptOrigin = ScriptOrigin::None;
    extraScript.reset();
    extraScriptOrigin = ScriptOrigin::None;
    mUpdateBundleInfo.reset();
    if (engine::AssetBundle* bundle = mBundleUpdater.Get()) bundle->Unload(true);
    mBundleUpdater = nullptr;
    // Back to zero, so the next Init counts as a first start and skips UnloadAll.
    updaterLoadCount = 0;
    mInstance = nullptr;
    TimersUnloadHook() = nullptr;
}
