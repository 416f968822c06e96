// Completing tweens by id or by target without their callbacks: each jumps to its end,
// OnComplete stays silent, and the plain forms still run it. Also from inside a callback.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"

using namespace engine;

namespace {

class TweenCompleteSilentTest : public ::testing::Test {
protected:
    // The tween list is reached through static calls and outlives a fixture, so it is emptied
    // before each test; a leftover tween would spoil the TotalActiveTweens count.
    void SetUp() override {
        Tweens::Reset();
        mRuntime = std::make_unique<Runtime>();
        object = SceneObject::Create("mover");
    }
    // Tweens go first: their lambdas hold `this`, and one of them moves an object of the runtime.
    void TearDown() override {
        Tweens::Reset();
        mRuntime.reset();
    }
    std::unique_ptr<Runtime> mRuntime;
    SceneObject* object = nullptr;
    float value = 0;
    int completed = 0;
};

TEST_F(TweenCompleteSilentTest, ByIdAndByTargetTheTweensEndWithoutTheirCallbacks) {
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 4.0f, 2)
        ->SetId("bubble")
        ->OnComplete([this] { ++completed; });
    Tweens::Move(object->transform(), {10, 0, 0}, 2)->OnComplete([this] { ++completed; });
    Tweens::Update(0.1f, 0.1f);
    // After 0.1 s of 2 s both tweens are far from their ends, so 4 and (10, 0, 0) can come only
    // from the jump. The calls return how many tweens they completed.
    EXPECT_EQ(Tweens::Complete(TweenId("bubble"), false), 1);
    EXPECT_EQ(Tweens::CompleteTarget(object, false), 1);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(object->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);

    // Without the second argument the callback runs, so the count rises from 0 to 1.
    Tweens::Scale(object->transform(), 3.0f, 1)->OnComplete([this] { ++completed; });
    EXPECT_EQ(Tweens::CompleteTarget(object), 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenCompleteSilentTest, ARequestFromInsideTheTweensOwnUpdateStaysSilent) {
    Tween* tween = Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1);
    // The request arrives while the tween is in the middle of its own update, at 0.1 s of 1 s. It
    // must still end at 1, silent.
    tween->SetId(7)->OnComplete([this] { ++completed; })->OnUpdate([] { Tweens::Complete(TweenId(7), false); });
    Tweens::Update(0.1f, 0.1f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tween->IsActive());
}

}  // namespace
