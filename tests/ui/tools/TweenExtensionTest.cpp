// The tween helpers in the running frame loop: ids, kill and complete before a start, the
// pop, the hit flash, the endless shakes and the bounce.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "engine/UiPanel.h"
#include "engine/UiTexture.h"
#include "TweenFixture.h"
#include "ui/tools/TweenExtension.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Tweens;
using engine::Vector3;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Compares channel by channel, so a failure names the one that is off. The tolerance absorbs the
// float error of eased values, and callers widen it where a frame may not land exactly on the end
// of a step.
void ExpectColor(const Color& actual, const Color& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

void ExpectVector(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Gives each test one scene object carrying one widget. Some helpers file their tweens under the
// object's id and others under the widget component's, so both are kept at hand to tell the two
// apart.
class TweenExtensionTest : public tweentest::TweenFixture {
protected:
    void SetUp() override {
        TweenFixture::SetUp();
        object = SceneObject::Create("body");
        widget = object->AddComponent<engine::UiTexture>();
    }

    SceneObject* object = nullptr;
    engine::UiTexture* widget = nullptr;
};

TEST_F(TweenExtensionTest, TwoPopsATenthApartEndAtTheRestingScale) {
    object->transform().SetLocalScale(Vector3{2, 2, 1});
    TweenExtension::DOPopScale(object, 1.5f);
    RunFor(0.1);
    EXPECT_GT(object->transform().localScale().x, 2.0f);
    TweenExtension::DOPopScale(object, 1.5f);
    // The first pop was completed: the second grows from the resting scale, so it never
    // goes past rest times the factor.
    ExpectVector(object->transform().localScale(), Vector3{2, 2, 1});
    // The largest scale lasts a short while, so it is sampled after each frame rather than at one
    // chosen time.
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        RunFrames(1);
        peak = std::max(peak, object->transform().localScale().x);
    }
    // The resting scale 2 times the factor 1.5 gives 3. A second pop that started from the partly
    // grown scale would have peaked higher.
    EXPECT_NEAR(peak, 3.0f, 1e-4f);
    ExpectVector(object->transform().localScale(), Vector3{2, 2, 1});
    EXPECT_FALSE(Tweens::IsTweening(TweenExtension::IdText(*object)));
}

TEST_F(TweenExtensionTest, TheFastPopTakesShorterSteps) {
    TweenExtension::DOPopFastScale(object, 2.0f);
    RunFor(0.2);  // up over 0.12 s, back from 0.2 s
    ExpectVector(object->transform().localScale(), Vector3{2, 2, 2});
    // At 0.3 s the scale is nearly back, and by 0.35 s it rests at 1 and the id is free again.
    RunFor(0.1);
    EXPECT_LT(object->transform().localScale().x, 1.1f);
    RunFor(0.05);
    ExpectVector(object->transform().localScale(), Vector3{1, 1, 1});
    EXPECT_FALSE(Tweens::IsTweening(TweenExtension::IdText(*object)));
}

TEST_F(TweenExtensionTest, AHitFlashDuringAFlashCompletesTheFirst) {
    // Blue has no red in it, so any red seen below comes from the flash.
    widget->SetColor(kBlue);
    int second = 0;
    TweenExtension::DOHittedColor(widget, kRed, [] {});
    RunFor(0.1);
    EXPECT_GT(widget->color().r, 0.1f);
    TweenExtension::DOHittedColor(widget, kRed, [&] { ++second; });
    // The first flash jumped to its end: the colour it returns to.
    ExpectColor(widget->color(), kBlue);
    // The callback belongs to the end of the way back, not to the peak: 0.2 s into the second
    // flash the widget is red and the count is 0, and at 0.55 s it is blue again and the count is
    // 1.
    RunFor(0.2);
    ExpectColor(widget->color(), kRed, 1e-3f);
    EXPECT_EQ(second, 0);
    RunFor(0.35);
    ExpectColor(widget->color(), kBlue);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Tweens::IsTweening(TweenExtension::IdText(*object)));
}

TEST_F(TweenExtensionTest, AFadeDoesNotStopAHitFlash) {
    int flashes = 0;
    TweenExtension::DOHittedColor(widget, kRed, [&] { ++flashes; });
    RunFor(0.1);
    engine::Tween* fade = TweenExtension::DOFade(widget, 0.5f, 0.1f);
    ASSERT_NE(fade, nullptr);
    // The fade is under the widget component's id, the flash under its scene object's.
    EXPECT_TRUE(Tweens::IsTweening(TweenExtension::IdText(*object)));
    EXPECT_TRUE(Tweens::IsTweening(TweenExtension::IdText(*widget)));
    // Long enough for the flash to run out, 0.6 s after its start. Had the fade killed it, its
    // callback would not have run and the count would be 0.
    RunFor(0.5);
    EXPECT_EQ(flashes, 1);
}

TEST_F(TweenExtensionTest, AFadeReplacesTheFadeRunningOnTheWidget) {
    int first = 0, second = 0;
    TweenExtension::DOFade(widget, 0, 0.5f, [&] { ++first; });
    RunFor(0.25);
    // Halfway through, OutQuad has covered 1 - 0.5 * 0.5 = 0.75 of the way from 1 to 0, which
    // leaves 0.25.
    EXPECT_NEAR(widget->alpha(), 0.25f, 0.05f);  // the default ease is OutQuad
    TweenExtension::DOFade(widget, 1, 0.2f, [&] { ++second; });
    RunFor(0.5);
    // The first fade was killed, not completed, so its callback does not run even though its 0.5 s
    // have passed by now.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(widget->alpha(), 1.0f);
}

TEST_F(TweenExtensionTest, AColourCompletesTheRunningOneAndAWidthKillsTheRunningOne) {
    TweenExtension::DOColor(widget, kRed, 1);
    RunFor(0.2);
    TweenExtension::DOColor(widget, kBlue, 1);
    // Starting the blue tween jumped the red one to its end, 0.8 s early, so blue sets out from
    // full red.
    ExpectColor(widget->color(), kRed);
    RunFor(1);
    ExpectColor(widget->color(), kBlue);

    widget->SetWidth(100);
    engine::Tween* grow = TweenExtension::DOSpriteWidth(widget, 200.9f, 1);
    ASSERT_NE(grow, nullptr);
    // With an even pace the halfway width can be worked out: 100 + 100.9 / 2 = 150.45, cut to 150.
    // The tolerance of 1 allows for where the frames fall.
    grow->SetEase(engine::Ease::Linear);
    RunFor(0.5);
    int halfway = widget->width();
    EXPECT_NEAR(halfway, 150, 1);
    TweenExtension::DOSpriteWidth(widget, 300, 1);
    // Killed where it was, not jumped to its end.
    EXPECT_EQ(widget->width(), halfway);
    RunFor(1.1);
    EXPECT_EQ(widget->width(), 300);
}

TEST_F(TweenExtensionTest, EachWidthStepIsRoundedDown) {
    widget->SetWidth(10);
    TweenExtension::DOSpriteWidth(widget, 12.9f, 0.5f);
    // The last step writes 12.9 cut down to 12; rounding to the nearest would give 13.
    RunFor(1);
    EXPECT_EQ(widget->width(), 12);
}

TEST_F(TweenExtensionTest, PanelFadeAndColourFadeReplaceByTheObject) {
    auto* panel = object->AddComponent<engine::UiPanel>();
    TweenExtension::DOFade(panel, 0, 1);
    RunFor(0.5);
    float mid = panel->alpha();
    EXPECT_LT(mid, 1.0f);
    // Killing by the panel finds the tween by its id and its target.
    TweenExtension::DOFade(panel, 1, 0.1f);
    // One tween and not two: the new fade took the place of the running one, which was only half
    // done.
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);
    RunFor(0.2);
    EXPECT_FLOAT_EQ(panel->alpha(), 1.0f);

    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    // The fade lasts 0.2 s after a delay of 0.12 s. At 0.1 s nothing has changed yet; at 0.22 s it
    // is 0.1 s in, which is half of the linear fade, so alpha is 0.5; by 0.42 s it is over.
    engine::Tween* fade = TweenExtension::DOColorFade(renderer, Color{1, 1, 1, 0}, 0.2f, 0.12f);
    ASSERT_NE(fade, nullptr);
    fade->SetEase(engine::Ease::Linear);
    RunFor(0.1);
    ExpectColor(renderer->color(), kWhite);
    RunFor(0.12);
    EXPECT_NEAR(renderer->color().a, 0.5f, 0.05f);
    RunFor(0.2);
    ExpectColor(renderer->color(), Color{1, 1, 1, 0});
}

TEST_F(TweenExtensionTest, TweenKillStopsAShakeWhereItIs) {
    TweenExtension::DOShakePunch(object);
    RunFor(0.1);
    engine::Quaternion turned = object->transform().localRotation();
    Vector3 moved = object->transform().localPosition();
    // Both the turn and the nudge must be off their resting values before the kill, or finding
    // them unchanged afterwards would prove nothing.
    EXPECT_GT(SignedZ(turned), 1.0f);
    EXPECT_GT(moved.y, 0.01f);
    TweenExtension::TweenKill(object);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(SignedZ(object->transform().localRotation()), SignedZ(turned));
    // A tolerance of 0, because a killed shake must not shift the object at all in the half second
    // that followed.
    ExpectVector(object->transform().localPosition(), moved, 0);
    EXPECT_FALSE(Tweens::IsTweening(TweenExtension::IdText(*object)));
}

// The pop, the punch and the hit flash complete what runs under the object's id; a shake
// has no end, so it keeps going beside them until it is killed.
TEST_F(TweenExtensionTest, APopPunchOrHitFlashLeavesAShakeRunning) {
    // Every entry has the same signature, so one loop can run them all; each lambda uses the
    // object or the widget, whichever its helper takes.
    const std::vector<std::pair<const char*, void (*)(SceneObject*, engine::UiWidget*)>> helpers = {
        {"DOPopScale", [](SceneObject* o, engine::UiWidget*) { TweenExtension::DOPopScale(o, 1.2f); }},
        {"DOPopFastScale", [](SceneObject* o, engine::UiWidget*) { TweenExtension::DOPopFastScale(o, 1.2f); }},
        {"DOSpritePunch",
         [](SceneObject* o, engine::UiWidget*) { TweenExtension::DOSpritePunch(o, Vector3{0, 5, 0}, 0.3f); }},
        {"DOHittedColor", [](SceneObject*, engine::UiWidget* w) { TweenExtension::DOHittedColor(w, kRed, nullptr); }},
    };
    for (const auto& [name, helper] : helpers) {
        SceneObject* body = SceneObject::Create("shaken");
        engine::UiWidget* face = body->AddComponent<engine::UiTexture>();
        const std::string id = TweenExtension::IdText(*body);
        TweenExtension::DOShakeRoundZAxis(body);
        RunFor(0.5);
        const float turned = SignedZ(body->transform().localRotation());
        // The angle fits a 0.2 s step from -5 to 5 caught halfway: by then OutQuad has covered
        // three quarters of the 10 degrees, and -5 + 7.5 = 2.5.
        EXPECT_NEAR(turned, 2.5f, 0.05f) << name;
        helper(body, face);
        // A helper that completed the shake as well would snap the angle to some step's end here.
        EXPECT_FLOAT_EQ(SignedZ(body->transform().localRotation()), turned) << name << ": no jump";
        EXPECT_EQ(Tweens::TotalPlayingTweens(), 2) << name << ": both run";
        // The shake's own angles at the ends of its steps, 1.2 s and 1.4 s into it.
        RunFor(0.7);
        EXPECT_NEAR(SignedZ(body->transform().localRotation()), -5.0f, 0.05f) << name;
        RunFor(0.2);
        EXPECT_NEAR(SignedZ(body->transform().localRotation()), 5.0f, 0.05f) << name;
        EXPECT_EQ(Tweens::TotalPlayingTweens(), 1) << name << ": the helper ended, the shake did not";
        // The tween counts cover the whole scene, not one object, so a shake left running would
        // add one to the count seen by the next helper.
        TweenExtension::TweenKill(body);
        EXPECT_FALSE(Tweens::IsTweening(id)) << name;
        EXPECT_EQ(Tweens::TotalActiveTweens(), 0) << name;
        engine::Object::Destroy(body);
        RunFrames(1);
    }
}

TEST_F(TweenExtensionTest, AShakeGoesWithItsObjectAndNotWithATargetKill) {
    TweenExtension::DOShakeRoundZAxis(object);
    RunFor(0.1);
    // The id is taken while the object still exists, because it is needed again after the object
    // has been destroyed.
    const std::string id = TweenExtension::IdText(*object);
    // The shake is found by its id but not by its target, so this kill matches nothing and returns
    // 0.
    EXPECT_EQ(Tweens::KillTarget(object), 0);
    EXPECT_TRUE(Tweens::IsTweening(id));
    engine::Object::Destroy(object);
    RunFrames(2);
    EXPECT_FALSE(Tweens::IsTweening(id));
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenExtensionTest, AShakeTurnsToAbsoluteAnglesTheShortWay) {
    // 355 is the same direction as -5, so the target 5 is 10 degrees away through 0 and 350
    // degrees the other way. The long way would leave the range of -5 to 5 that is checked on each
    // frame.
    object->transform().SetLocalEulerZ(355);
    TweenExtension::DOShakeRoundZAxis(object);
    // From 355 to +5 through 0, never the long way round.
    for (int i = 0; i < 12; ++i) {
        RunFrames(1);
        float z = SignedZ(object->transform().localRotation());
        EXPECT_GE(z, -5.001f) << "frame " << i;
        EXPECT_LE(z, 5.001f) << "frame " << i;
    }
    EXPECT_NEAR(SignedZ(object->transform().localRotation()), 5.0f, 1e-2f);
    // Rotation only.
    ExpectVector(object->transform().localPosition(), Vector3{}, 0);
}

// One loop of the punch shake frame by frame, then the start of the next: angles and
// nudges at the ends of their steps.
TEST_F(TweenExtensionTest, TheShakeLoopRepeatsEveryTwoPointTwoSeconds) {
    TweenExtension::DOShakePunch(object);
    struct Mark {
        int frame;
        float angle;
        float y;
    };
    // At 60 frames a second, frame 12 is 0.2 s and the loop of 2.2 s ends at frame 132. The last
    // two rows lie in the next loop and repeat the first two: 144 - 132 = 12 and 156 - 132 = 24.
    const Mark marks[] = {{12, 5, 0.19f},  {24, -5, 0}, {48, -5, 0.19f}, {60, 5, 0},  {66, 0, 0.09f},
                          {72, -5, 0},     {96, -5, 0}, {108, 0, 0},     {120, -5, 0}, {132, 0, 0},
                          {144, 5, 0.19f}, {156, -5, 0}};
    int frame = 0;
    for (const Mark& mark : marks) {
        // The table holds frames counted from the start, so each row runs only the difference from
        // the row before.
        RunFrames(mark.frame - frame);
        frame = mark.frame;
        // At frame 66 a nudge ends in the middle of the turn from 5 at frame 60 to -5 at frame 72.
        // The 0 in that row's angle is a filler and is not compared.
        if (mark.frame != 66) {
            EXPECT_NEAR(SignedZ(object->transform().localRotation()), mark.angle, 0.05f) << "frame " << mark.frame;
        }
        EXPECT_NEAR(object->transform().localPosition().y, mark.y, 1e-3f) << "frame " << mark.frame;
    }
    EXPECT_TRUE(Tweens::IsTweening(TweenExtension::IdText(*object)));
}

TEST_F(TweenExtensionTest, ABounceCompletesTheTransformsTweensAndComesBack) {
    object->transform().SetLocalPosition(Vector3{10, 20, 0});
    // Left a tenth of the way through its second, so that completing it is a visible jump to x =
    // 40 and the bounce has a start that differs from the place where the object stood.
    Tweens::LocalMove(object->transform(), Vector3{40, 20, 0}, 1);
    RunFor(0.1);
    engine::Tween* bounce = TweenExtension::Bounce(object, 30, 2, 0.2f);
    ASSERT_NE(bounce, nullptr);
    // The move was completed before the bounce read its start.
    const Vector3 p{40, 20, 0};
    ExpectVector(object->transform().localPosition(), p);
    ExpectVector(TweenExtension::PlugVector3Path[0], p);
    // The middle waypoint is the start raised by the height given, 20 + 30 = 50, between two
    // copies of the start.
    ExpectVector(TweenExtension::PlugVector3Path[1], Vector3{40, 50, 0});
    ExpectVector(TweenExtension::PlugVector3Path[2], p);
    EXPECT_EQ(bounce->loops(), 2);
    EXPECT_EQ(bounce->ease(), engine::Ease::OutBounce);
    float top = 0;
    // 30 frames are 0.5 s, which is longer than the two loops of 0.2 s.
    for (int i = 0; i < 30; ++i) {
        RunFrames(1);
        top = std::max(top, object->transform().localPosition().y);
    }
    // Sampling once a frame can miss the exact top at 50, so a little less is accepted. OutBounce
    // does not overshoot its target, so 50 is also the limit.
    EXPECT_GT(top, 45.0f);
    EXPECT_LE(top, 50.0f + 1e-3f);
    ExpectVector(object->transform().localPosition(), p);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenExtensionTest, APunchCompletesTheRunningPunchAndEndsAtTheStart) {
    object->transform().SetLocalPosition(Vector3{1, 2, 0});
    TweenExtension::DOSpritePunch(object, Vector3{0, 5, 0}, 0.5f);
    RunFor(0.1);
    engine::Tween* punch = TweenExtension::DOSpritePunch(object, Vector3{0, 5, 0}, 0.5f);
    ASSERT_NE(punch, nullptr);
    // The first punch was completed before the second read its start. Otherwise the second would
    // take the displaced position for its resting place and end there.
    ExpectVector(object->transform().localPosition(), Vector3{1, 2, 0});
    EXPECT_EQ(punch->id(), engine::TweenId(TweenExtension::IdText(*object)));
    RunFor(0.6);
    ExpectVector(object->transform().localPosition(), Vector3{1, 2, 0});
}

TEST_F(TweenExtensionTest, NothingGivenIsLoggedAndStartsNothing) {
    testsupport::LogCapture log;
    // DOFade has an overload for widgets and one for panels, so a bare nullptr would be ambiguous
    // without the cast.
    EXPECT_EQ(TweenExtension::DOFade(static_cast<engine::UiWidget*>(nullptr), 0, 1), nullptr);
    EXPECT_EQ(TweenExtension::DOFade(static_cast<engine::UiPanel*>(nullptr), 0, 1), nullptr);
    EXPECT_EQ(TweenExtension::DOColorFade(nullptr, kRed, 1, 0), nullptr);
    EXPECT_EQ(TweenExtension::DOSpriteWidth(nullptr, 1, 1), nullptr);
    EXPECT_EQ(TweenExtension::DOColor(nullptr, kRed, 1), nullptr);
    // Helpers that return nothing can be checked by the error log and the tween count alone.
    TweenExtension::DOHittedColor(nullptr, kRed, [] {});
    EXPECT_EQ(TweenExtension::DOSpritePunch(nullptr, Vector3{}, 1), nullptr);
    TweenExtension::DOPopScale(nullptr, 1.2f);
    TweenExtension::DOPopFastScale(nullptr, 1.2f);
    EXPECT_EQ(TweenExtension::Bounce(nullptr, 1, 1, 1), nullptr);
    TweenExtension::TweenKill(nullptr);
    TweenExtension::DOShakePunch(nullptr);
    TweenExtension::DOShakeRoundZAxis(nullptr);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    std::vector<std::string> errors = log.Errors();
    // The 13 calls log one error each, in call order, so index 0 belongs to the first DOFade and
    // index 12 to the last call.
    ASSERT_EQ(errors.size(), 13u);
    EXPECT_EQ(errors[0], "TweenExtension.DOFade : no object given");
    EXPECT_EQ(errors[12], "TweenExtension.DOShakeRoundZAxis : no object given");
}

}  // namespace
