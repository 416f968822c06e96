// The UI scene root: what it takes over when it is created, the start frame it opens one
// frame later under the start configuration, and what it clears when it goes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/shell/GameGlobal.h"
#include "assets/AssetBundleManager.h"
#include "engine/Application.h"
#include "engine/EventCamera.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/UiToolkit.h"
#include "scriptapi/TarvelFixture.h"
#include "ui/root/FrameStrataInt.h"
#include "ui/root/GlueScreen.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"

namespace uitest {
namespace {

// Subscribes the frame on its object to "SCENE_ACCOUNT_LOGIN" when it wakes, standing in
// for the scripts' own subscription (which the scripts' UI module will make).
class LoginSubscriber : public engine::Component {
protected:
    // Runs while the frame is being created, so the subscription is in place before the root sends
    // the login event; a later one would miss it.
    void Awake() override {
        if (auto* frame = sceneObject().GetComponent<LuaCSFrame>())
            M5UI2DParent::BindEventAndFrame(GlueScreen::kLoginEvent, frame);
    }
};

// Tests of the scene root on a full script runtime. SetUp() writes an add-on and the start frame's
// template, MakeRoot() puts a root into the scene, and the script's call log shows what was loaded
// and which events arrived. The state under test is static, so it is reset both before and after
// each test.
class GlueScreenTest : public scriptapitest::TarvelFixture {
protected:
    // Keeps the base SetUp() from starting the runtime: the manifest, the script and the template
    // have to be written first, and Start() is called once they are.
    GlueScreenTest() { mStartTarvel = false; }

    void SetUp() override {
        TarvelFixture::SetUp();
        engine::UiToolkit::Register();
        LuaCSFrame::Register();
        GlueScreen::Register();
        engine::FieldTable::RegisterComponent<LoginSubscriber>("LoginSubscriber");
        // Configuration, canvas, camera, registry and pool are static and outlive a test, so
        // leftovers from an earlier one are dropped before anything is made.
        GlueScreen::Reset();
        ResetUiRoot();
        Manifest(R"({"lua_core": {"files": []}, "glue": {"files": ["lua/src/glue/main"]}})");
        Source("lua/src/glue/main", R"(
            _G.calls = _G.calls or {}
            function OnLoad(self)
                _G.calls[#_G.calls + 1] = 'load'
            end
            function OnEvent(self, name) _G.calls[#_G.calls + 1] = 'event ' .. name end)");
        AddFile("addons/glue/GlueScreen.tpl", R"({"name": "GlueScreen",
            "components": [{"type": "UiPanel", "fields": {"depth": 1}},
                           {"type": "LuaCSFrame", "fields": {"m_addon": "glue"}},
                           {"type": "LoginSubscriber"}]})");
        engine::Application::SetIsPlaying(true);
        Plumo::AssetBundleManager::Init();
        Start();
    }

    void TearDown() override {
        ResetUiRoot();
        GlueScreen::Reset();
        TarvelFixture::TearDown();
    }

    static void ResetUiRoot() {
        // Clear() only forgets the frames. The canvas, the camera and the pooled slots are
        // separate statics and have to be dropped one by one.
        M5UI2DParent::Clear();
        M5UI2DParent::ParentCanvas = nullptr;
        M5UI2DParent::WimbCamera = nullptr;
        FrameStrataInt::cachedItems().clear();
    }

    // The scene's UI root: a UI root component, the scene root component and a UI camera.
    engine::SceneObject* MakeRoot() {
        static const char* const kText = R"({"name": "uiroot",
            "components": [{"type": "UiRoot", "fields": {"activeHeight": 1280}}, {"type": "GlueScreen"}],
            "children": [{"name": "camera", "components": [{"type": "EventCamera"}]}]})";
        // Built on first use and kept for the whole test, so a test that makes several roots
        // copies one template.
        if (!mRootTemplate) mRootTemplate.emplace(kText, "uiroot");
        return mRootTemplate->Instantiate(nullptr);
    }

    std::string Calls() {
        // The list does not exist until the add-on's script has run; the fallback gives an empty
        // string then. Reading also empties the list, so each call returns only what happened
        // since the one before.
        std::string calls = Eval("table.concat(calls or {}, '|')");
        EXPECT_EQ(Run("calls = {}"), "");
        return calls;
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) mRuntime->RunFrame();
    }
    static LuaCSFrame* StartFrame() {
        // Looks straight into the registry, since GetLuaCSFrame() would clear the frame's BeCreate
        // flag on a hit. A missing entry and a dead frame both give null.
        auto it = M5UI2DParent::childsCSFrame().find("Backstage.glue");
        return it == M5UI2DParent::childsCSFrame().end() ? nullptr : it->second.Get();
    }

    std::optional<engine::Template> mRootTemplate;
};

TEST_F(GlueScreenTest, TheFirstRootTakesOverAndOpensTheStartFrameOneFrameLater) {
    // What the scene before registered goes.
    M5UI2DParent::ParentCanvas = engine::SceneObject::Create("old");
    // Leaves an entry in both maps, a frame and, through LoginSubscriber, a subscription. Without
    // them the checks that the new root empties both would prove nothing.
    ASSERT_NE(M5UI2DParent::GetOrCreateFrame("old.frame", Plumo::AssetBundleManager::Load<engine::Template>(
                                                              "addons/glue/GlueScreen"), nullptr),
              nullptr);
    ASSERT_FALSE(M5UI2DParent::eventsCSFrame().empty());
    EXPECT_EQ(Calls(), "load");

    // The root takes over while it is being instantiated: canvas, camera and configuration are
    // already set when MakeRoot() returns, before any frame has run.
    engine::SceneObject* root = MakeRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(M5UI2DParent::ParentCanvas.Get(), root);
    EXPECT_EQ(M5UI2DParent::WimbCamera.Get(), root->GetComponentInChildren<engine::EventCamera>());
    EXPECT_EQ(GlueScreen::STrans.Get(), root);
    // No configuration was chosen after the reset, so this is the default, the one under which the
    // start frame opens.
    EXPECT_EQ(GlueScreen::glue_conf, 11000);
    EXPECT_TRUE(M5UI2DParent::childsCSFrame().empty());
    EXPECT_TRUE(M5UI2DParent::eventsCSFrame().empty());
    // Nothing is loaded yet: the start frame waits for the next frame.
    EXPECT_EQ(Calls(), "");

    RunFrames(1);
    LuaCSFrame* frame = StartFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->sceneObject().parent(), root);
    EXPECT_EQ(frame->GetFrameStrata(), 1);
    EXPECT_EQ(frame->mDepthInBackground, 0);
    // The order matters: the event reaches the script only after its OnLoad, so a handler may rely
    // on what OnLoad has set up.
    EXPECT_EQ(Calls(), "load|event SCENE_ACCOUNT_LOGIN");
    RunFrames(3);
    EXPECT_EQ(Calls(), "");  // once
}

TEST_F(GlueScreenTest, AnotherConfigurationStaysForLaterRootsAndOpensNothing) {
    GlueScreen::glue_conf_s = GlueScreen::k_l10n_change;  // a switch given 2
    // glue_conf belongs to the living root and falls back to 0 when that root goes, while
    // glue_conf_s stays. The second round sets nothing and still gets 2, which can only come from
    // glue_conf_s.
    for (int scene = 0; scene < 2; ++scene) {           // then one given nothing
        engine::SceneObject* root = MakeRoot();
        EXPECT_EQ(GlueScreen::glue_conf, 2);
        // Two frames, one more than the start frame needs under the default configuration, so a
        // late opening would be seen.
        RunFrames(2);
        EXPECT_EQ(StartFrame(), nullptr);
        EXPECT_EQ(Calls(), "");
        engine::Object::DestroyImmediate(root);
        EXPECT_EQ(GlueScreen::glue_conf, 0);
    }
    EXPECT_EQ(GlueScreen::glue_conf_s, 2);
}

TEST_F(GlueScreenTest, ToAccountOpensTheFrameWithoutTheEvent) {
    // With configuration 2 the root opens nothing by itself, so the frame found below comes from
    // the explicit call.
    GlueScreen::glue_conf_s = 2;
    engine::SceneObject* root = MakeRoot();
    root->GetComponent<GlueScreen>()->GlueScreenToACCOUNT();
    // The explicit call also opens the frame one frame later, not at once.
    EXPECT_EQ(StartFrame(), nullptr);
    RunFrames(1);
    EXPECT_NE(StartFrame(), nullptr);
    // The frame did subscribe when it woke, so the missing event line means that none was sent on
    // this path.
    EXPECT_EQ(Calls(), "load");
}

TEST_F(GlueScreenTest, DestroyingTheRootClearsFramesAndSubscriptions) {
    engine::SceneObject* root = MakeRoot();
    RunFrames(1);
    ASSERT_NE(StartFrame(), nullptr);
    ASSERT_FALSE(M5UI2DParent::eventsCSFrame().empty());
    // Destroyed at once, without a frame in between, so the checks below see what the root's own
    // destruction cleared.
    engine::Object::DestroyImmediate(root);
    EXPECT_TRUE(M5UI2DParent::childsCSFrame().empty());
    EXPECT_TRUE(M5UI2DParent::eventsCSFrame().empty());
    EXPECT_EQ(M5UI2DParent::ParentCanvas.Get(), nullptr);
    EXPECT_EQ(M5UI2DParent::WimbCamera.Get(), nullptr);
    EXPECT_EQ(GlueScreen::STrans.Get(), nullptr);
    EXPECT_EQ(GlueScreen::glue_conf, 0);
}

TEST_F(GlueScreenTest, AMissingStartTemplateEndsQuietly) {
    std::filesystem::remove(Content() / "Resources" / "addons" / "glue" / "GlueScreen.tpl");
    // The manager was set up while the template still existed. It is reset and initialised again
    // so that what it knew from then cannot answer the load.
    Plumo::AssetBundleManager::Reset();
    Plumo::AssetBundleManager::Init();
    MakeRoot();
    // The start frame would open in the first of these frames; the failed load leaves no registry
    // entry and runs no script.
    RunFrames(2);
    EXPECT_EQ(StartFrame(), nullptr);
    EXPECT_EQ(Calls(), "");
}

}  // namespace
}  // namespace uitest
