// The farm map camera: the render resolution cap, the starting size from the UI's active
// height, the pinch zoom on two fingers, the bounds and clamping of the map, the glide, and
// the class-wide handles that read as none once their objects are gone.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/OrthographicCamera.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Tweens.h"
#include "engine/UiRoot.h"
#include "farm/camera/Gestures.h"
#include "foundation/GCOptimize.h"
#include "support/TestSupport.h"
#include "ui/root/M5UI2DParent.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Hands out whatever the test queued, at the next frame's sampling.
class QueuedInput : public engine::InputSource {
public:
    explicit QueuedInput(std::deque<engine::InputEvent>& queue) : mQueue(queue) {}
    void EventsFor(int, int, std::vector<engine::InputEvent>& out) override {
        for (const auto& e : mQueue) out.push_back(e);
        mQueue.clear();
    }

private:
    std::deque<engine::InputEvent>& mQueue;
};

class GesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::Reset();
        engine::Input::Reset();
        Gestures::ResetStatics();
        runtime = std::make_unique<engine::Runtime>();
        engine::Input::SetSource(std::make_unique<QueuedInput>(mQueue));
    }
    void TearDown() override {
        M5UI2DParent::ParentCanvas = nullptr;
        runtime.reset();
        engine::Input::Reset();
        engine::Screen::Reset();
        Gestures::ResetStatics();
    }

    // A UI root of that active height and scale, and the map camera woken over it (as its
    // template reference, or through the resident UI root when `resident`).
    Gestures& Make(int activeHeight, float uiScale = 1, bool resident = false) {
        engine::SceneObject* ui = engine::SceneObject::Create("uiroot");
        ui->AddComponent<engine::UiRoot>()->SetActiveHeight(activeHeight);
        ui->transform().SetLocalScale(Vector3(uiScale, uiScale, uiScale));
        engine::SceneObject* object = engine::SceneObject::Create("MapCamera");
        object->SetActive(false);
        auto* camera = object->AddComponent<engine::OrthographicCamera>();
        auto* gestures = object->AddComponent<Gestures>();
        gestures->m_Camera = camera;
        if (resident)
            M5UI2DParent::ParentCanvas = ui;
        else
            gestures->ScaleUi = ui;
        object->SetActive(true);
        return *gestures;
    }
    void Touch(int finger, engine::InputEvent::Action action, Vector2 at) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Touch;
        e.id = finger;
        e.action = action;
        e.position = at;
        mQueue.push_back(e);
    }
    // Both fingers down at a distance of 100, one frame.
    void Down() {
        Touch(0, engine::InputEvent::Action::Began, {300, 600});
        Touch(1, engine::InputEvent::Action::Began, {400, 600});
        runtime->RunFrame();
        mSpread = 100;
    }
    // Finger 1 moves so that the distance grows by `by` (from where it is), one frame.
    void Spread(float by) {
        mSpread += by;
        Touch(1, engine::InputEvent::Action::Moved, {300 + mSpread, 600});
        runtime->RunFrame();
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::deque<engine::InputEvent> mQueue;
    float mSpread = 0;
};

TEST_F(GesturesTest, TheResolutionIsCappedAt1080WideWithTheScreensAspect) {
    testsupport::LogCapture log;
    engine::Screen::SetResolution(1440, 2560, false);
    EXPECT_TRUE(Gestures::SetResolution(1080));
    EXPECT_EQ(engine::Screen::width(), 1080);
    EXPECT_EQ(engine::Screen::height(), 1920);
    EXPECT_TRUE(engine::Screen::fullScreen());
    EXPECT_EQ(log.LinesWith("SetResolution w 1080 h 1920").size(), 1u);
    // The device's size was taken once: the same answer again, and no second line.
    EXPECT_TRUE(Gestures::SetResolution(1080));
    EXPECT_EQ(log.LinesWith("SetResolution").size(), 1u);

    Gestures::ResetStatics();
    engine::Screen::SetResolution(720, 1280, false);
    EXPECT_FALSE(Gestures::SetResolution(1080));
    EXPECT_EQ(engine::Screen::width(), 720);
    EXPECT_EQ(log.LinesWith("SetResolution w 720 h 1280").size(), 1u);
    // A landscape device too short for the aspect keeps its own size.
    Gestures::ResetStatics();
    engine::Screen::SetResolution(2000, 100, false);
    EXPECT_FALSE(Gestures::SetResolution(100000));
    EXPECT_EQ(engine::Screen::width(), 2000);

    // A device reported 0 wide, or a cap below 1: false, and the size stays.
    Gestures::ResetStatics();
    Gestures::TakeScreen();
    Gestures::ScreenWidth = 0;
    log.Clear();
    EXPECT_FALSE(Gestures::SetResolution(1080));
    EXPECT_FALSE(Gestures::SetResolution(0));
    EXPECT_EQ(engine::Screen::width(), 2000);
    EXPECT_TRUE(log.LinesWith("SetResolution").empty());
    EXPECT_TRUE(log.LinesWith("ignored").empty());
}

TEST_F(GesturesTest, TheCameraStartsFromTheActiveHeightBetween032And1) {
    struct Case {
        int height;
        float size;
        bool resident;
    };
    for (const Case& c : {Case{1280, 1.0f, false}, Case{2000, 0.64f, true}, Case{5000, 0.32f, false},
                          Case{640, 1.0f, false}}) {
        Gestures& g = Make(c.height, 1, c.resident);
        EXPECT_FLOAT_EQ(g.m_Camera->orthographicSize, c.size) << c.height;
        EXPECT_FLOAT_EQ(g.GetIsScale(), c.size);
        EXPECT_FLOAT_EQ(g.mMax_CameraSize, c.size);
        EXPECT_FLOAT_EQ(g.mMin_CameraSize, 0.42f);
        EXPECT_EQ(Gestures::Provider(), &g);
        M5UI2DParent::ParentCanvas = nullptr;
    }
}

TEST_F(GesturesTest, APinchZoomsOneStepAFrameOnlyBeyond8Pixels) {
    Gestures& g = Make(1280);
    // One finger does nothing.
    Touch(0, engine::InputEvent::Action::Began, {300, 600});
    runtime->RunFrame();
    Touch(0, engine::InputEvent::Action::Moved, {500, 600});
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(g.GetIsScale(), 1.0f);
    Touch(0, engine::InputEvent::Action::Ended, {500, 600});
    runtime->RunFrame();

    Down();
    for (int i = 0; i < 5; ++i) Spread(5);
    EXPECT_FLOAT_EQ(g.GetIsScale(), 1.0f);
    Spread(9);
    EXPECT_FLOAT_EQ(g.GetIsScale(), 0.985f);
    EXPECT_FLOAT_EQ(g.m_Camera->orthographicSize, 0.985f);
    for (int i = 0; i < 50; ++i) Spread(9);
    EXPECT_FLOAT_EQ(g.GetIsScale(), 0.42f);
    // Pinching zooms out again, up to the start size.
    for (int i = 0; i < 2; ++i) Spread(-9);
    EXPECT_NEAR(g.GetIsScale(), 0.45f, 1e-5);
    for (int i = 0; i < 60; ++i) Spread(-9);
    EXPECT_FLOAT_EQ(g.GetIsScale(), 1.0f);
}

TEST_F(GesturesTest, AJumpOf150IsIgnoredUntilTheDistanceComesBackOrTheFingersStop) {
    Gestures& g = Make(1280);
    Down();
    Spread(9);
    const float before = g.GetIsScale();
    Spread(150);
    EXPECT_FLOAT_EQ(g.GetIsScale(), before);
    // Still 159 from the kept references.
    Spread(9);
    EXPECT_FLOAT_EQ(g.GetIsScale(), before);
    // Back within 100 of them (+59): a zoom step, and the references follow.
    Spread(-100);
    EXPECT_FLOAT_EQ(g.GetIsScale(), before - 0.015f);

    Spread(150);
    EXPECT_FLOAT_EQ(g.GetIsScale(), before - 0.015f);
    // A frame without moves takes the references anew.
    runtime->RunFrame();
    Spread(9);
    EXPECT_FLOAT_EQ(g.GetIsScale(), before - 0.03f);

    // Switched off, the pinch does nothing.
    Gestures::SetEnlarge(false);
    EXPECT_FALSE(Gestures::GetIsEnlarge());
    EXPECT_FALSE(g.m_Camera->enabled());
    Spread(9);
    EXPECT_FLOAT_EQ(g.GetIsScale(), before - 0.03f);
    Gestures::SetEnlarge(true);
    EXPECT_TRUE(Gestures::GetIsEnlarge());
    EXPECT_TRUE(g.m_Camera->enabled());
}

TEST_F(GesturesTest, TheMapIsClampedIntoBoundsThatFollowTheZoom) {
    // The UI root shows 1280 units over the camera's 2 world units.
    Gestures& g = Make(1280, 2.0f / 1280);
    engine::SceneObject* map = engine::SceneObject::Create("map");
    Gestures::BoardTarget = map;
    Gestures::BoardScale = Vector2(1280, 1280);
    Gestures::SelfCorrectBounds();
    EXPECT_NEAR(Gestures::TopRight.x, 280, 1e-3);
    EXPECT_NEAR(Gestures::TopRight.y, 0, 1e-3);
    EXPECT_NEAR(Gestures::BottomLeft.x, -280, 1e-3);
    EXPECT_NEAR(Gestures::BottomLeft.y, 0, 1e-3);

    Gestures::PivotPosition(1000, -50);
    EXPECT_NEAR(map->transform().localPosition().x, 280, 1e-3);
    EXPECT_NEAR(map->transform().localPosition().y, 0, 1e-3);
    Gestures::PivotPosition(-100, 0);
    EXPECT_NEAR(map->transform().localPosition().x, -100, 1e-3);

    // Zoomed in, the screen shows less of the map and the bounds widen.
    g.ZoomIn();
    EXPECT_NEAR(Gestures::TopRight.x, -360 * 0.985f + 640, 1e-2);
    // A map smaller than the screen: the bounds cross and the upper bound wins.
    Gestures::BoardScale = Vector2(500, 500);
    Gestures::SelfCorrectBounds();
    Gestures::PivotPosition(0, 0);
    EXPECT_NEAR(map->transform().localPosition().x, Gestures::TopRight.x, 1e-3);
    EXPECT_NEAR(map->transform().localPosition().y, Gestures::TopRight.y, 1e-3);

    // A zero component in the UI scale leaves the bounds as they are.
    const Vector2 top = Gestures::TopRight;
    Gestures::CorrectBounds(g.m_Camera.Get(), Vector3(1, 0, 1));
    Gestures::CorrectBounds(nullptr, Vector3(1, 1, 1));
    EXPECT_EQ(Gestures::TopRight, top);
}

TEST_F(GesturesTest, TheGlideIsClampedEveryStepAndTaggedByTheMapsId) {
    Make(1280, 2.0f / 1280);
    Gestures::SelfAnimation(10, 10, 100);  // no map: nothing
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
    engine::SceneObject* map = engine::SceneObject::Create("map");
    Gestures::BoardTarget = map;
    Gestures::BoardScale = Vector2(1280, 1280);
    Gestures::SelfCorrectBounds();
    Gestures::SelfAnimation(1000, 300, 6000);
    const std::string id = GCOptimize::X_IntToString(map->GetInstanceID());
    EXPECT_TRUE(engine::Tweens::IsTweening(id));
    // 6000 units a second toward (1000, 300): never beyond the bound on the way.
    for (int i = 0; i < 3; ++i) {
        runtime->RunFrame();
        EXPECT_LE(map->transform().localPosition().x, 280.001f);
        EXPECT_LE(map->transform().localPosition().y, 0.001f);
    }
    for (int i = 0; i < 30; ++i) runtime->RunFrame();
    EXPECT_FALSE(engine::Tweens::IsTweening(id));
    EXPECT_NEAR(map->transform().localPosition().x, 280, 1e-3);
    // A new glide replaces a running one.
    Gestures::SelfAnimation(-1000, 0, 10);
    Gestures::SelfAnimation(-1000, 0, 10);
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 1);
    engine::Tweens::KillAll();
}

TEST_F(GesturesTest, TheProviderAndTheMapParentReadAsNoneOnceGone) {
    EXPECT_EQ(Gestures::MapParent(), nullptr);
    Gestures::SetEnlarge(true);  // no provider: nothing
    Gestures::SelfCorrectBounds();
    EXPECT_FALSE(Gestures::GetIsEnlarge());

    Gestures& g = Make(1280);
    EXPECT_TRUE(Gestures::GetIsEnlarge());
    engine::Object::DestroyImmediate(&g.sceneObject());
    EXPECT_EQ(Gestures::Provider(), nullptr);
    EXPECT_FALSE(Gestures::GetIsEnlarge());

    engine::SceneObject* node = engine::SceneObject::Create("GameNode");
    engine::SceneObject* target = engine::SceneObject::Create("CameraTarget", node);
    engine::SceneObject* parent = engine::SceneObject::Create("MapParent", target);
    EXPECT_EQ(Gestures::MapParent(), parent);
    engine::Object::DestroyImmediate(parent);
    EXPECT_EQ(Gestures::MapParent(), nullptr);
    engine::SceneObject* again = engine::SceneObject::Create("MapParent", target);
    EXPECT_EQ(Gestures::MapParent(), again);
}

}  // namespace
