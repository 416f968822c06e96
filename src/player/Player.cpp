#include "player/Player.h"

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "foundation/log/FWDebugUtil.h"
#include "app/GameApp.h"
#include "assets/AssetBundleManager.h"
#include "elements/BubbleEffects.h"
#include "elements/BubbleLooks.h"
#include "elements/BubbleSetup.h"
#include "elements/BurstEffects.h"
#include "elements/CreatureKinds.h"
#include "elements/PopupHandlers.h"
#include "elements/YetiAIHandler.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/AwakeNote.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/OrthographicCamera.h"
#include "engine/PlayerPrefs.h"
#include "engine/RawImage.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UiEventNote.h"
#include "engine/UiSpriteAnimation.h"
#include "engine/UiToolkit.h"
#include "farm/agents/CarAIScript.h"
#include "farm/agents/CustrlScript.h"
#include "farm/agents/WaitProgress.h"
#include "farm/places/JuiceMachine.h"
#include "farm/animation/SpriteAnim.h"
#include "farm/animation/SpriteAnimNodesList.h"
#include "farm/camera/Gestures.h"
#include "farm/paths/PathWayManager.h"
#include "farm/save/MoneyChanger.h"
#include "farm/save/RiroriMoney.h"
#include "farm/scene/TrafficScene.h"
#include "platform/Activity.h"
#include "platform/SocialClient.h"
#include "player/AppWiring.h"
#include "player/FarmTrace.h"
#include "player/LevelRunner.h"
#include "puzzle/BubblePuzzle.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToLoadAddon.h"
#include "ui/root/GlueScreen.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/widgets/WimbWidgets.h"

namespace player {

namespace {

extern "C" void OnInterrupt(int) { engine::Application::Quit(); }

// Program notes go through the game's logging facade like every other message, so they
// reach standard error exactly when --log is given.
void Note(const std::string& text) { FWDebugUtil::LogNote("[tarvel] " + text); }

// The content's template of the full-screen fade overlay.
constexpr const char* kFadeTemplatePath = "templates/camerafade";
// The content's UI root: the UI root component, its start frame and the UI camera.
constexpr const char* kUiRootTemplatePath = "templates/uiroot";

// In Develop mode the add-on reloader looks at the replacement files once a frame.
class AddonReloaderTick : public engine::Component {
protected:
    void Update() override { LuaToLoadAddon::Tick(); }
};

// Instantiates a content template under its root object in the first frame that finds the
// asset index built (and, when asked, the script runtime started), tells `made` of the copy,
// then goes. A missing template is warned of with `missing` when that is not empty.
class TemplateStart : public engine::Component {
public:
    std::string path;
    bool afterRuntime = false;
    std::function<void(const engine::Template&, engine::SceneObject&)> made;
    std::string missing;

protected:
    void Update() override {
        if (!Plumo::AssetBundleManager::mPkgAssetInfosDic() || (afterRuntime && !LuaToAddonMgr::IsInit())) return;
        if (auto* tpl = engine::Resources::Load<engine::Template>(path)) {
            if (engine::SceneObject* copy = tpl->Instantiate(&sceneObject())) made(*tpl, *copy);
        } else if (!missing.empty()) {
            FWDebugUtil::LogWarning("[tarvel] {0}", missing);
        }
        engine::Object::Destroy(this);
    }
};

}  // namespace

int Run(const Options& options, const std::filesystem::path& defaultContent, std::ostream& out, std::ostream& err) {
    if (options.help) {
        out << Usage();
        return kExitOk;
    }

    std::filesystem::path content = options.content.empty() ? defaultContent : options.content;
    std::error_code ec;
    if (content.empty() || !std::filesystem::is_directory(content, ec)) {
        err << "tarvel: content directory '" << content.string() << "' does not exist\n";
        return kExitUsage;
    }

    std::optional<engine::InputScript> script;
    if (!options.input.empty()) {
        std::string error;
        script = engine::InputScript::Load(options.input, error);
        if (!script) {
            err << "tarvel: " << error << "\n";
            return kExitUsage;
        }
    }

    platform::Activity::Current().Reset();
    platform::SocialClient::Current().Reset();
    if (!options.activity.empty()) {
        std::string why;
        if (!platform::Activity::Current().LoadCallbackScript(options.activity, why)) {
            err << "tarvel: " << why << "\n";
            return kExitUsage;
        }
    }

    FWDebugUtil::EnableLog = options.log;
    engine::Application::Reset();
    engine::Screen::Reset();
    engine::Input::Reset();
    std::filesystem::path data = options.data.empty() ? engine::Application::persistentDataPath() : options.data;
    if (!engine::Files::MakeDirectories(data)) {
        err << "tarvel: cannot create the data directory '" << data.string() << "'\n";
        return kExitFailure;
    }
    engine::Application::SetDataPath(content);
    engine::Application::SetStreamingAssetsPath(content);
    engine::Application::SetPersistentDataPath(data);
    engine::Screen::SetResolution(options.screenWidth, options.screenHeight, true);
    if (script) engine::Input::SetSource(std::make_unique<engine::InputScript>(std::move(*script)));
    engine::PlayerPrefs::Open(data / "prefs.json");

    auto previousInterrupt = std::signal(SIGINT, OnInterrupt);
    int frames = options.frames.value_or(options.realtime ? -1 : 600);
    int ran = 0;
    {
        engine::RuntimeOptions runtimeOptions;
        runtimeOptions.virtualClock = !options.realtime;
        runtimeOptions.paceFrames = options.realtime;
        runtimeOptions.startUnixMilliseconds = options.startUnixMilliseconds;
        runtimeOptions.seed = options.seed;
        engine::Runtime runtime(runtimeOptions);
        Note(std::string("start mode ") + StartModeName(options.mode) + ", screen " +
             std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) + ", seed " +
             std::to_string(options.seed));
        // The start-up hooks, before the root component reads them. The load sequence, which
        // the root starts before its first frame, builds the asset index, starts the asset
        // worker and the script runtime, and runs the add-on "appload".
        InstallAppWiring();
        // The first scene: its root object carries the root component, in the start mode
        // that --mode chose.
        GameApp::StaticSetUp();
        engine::SceneObject* root = engine::SceneObject::Create("root");
        root->AddComponent<GameApp>(options.mode == StartMode::Browse    ? GameChoose::Browse
                                    : options.mode == StartMode::Updater ? GameChoose::Updater
                                                                         : GameChoose::Develop);
        // The demo content's template "templates/demo", instantiated under the root once the
        // load sequence has built the asset index that its references are found through.
        engine::AwakeNote::Register([](std::string_view line) { Note(std::string(line)); });
        engine::UiToolkit::Register();
        engine::UiEventNote::Register();
        // Script UI frames come from templates; program events reach them through the UI
        // root, and the root component's sweep step is the UI root's.
        LuaCSFrame::Register();
        GlueScreen::Register();
        WimbWidgets::Register();
        M5UI2DParent::Install();
        // The fade overlay: made from the content's overlay template on the first fade.
        engine::RawImage::Register();
        engine::SpriteRenderer::Register();
        // The puzzle screen's types (the board, its bubble widgets and placement parts, the
        // controller and its star bar), the special bubbles' bursts with their beam and
        // sprite-sheet animators, and the creatures' frame animation.
        BubblePuzzle::RegisterSceneTypes();
        BurstEffects::Register();
        // The special bubbles' looks, and the bubbles' per-type set-up that attaches them.
        BubbleLooks::Register();
        BubbleSetup::Install();
        // The creatures' burst effects, the creature kinds by their bubble types and the
        // base-only creature kind.
        BubbleEffects::Register();
        CreatureKinds::Register();
        // The combo, moves-left and clear pop-ups, the juice splash and the guide marks.
        PopupHandlers::Register();
        YetiAIHandler::Register();
        engine::UiSpriteAnimation::Register();
        // The farm's waypoint paths and path sets (templates/farm_paths).
        Trellin::PathWayManager::RegisterTypes();
        // The farm's fill bar (templates "addons/pembies/WaitCooldown").
        WaitProgress::Register();
        // The farm's sprite-frame animators (over the engine's Animator) and its map camera.
        engine::Animator::Register();
        Kestrel::SpriteAnim::Register();
        Kestrel::SpriteAnimNodesList::Register();
        engine::OrthographicCamera::Register();
        Gestures::Register();
        // The farm scene and what its template and waves make.
        TrafficScene::RegisterComponent();
        MoneyChanger::Register();
        RiroriMoney::Register();
        CustrlScript::Register();
        CarAIScript::Register();
        JuiceMachine::Register();
        if (GameAppBase* app = GameApp::mInstance.Get()) {
            app->kFadeTemplate = engine::StrongRef<engine::Template>(
                engine::Resources::Load<engine::Template>(kFadeTemplatePath));
            if (app->kFadeTemplate)
                Note(std::string("fade template ") + kFadeTemplatePath + " set on the root");
            else
                FWDebugUtil::LogWarning("[tarvel] no fade template {0}: fades end at once", kFadeTemplatePath);
        }
        // The demo template, once the index is built.
        TemplateStart* demo = root->AddComponent<TemplateStart>();
        demo->path = "templates/demo";
        demo->made = [](const engine::Template& tpl, engine::SceneObject& copy) {
            Note("template " + tpl.name() + " instantiated as " + engine::AwakeNote::PathOf(&copy));
        };
        // The content's UI root, resident whatever scene is loaded; its start frame is a
        // script frame, so it waits for the script runtime too.
        TemplateStart* uiRoot = root->AddComponent<TemplateStart>();
        uiRoot->path = kUiRootTemplatePath;
        uiRoot->afterRuntime = true;
        uiRoot->made = [](const engine::Template&, engine::SceneObject& copy) {
            Note("UI root " + engine::AwakeNote::PathOf(&copy) + " resident");
        };
        uiRoot->missing = std::string("no UI root template ") + kUiRootTemplatePath;
        if (options.mode == StartMode::Develop) root->AddComponent<AddonReloaderTick>();
        // --level: the level runner stands in for the level screen.
        if (!options.level.empty())
            if (std::optional<LevelChoice> choice = ParseLevelChoice(options.level)) LevelRunner::Install(*root, *choice);
        // --farm-trace: the farm read from outside.
        if (options.farmTrace) FarmTrace::Install(*root);
        ran = runtime.Run(frames);
        // The stand-in social service posts nothing: the run reports what it was asked to share.
        for (const platform::SocialClient::ShareRequest& share : platform::SocialClient::Current().ShareRequests())
            Note("social share of the link " + share.contentUrl);
        Note("ran " + std::to_string(ran) + " frames, " + std::to_string(engine::Time::unscaledTimeAsDouble()) +
             " s on the clock");
        runtime.Quit();
        LuaToAddonMgr::Reset();
        ResetAppWiring();
        Plumo::AssetBundleManager::Free();
    }
    std::signal(SIGINT, previousInterrupt);
    engine::PlayerPrefs::Close();
    engine::Input::Reset();
    return kExitOk;
}

}  // namespace player
