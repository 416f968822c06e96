// The animator plays its controller's states: the controller asset and its refusals, a
// per-object override of a clip, and the frames a clip shows on the sibling sprite renderer
// as its normalized time advances.
#include "engine/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "AssetTestSupport.h"
#include "engine/AnimatorController.h"
#include "engine/Assets.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr const char* kController =
    R"({"states": [{"name": "a", "motion": {"name": "placeholder", "length": 1, "loop": true}},
                   {"name": "b", "motion": {"length": 2}}]})";
// Four frames at 8 fps, 0.5 s.
constexpr const char* kWindmill =
    R"({"length": 0.5, "frameRate": 8, "loop": true, "frames": ["w0", "w1", "w2", "w3"]})";

class AnimatorTest : public assettest::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        runtime = std::make_unique<Runtime>();
        Put("Resources/anim/ctl.controller", kController);
        Put("Resources/anim/windmill.anim", kWindmill);
        Put("Resources/anim/once.anim", R"({"length": 0.5, "frameRate": 8, "frames": ["o0", "o1", "o2", "o3"]})");
    }
    void TearDown() override {
        runtime.reset();
        AssetTest::TearDown();
    }

    // An object with a sprite renderer and an animator over an override of the controller.
    Animator& Animated(AnimatorOverrideController*& over) {
        SceneObject* object = SceneObject::Create("animated");
        renderer = object->AddComponent<SpriteRenderer>();
        renderer->SetSpriteName("template");
        Animator* animator = object->AddComponent<Animator>();
        over = Assets::Create<AnimatorOverrideController>();
        over->SetRuntimeAnimatorController(Resources::Load<RuntimeAnimatorController>("anim/ctl"));
        animator->SetRuntimeAnimatorController(over);
        return *animator;
    }
    void Replace(AnimatorOverrideController& over, const char* clip) {
        auto pairs = over.GetOverrides();
        pairs[0].second = Resources::Load<AnimationClip>(clip);
        over.ApplyOverrides(pairs);
    }

    std::unique_ptr<Runtime> runtime;
    SpriteRenderer* renderer = nullptr;
};

TEST_F(AnimatorTest, AControllerListsItsStatesWithTheirClipsAndABadOneIsRefused) {
    auto* controller = Resources::Load<AnimatorController>("anim/ctl");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->name(), "ctl");
    EXPECT_EQ(controller->stateNames(), (std::vector<std::string>{"a", "b"}));
    ASSERT_NE(controller->Motion("a"), nullptr);
    EXPECT_EQ(controller->Motion("a")->name(), "placeholder");
    EXPECT_TRUE(controller->Motion("a")->isLooping());
    // A motion without a name is named after its state.
    EXPECT_EQ(controller->Motion("b")->name(), "b");
    EXPECT_EQ(controller->Motion("c"), nullptr);
    // The controller holds its clips.
    const StrongRef<AnimatorController> held(controller);
    Assets::UnloadUnused();
    EXPECT_NE(held->Motion("b"), nullptr);

    const std::size_t before = Assets::Count();
    const char* bad[] = {
        R"([])",
        R"({"states": []})",
        R"({"states": [{"motion": {}}]})",
        R"({"states": [{"name": "a"}]})",
        R"({"states": [{"name": "a", "motion": {}}, {"name": "a", "motion": {}}]})",
        R"({"states": [{"name": "a", "motion": {}}, {"name": "b", "motion": {"frames": 3}}]})",
    };
    int i = 0;
    for (const char* text : bad) {
        Put("Resources/bad/c" + std::to_string(i) + ".controller", text);
        EXPECT_EQ(Resources::Load("bad/c" + std::to_string(i)), nullptr) << text;
        ++i;
    }
    // A refused controller leaves no clip behind.
    EXPECT_EQ(Assets::Count(), before);
    EXPECT_EQ(Logged(LogType::Error, ".controller"), i);
}

TEST_F(AnimatorTest, AnOverrideReplacesTheBaseClipOnlyForItsOwnObject) {
    auto* base = Resources::Load<RuntimeAnimatorController>("anim/ctl");
    auto* one = Assets::Create<AnimatorOverrideController>();
    auto* two = Assets::Create<AnimatorOverrideController>();
    one->SetRuntimeAnimatorController(base);
    two->SetRuntimeAnimatorController(base);
    const auto pairs = one->GetOverrides();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, base->Motion("a"));
    EXPECT_EQ(pairs[0].second, nullptr);
    Replace(*one, "anim/windmill");
    EXPECT_EQ(one->Motion("a")->name(), "windmill");
    EXPECT_EQ(one->Motion("b"), base->Motion("b"));
    EXPECT_EQ(two->Motion("a"), base->Motion("a"));
    // A pair naming no clip of the base changes nothing; none gives the base's own back.
    one->ApplyOverrides({{Resources::Load<AnimationClip>("anim/once"), Resources::Load<AnimationClip>("anim/once")}});
    EXPECT_EQ(one->Motion("a")->name(), "windmill");
    one->ApplyOverrides({{base->Motion("a"), nullptr}});
    EXPECT_EQ(one->Motion("a"), base->Motion("a"));
}

TEST_F(AnimatorTest, ALoopingClipWrapsItsFramesAndAnotherHoldsItsLast) {
    AnimatorOverrideController* over = nullptr;
    Animator& animator = Animated(over);
    // The placeholder has no frames: the template's picture stays.
    animator.Evaluate(0);
    EXPECT_EQ(renderer->spriteName(), "template");

    Replace(*over, "anim/windmill");
    animator.Play("a", 0, 0);
    animator.speed = 2;
    animator.Evaluate(0);
    EXPECT_EQ(renderer->spriteName(), "w0");
    EXPECT_FLOAT_EQ(animator.GetCurrentStateLength(0), 0.5f);
    // 20 frames of 1/60 s at speed 2: 2/3 s of a 0.5 s clip, frame 5 of 4.
    for (int i = 0; i < 20; ++i) animator.Evaluate(1.0f / 60);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo().normalizedTime, 4.0f / 3, 1e-5);
    EXPECT_EQ(renderer->spriteName(), "w1");

    // Played again with no time given, the same state keeps its time; a given time is taken.
    animator.Play("a");
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo().normalizedTime, 4.0f / 3, 1e-5);
    animator.Play("a", 0, 0.5f);
    animator.Evaluate(0);
    EXPECT_EQ(renderer->spriteName(), "w2");

    Replace(*over, "anim/once");
    animator.Play("a", 0, 0);
    for (int i = 0; i < 60; ++i) animator.Evaluate(1.0f / 60);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
    EXPECT_EQ(renderer->spriteName(), "o3");
}

TEST_F(AnimatorTest, TheFrameLoopAdvancesAnEnabledAnimatorByTheScaledFrameTime) {
    AnimatorOverrideController* over = nullptr;
    Animator& animator = Animated(over);
    Replace(*over, "anim/windmill");
    animator.Play("a", 0, 0);
    animator.speed = 2;
    for (int i = 0; i < 20; ++i) runtime->RunFrame();
    EXPECT_EQ(renderer->spriteName(), "w1");
    // Disabled, it stands still.
    animator.SetEnabled(false);
    const float t = animator.GetCurrentAnimatorStateInfo().normalizedTime;
    for (int i = 0; i < 5; ++i) runtime->RunFrame();
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo().normalizedTime, t);
}

TEST_F(AnimatorTest, WithoutAControllerTheAnimatorStaysARecord) {
    SceneObject* object = SceneObject::Create("plain");
    auto* r = object->AddComponent<SpriteRenderer>();
    r->SetSpriteName("still");
    Animator* animator = object->AddComponent<Animator>();
    animator->states = {{"idle", 1.5}};
    animator->Play("idle", -1, 0.25f);
    animator->Evaluate(1);
    EXPECT_EQ(r->spriteName(), "still");
    EXPECT_EQ(animator->lastPlayed().layer, 0);
    EXPECT_FLOAT_EQ(animator->GetCurrentStateLength(0), 1.5f);
}

}  // namespace
