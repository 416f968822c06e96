// The toolkit pieces the scroll views stand on: the two springs against their formulas, a
// ray from a UI camera meeting a plane, the mouse wheel from the input file to the hovered
// object, the event camera's last hit, and the screen-resize notice.
#include <cmath>
#include <string>
#include <vector>

#include "engine/InputScript.h"
#include "engine/Ray.h"
#include "engine/UiEventListener.h"
#include "engine/UiSpring.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

TEST(UiSpringTest, TheSpringsFollowTheirFormulasAndClampTheFrameAtOneSecond) {
    struct Case {
        float dt;
        int n;
    };
    for (const Case c : {Case{1.0f / 60, 17}, Case{2.0f, 1000}, Case{1.0f, 1000}, Case{0.0004f, 0}, Case{-1.0f, 0}}) {
        EXPECT_EQ(UiSpring::Steps(c.dt), c.n) << c.dt;
        // Interpolation: n steps of 0.001 * strength of the remaining way.
        const float k = 0.001f * 13;
        EXPECT_NEAR(UiSpring::SpringLerp(0.0f, 100.0f, 13, c.dt), 100.0f * (1 - std::pow(1 - k, c.n)), 1e-3f) << c.dt;
        const Vector3 to = UiSpring::SpringLerp(Vector3{0, 0, 0}, Vector3{10, -20, 0}, 13, c.dt);
        EXPECT_NEAR(to.y, -20.0f * (1 - std::pow(1 - k, c.n)), 1e-4f) << c.dt;
        // Dampening: v * (f^n - 1) / ln f * 0.06 moved, v * f^n kept.
        const double f = 1 - 0.001 * 9;
        Vector3 v{50, -10, 0};
        const Vector3 moved = UiSpring::SpringDampen(v, 9, c.dt);
        EXPECT_NEAR(moved.x, 50 * (std::pow(f, c.n) - 1) / std::log(f) * 0.06, 1e-3) << c.dt;
        EXPECT_NEAR(moved.y, -10 * (std::pow(f, c.n) - 1) / std::log(f) * 0.06, 1e-3) << c.dt;
        EXPECT_NEAR(v.x, 50 * std::pow(f, c.n), 1e-3) << c.dt;
    }
    // One frame at 60 fps by hand: 0.991^17 = 0.857535 kept, 0.142465 / 0.0090407 * 0.06 moved.
    Vector3 v{1, 0, 0};
    const Vector3 moved = UiSpring::SpringDampen(v, 9, 1.0f / 60);
    EXPECT_NEAR(v.x, 0.857535f, 1e-5f);
    EXPECT_NEAR(moved.x, 0.945483f, 1e-4f);
}

TEST(RayPlaneTest, ARayMeetsAPlaneAheadOfItAndNotWhenParallelOrBehind) {
    const Plane plane(Vector3{0, 0, -1}, Vector3{5, 5, 2});
    float enter = 0;
    ASSERT_TRUE(plane.Raycast(Ray({1, 2, -10}, {0, 0, 1}), enter));
    EXPECT_FLOAT_EQ(enter, 12);
    const Vector3 hit = Ray({1, 2, -10}, {0, 0, 1}).GetPoint(enter);
    EXPECT_EQ(hit, (Vector3{1, 2, 2}));
    EXPECT_NEAR(plane.GetDistanceToPoint(hit), 0, 1e-6f);
    EXPECT_FALSE(plane.Raycast(Ray({1, 2, -10}, {1, 0, 0}), enter));
    EXPECT_EQ(enter, 0);
    EXPECT_FALSE(plane.Raycast(Ray({1, 2, 10}, {0, 0, 1}), enter));
    EXPECT_LT(enter, 0);
}

TEST(InputWheelTest, WheelLinesParseAndSumWithinAFrame) {
    std::string error;
    auto script = InputScript::Parse("3 wheel 1.5\n3 wheel -0.5\n5 wheel -2\n", "in.txt", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Events().size(), 3u);
    EXPECT_EQ(script->Events()[0].kind, InputEvent::Kind::Wheel);
    EXPECT_EQ(script->Events()[0].delta, 1.5f);
    for (const char* bad : {"1 wheel\n", "1 wheel 0\n", "1 wheel up\n", "1 wheel 1 2\n", "1 wheel nan\n"})
        EXPECT_FALSE(InputScript::Parse(bad, "in.txt", error)) << bad;
    EXPECT_NE(error.find("in.txt:1:"), std::string::npos);

    Input::Reset();
    Input::SetSource(std::make_unique<InputScript>(std::move(*script)));
    std::vector<float> seen;
    for (int frame = 0; frame <= 6; ++frame) {
        Input::Sample(frame);
        seen.push_back(Input::mouseScrollDelta());
    }
    EXPECT_EQ(seen, (std::vector<float>{0, 0, 0, 1, 0, -2, 0}));
    EXPECT_EQ(Input::mousePosition(), (Vector2{0, 0}));
    Input::Reset();
}

std::vector<std::string> gWheel;

class WheelEar : public Component, public UiEventListener {
public:
    void OnUiScroll(float delta) override {
        gWheel.push_back(sceneObject().name() + " " + std::to_string(static_cast<int>(delta)));
    }
    void OnUiPress(bool pressed) override {
        if (pressed) pressedAt = EventCamera::lastHit();
    }
    Vector3 pressedAt;
};

using UiScrollToolkitTest = uitest::UiTest;

TEST_F(UiScrollToolkitTest, TheWheelGoesToTheHoveredObjectAndAPressReadsItsHitPoint) {
    gWheel.clear();
    SceneObject* a = Button("a", rootObject, -100, 0, 100, 100);
    auto* ear = a->AddComponent<WheelEar>();
    Button("b", rootObject, 100, 0, 100, 100)->AddComponent<WheelEar>();
    // Over a (screen 270, 650 is UI -90, 10): the frame's wheel steps reach a only, summed.
    input->Mouse(InputEvent::Action::Moved, 270, 650);
    input->Wheel(2);
    input->Wheel(1);
    Frame();
    EXPECT_EQ(gWheel, (std::vector<std::string>{"a 3"}));
    EXPECT_EQ(EventCamera::lastHit(), (Vector3{-90, 10, 0}));
    // Over nothing: nobody hears it; the last hit stays.
    input->Mouse(InputEvent::Action::Moved, 360, 1000);
    input->Wheel(-2);
    Frame();
    EXPECT_EQ(gWheel.size(), 1u);
    EXPECT_EQ(EventCamera::lastHit(), (Vector3{-90, 10, 0}));
    // A press on a: its listener reads where the press went down.
    input->Touch(0, InputEvent::Action::Began, 250, 630);
    Frame();
    EXPECT_EQ(ear->pressedAt, (Vector3{-110, -10, 0}));
}

TEST(ScreenResizeTest, ListenersHearOnlyRealChanges) {
    Screen::Reset();
    std::vector<std::string> heard;
    const int a = Screen::AddResizeListener([&] { heard.push_back("a " + std::to_string(Screen::width())); });
    int b = 0;
    b = Screen::AddResizeListener([&] {
        heard.push_back("b");
        Screen::RemoveResizeListener(b);
    });
    Screen::SetResolution(720, 1280, true);  // same size: no notice
    Screen::SetResolution(1080, 2160, false);
    Screen::SetResolution(1080, 2160, false);
    Screen::SetResolution(0, 5, false);  // ignored
    Screen::SetResolution(640, 1280, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a 1080", "b", "a 640"}));
    Screen::RemoveResizeListener(a);
    Screen::RemoveResizeListener(12345);
    EXPECT_EQ(Screen::resizeListenerCount(), 0);
    Screen::Reset();
}

}  // namespace
