// The frame registry: making, finding and destroying frames by name, the frame's own
// creation steps, its depth, and entries whose frame was destroyed elsewhere.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/Application.h"
#include "engine/UiCamera.h"
#include "engine/UiPanel.h"
#include "engine/UiRoot.h"

namespace uiroottest {
namespace {

// Tests of the registry kept in M5UI2DParent's static maps. The script function `probe` leads back
// into C++ through a static std::function, so a test can look at a frame from inside its OnLoad,
// before GetOrCreateFrame has returned it. The other tests make, find and destroy frames by name
// and then read the maps, the slot pool and the script's call log.
class FrameRegistry : public FrameFixture {
protected:
    void TearDown() override {
        // The probe is static and outlives the test, while the lambda stored in it refers to the
        // test's locals by reference. It is emptied before the base teardown, so a script call
        // made there finds no probe instead of dead locals.
        Probe() = nullptr;
        FrameFixture::TearDown();
    }
    // A Lua C function is a plain function pointer and can capture nothing, so the lambda has to
    // be reachable through static storage.
    static std::function<void()>& Probe() {
        static std::function<void()> probe;
        return probe;
    }
    static int CallProbe(lua_State*) {
        // An empty std::function throws when called; the check makes the script's call do nothing
        // in tests that set no probe.
        if (Probe()) Probe()();
        return 0;
    }
    // The live subscribers of an event, by object name.
    static std::vector<std::string> Subscribers(const std::string& event) {
        std::vector<std::string> names;
        // find() is used because operator[] would add an empty entry for an unknown event. A
        // subscription whose frame is gone is listed as "(dead)" and not skipped, so a test can
        // tell a removed subscription from one that merely lost its frame.
        auto it = M5UI2DParent::eventsCSFrame().find(event);
        if (it != M5UI2DParent::eventsCSFrame().end())
            for (const engine::Ref<LuaCSFrame>& frame : it->second.list)
                names.push_back(frame ? frame->name() : "(dead)");
        return names;
    }
};

TEST_F(FrameRegistry, AFrameIsBoundThenLayeredThenLoadedBeforeItIsNamedAndRegistered) {
    auto first = std::make_unique<FrameStrataInt>();
    auto last = std::make_unique<FrameStrataInt>();
    // The address is read before the move empties `last`. Moving a unique_ptr leaves the object
    // where it is, so the address still identifies the slot after its trip through the pool.
    FrameStrataInt* lastSlot = last.get();
    FrameStrataInt::PutStrata(std::move(first));
    FrameStrataInt::PutStrata(std::move(last));

    std::vector<std::string> seen;
    // The lambda runs inside MakeFrame() below, while OnLoad is running. What it pushes is the
    // state at that moment, which cannot be read any more once the frame is finished.
    Probe() = [&] {
        engine::SceneObject* copy = engine::Scene::Current()->Find("form");
        // A failed ASSERT returns from the lambda only. The test goes on, and the comparison of
        // `seen` then fails too because the entries are missing.
        ASSERT_NE(copy, nullptr) << "OnLoad runs before the rename";
        auto* frame = copy->GetComponent<LuaCSFrame>();
        seen.push_back(frame->HasSelf() ? "bound" : "unbound");
        seen.push_back(frame->mStrata.get() == lastSlot ? "the slot returned last" : "another slot");
        seen.push_back(std::to_string(frame->mStrata->arrayPanel.size()) + " panels");
        seen.push_back(Registered("main") ? "registered" : "unregistered");
        seen.push_back(frame->FadeOutTime == LuaCSFrame::kInFront ? "not yet back" : "back");
    };
    // Set before the frame is made: OnLoad runs during the creation and would otherwise find no
    // function to call.
    SetGlobalFunction("probe", &FrameRegistry::CallProbe);

    LuaCSFrame* frame = MakeFrame("main");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"bound", "the slot returned last", "3 panels", "unregistered",
                                              "not yet back"}));
    EXPECT_EQ(Calls(), "load form");
    EXPECT_EQ(frame->name(), "main");
    EXPECT_TRUE(frame->BeCreate);
    EXPECT_TRUE(Registered("main"));
    // These are the panels' own depths as they were at binding. Strata and level are added to them
    // later, so they must be saved before anything moves the panels.
    EXPECT_EQ(frame->mStrata->SavedFrameLevel, (std::vector<std::int32_t>{3, 7, 11}));
    // Two slots went into the pool and the frame took one, which leaves one.
    ASSERT_EQ(FrameStrataInt::cachedItems().size(), 1u) << "the other slot stays in the pool";

    // Made in the background, stamped now, at the back depth: 640 * (10 + 1) * 0.5
    // without a UI root and without a UI camera.
    EXPECT_TRUE(frame->BACKGROUND());
    EXPECT_EQ(frame->GetFadeTime(), kv_gameware::GetCurTime());
    EXPECT_FLOAT_EQ(frame->transform().localPosition().z, 3520.0f);
}

TEST_F(FrameRegistry, AFrameWhoseAddOnIsMissingIsStillLayeredAndRegistered) {
    engine::Template lost(R"({"name": "lost", "components": [{"type": "UiPanel", "fields": {"depth": 4}},
        {"type": "LuaCSFrame", "fields": {"m_addon": "nowhere"}}]})",
                          "lost");
    testsupport::LogCapture log;
    LuaCSFrame* frame = M5UI2DParent::GetOrCreateFrame("lost", &lost, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(log.Contains("failed init module [nowhere] by [lost]"));
    ASSERT_NE(frame->mStrata, nullptr);
    // The missing add-on did not cost the frame its slot: strata 200 plus level 0 plus the panel's
    // own depth 4 gives 204.
    frame->SetFrameStrata(200);
    EXPECT_EQ(frame->sceneObject().GetComponent<engine::UiPanel>()->depth(), 204);
    EXPECT_TRUE(Registered("lost"));
}

TEST_F(FrameRegistry, AFramePutInTheSceneByHandIsLayeredAndLoadedButNotRegistered) {
    // Instantiating the template directly runs the component's own creation steps, binding,
    // layering and loading, but not GetOrCreateFrame(), which is what enters a frame in the
    // registry.
    engine::SceneObject* copy = FrameTemplate().Instantiate(mRoot);
    ASSERT_NE(copy, nullptr);
    auto* frame = copy->GetComponent<LuaCSFrame>();
    ASSERT_NE(frame->mStrata, nullptr);
    EXPECT_EQ(frame->mStrata->arrayPanel.size(), 3u);
    EXPECT_EQ(Calls(), "load form");
    EXPECT_TRUE(M5UI2DParent::childsCSFrame().empty());
    frame->BringToBack();
    // A hundred seconds is far past the age at which a registered frame is swept, so only the
    // missing registry entry can keep this one alive.
    frame->FadeOutTime -= 100;
    M5UI2DParent::gc();
    engine::Ref<LuaCSFrame> ref = frame;
    // A swept frame would go at the end of the frame, not inside gc(), so the reference says
    // something only after a frame has run.
    RunFrames(1);
    EXPECT_TRUE(ref) << "never swept";
}

TEST_F(FrameRegistry, DestroyingASceneObjectDetachesItWhilePlayingAndIsAtOnceOtherwise) {
    // A null object is accepted and nothing happens.
    M5UI2DParent::DestroySceneObject(nullptr);

    engine::SceneObject* child = engine::SceneObject::Create("child", mRoot);
    engine::Ref<engine::SceneObject> ref = child;
    M5UI2DParent::DestroySceneObject(child);
    // The child leaves its parent at once although it still exists, so a search under the parent
    // no longer meets an object that is about to go.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(ref) << "at the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(ref);

    auto* panel = engine::SceneObject::Create("panel", mRoot)->AddComponent<engine::UiPanel>();
    engine::Ref<engine::UiPanel> panelRef = panel;
    // Given a component, the call destroys that component alone; the object carrying it stays
    // under its parent.
    M5UI2DParent::DestroySceneObject(panel);
    RunFrames(1);
    EXPECT_FALSE(panelRef);
    EXPECT_NE(mRoot->Find("panel"), nullptr) << "only the component went";

    engine::SceneObject* now = engine::SceneObject::Create("now", mRoot);
    ref = now;
    engine::Application::SetIsPlaying(false);
    M5UI2DParent::DestroySceneObject(now);
    // Playing is switched back on before the check, so the rest of the test and the teardown run
    // in the usual mode. `now` dangles from here on and only `ref` may be asked.
    engine::Application::SetIsPlaying(true);
    EXPECT_FALSE(ref);
}

TEST_F(FrameRegistry, TheSameNameTwiceGivesOneFrameAndIgnoresTheTemplate) {
    LuaCSFrame* frame = MakeFrame("main");
    ASSERT_NE(frame, nullptr);
    frame->BringToFront();
    // The number of scene roots is taken to show that the later calls leave no second copy behind,
    // not even one that is unregistered.
    const int objects = engine::Scene::Current()->rootCount();

    // The null template shows that the name is looked up first: for an unknown name it would give
    // no frame at all.
    EXPECT_EQ(M5UI2DParent::GetOrCreateFrame("main", nullptr, nullptr), frame);
    EXPECT_FALSE(frame->BeCreate);
    EXPECT_FALSE(frame->BACKGROUND()) << "finding a frame leaves its state alone";
    EXPECT_EQ(frame->GetFadeTime(), LuaCSFrame::kInFront);
    EXPECT_EQ(MakeFrame("main"), frame);
    EXPECT_EQ(engine::Scene::Current()->rootCount(), objects);
    EXPECT_EQ(Calls(), "load form") << "one frame, loaded once";

    // Set by hand so that the reset is visible: BeCreate is true only when the last lookup made
    // the frame, and GetLuaCSFrame() clears it on a hit as well.
    frame->BeCreate = true;
    EXPECT_EQ(M5UI2DParent::GetLuaCSFrame("main"), frame);
    EXPECT_FALSE(frame->BeCreate);
    EXPECT_EQ(M5UI2DParent::GetLuaCSFrame("other"), nullptr);
}

TEST_F(FrameRegistry, ACopyWithoutAFrameComponentGivesNoneAndStays) {
    engine::Template plain(R"({"name": "plain", "components": [{"type": "UiPanel"}]})", "plain");
    // The copy is renamed before its frame component is looked for, which is why it can be found
    // as "plainframe" although the call returns none.
    EXPECT_EQ(M5UI2DParent::GetOrCreateFrame("plainframe", &plain, nullptr), nullptr);
    EXPECT_NE(engine::Scene::Current()->Find("plainframe"), nullptr) << "the renamed copy stays in the scene";
    EXPECT_FALSE(Registered("plainframe"));

    EXPECT_EQ(M5UI2DParent::GetOrCreateFrame("none", nullptr, nullptr), nullptr) << "no template, no copy";
    EXPECT_TRUE(M5UI2DParent::childsCSFrame().empty());
}

TEST_F(FrameRegistry, FramesGoUnderTheUiRootAtItsDepthAndLayer) {
    engine::SceneObject* canvas = engine::SceneObject::Create("canvas");
    canvas->SetLayer(5);
    canvas->AddComponent<engine::UiRoot>();  // active height 1280
    auto* camera = engine::SceneObject::Create("camera", canvas)->AddComponent<engine::UiCamera>();
    // The back depth follows from the far plane and the root's active height: 1280 * (20 + 1) *
    // 0.5 = 13440.
    camera->farClipPlane = 20.0f;
    M5UI2DParent::ParentCanvas = canvas;
    M5UI2DParent::WimbCamera = camera;
    EXPECT_EQ(M5UI2DParent::GetWimbRoot(), canvas->GetComponent<engine::UiRoot>());

    // Layer, position and scale are all set to unusual values, so the checks below show that the
    // template's own placement is replaced and not kept by chance.
    engine::Template moved(R"({"name": "moved", "layer": 2, "position": [4, 5, 6], "scale": [2, 2, 2],
        "components": [{"type": "LuaCSFrame", "fields": {"m_addon": "panel"}}]})",
                           "moved");
    LuaCSFrame* frame = M5UI2DParent::GetOrCreateFrame("main", &moved, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->sceneObject().parent(), canvas);
    EXPECT_EQ(frame->sceneObject().layer(), 5);
    const engine::Transform& t = frame->transform();
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(t.localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(t.localPosition().z, 1280.0f * 21.0f * 0.5f) << "the back depth";
    EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);

    // The given depth takes the place of far plane plus one in the same formula: 1280 * 0.25 * 0.5
    // = 160. Without an argument the depth is 0.
    frame->BringToFront(0.25f);
    EXPECT_FLOAT_EQ(t.localPosition().z, 1280.0f * 0.25f * 0.5f);
    frame->BringToFront();
    EXPECT_FLOAT_EQ(t.localPosition().z, 0.0f);

    // A parent given outright wins over the UI root.
    engine::SceneObject* other = engine::SceneObject::Create("other");
    LuaCSFrame* second = M5UI2DParent::GetOrCreateFrame("second", &moved, other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sceneObject().parent(), other);
    // The layer comes from the actual parent: neither the template's 2 nor the canvas's 5 is left.
    EXPECT_EQ(second->sceneObject().layer(), 0);
}

TEST_F(FrameRegistry, DestroyingAFrameReturnsItsSlotAndDropsItsEntryBeforeItGoes) {
    LuaCSFrame* frame = MakeFrame("main");
    ASSERT_NE(frame, nullptr);
    // The raw address is kept because the frame's own pointer is null after the destruction; the
    // slot itself lives on, owned by the pool.
    FrameStrataInt* slot = frame->mStrata.get();
    // A strata other than 0 is needed here, or the check that a returned slot is cleared would
    // pass without any clearing.
    frame->SetFrameStrata(500);
    M5UI2DParent::BindEventAndFrame("ZANDOR_PUZZLE_FAIL", frame);
    Calls();

    M5UI2DParent::DestroyCSFrame("nothing");
    EXPECT_TRUE(Registered("main"));

    M5UI2DParent::DestroyCSFrame("main");
    EXPECT_FALSE(Registered("main"));
    // The frame may still be read here because its object goes only at the end of the frame. The
    // slot, the registry entry and the subscription are given up at once.
    EXPECT_EQ(frame->mStrata, nullptr);
    ASSERT_EQ(FrameStrataInt::cachedItems().size(), 1u);
    EXPECT_EQ(FrameStrataInt::cachedItems().back().get(), slot);
    EXPECT_EQ(slot->frameStrata(), 0) << "a returned slot is cleared";
    EXPECT_TRUE(slot->arrayPanel.empty());
    EXPECT_FALSE(M5UI2DParent::eventsCSFrame()["ZANDOR_PUZZLE_FAIL"].Contains(frame));
    EXPECT_EQ(frame->sceneObject().parent(), nullptr) << "detached at once";
    EXPECT_EQ(Calls(), "") << "destroyed at the end of the frame";

    // Taken while the frame still exists; after the next frame the raw pointer dangles and only
    // the reference can tell that it is gone.
    engine::Ref<LuaCSFrame> ref = frame;
    RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Calls(), "destroy main");
}

TEST_F(FrameRegistry, AFrameDestroyedElsewhereKeepsItsNameUntilTheSweep) {
    LuaCSFrame* frame = MakeFrame("main");
    ASSERT_NE(frame, nullptr);
    M5UI2DParent::BindEventAndFrame("ZANDOR_PUZZLE_FAIL", frame);
    LuaCSFrame* other = MakeFrame("other");
    M5UI2DParent::BindEventAndFrame("ZANDOR_PUZZLE_FAIL", other);
    // This bypasses DestroyCSFrame(), so the registry entry and the subscription stay behind with
    // a dead reference.
    engine::Object::DestroyImmediate(&frame->sceneObject());
    Calls();

    // Lookups answer the dead entry: none, and nothing new is made.
    EXPECT_EQ(MakeFrame("main"), nullptr);
    EXPECT_EQ(M5UI2DParent::GetLuaCSFrame("main"), nullptr);
    M5UI2DParent::DestroyCSFrame("main");
    EXPECT_TRUE(Registered("main"));
    EXPECT_EQ(Calls(), "");

    // The sweep drops the entry and the dead subscription; the name is free again.
    M5UI2DParent::gc();
    EXPECT_FALSE(Registered("main"));
    EXPECT_TRUE(Registered("other")) << "a fresh frame is not swept";
    EXPECT_EQ(Subscribers("ZANDOR_PUZZLE_FAIL"), (std::vector<std::string>{"other"}));
    LuaCSFrame* again = MakeFrame("main");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->BeCreate);
    EXPECT_EQ(Calls(), "load form");
}

TEST_F(FrameRegistry, ClearForgetsFramesAndSubscriptionsAndDestroysNothing) {
    LuaCSFrame* frame = MakeFrame("main");
    M5UI2DParent::BindEventAndFrame("ZANDOR_PUZZLE_FAIL", frame);
    M5UI2DParent::Clear();
    EXPECT_TRUE(M5UI2DParent::childsCSFrame().empty());
    EXPECT_TRUE(M5UI2DParent::eventsCSFrame().empty());
    engine::Ref<LuaCSFrame> ref = frame;
    // A deferred destruction would take effect in this frame, so a live reference afterwards shows
    // that Clear() only dropped its entries.
    RunFrames(1);
    EXPECT_TRUE(ref);
}

}  // namespace
}  // namespace uiroottest
