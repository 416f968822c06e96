// Killing and completing tweens by an object key: by target, and by id or target.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRuntime = std::make_unique<Runtime>();
        key = SceneObject::Create("key");
        other = SceneObject::Create("other");
    }
    void TearDown() override { mRuntime.reset(); }

    // A linear tween of `slot` from 0 to 1 over one second.
    Tween* Make(float& slot) {
        // The lambdas keep a reference to `slot`, so it has to outlive the tween; the fixture's
        // fields do.
        return Tweens::To([&slot] { return slot; }, [&slot](float v) { slot = v; }, 1, 1)->SetEase(Ease::Linear);
    }

    std::unique_ptr<Runtime> mRuntime;
    SceneObject* key = nullptr;
    SceneObject* other = nullptr;
    float byId = 0, byTarget = 0, byText = 0, byOther = 0;
};

TEST_F(TweenKeyTest, AnObjectKeyFindsTweensByItsIdAndByItsTarget) {
    // Starts four fresh tweens, each marked in another way, and runs one frame so that each stands
    // at about 1/60. A value of 1 afterwards therefore means completed, a lower one means
    // untouched.
    auto start = [&] {
        byId = byTarget = byText = byOther = 0;
        Make(byId)->SetId(key);
        Make(byTarget)->SetTarget(key);
        Make(byText)->SetId(std::to_string(key->GetInstanceID()));  // a text id is another id
        Make(byOther)->SetTarget(other)->SetId(other);
        Tweens::Update(kFrame, kFrame);
    };

    start();
    EXPECT_EQ(Tweens::CompleteIdOrTarget(key), 2);
    EXPECT_FLOAT_EQ(byId, 1);
    EXPECT_FLOAT_EQ(byTarget, 1);
    EXPECT_LT(byText, 1);
    EXPECT_LT(byOther, 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 2);  // the completed ones were killed (auto-kill)
    Tweens::KillAll();

    start();
    // By target alone, the tween that carries the key as its id is passed over.
    EXPECT_EQ(Tweens::CompleteTarget(key), 1);
    EXPECT_FLOAT_EQ(byTarget, 1);
    EXPECT_LT(byId, 1);
    Tweens::KillAll();

    start();
    float before = byId;
    EXPECT_EQ(Tweens::KillIdOrTarget(key), 2);
    EXPECT_FLOAT_EQ(byId, before);  // killed where it was
    EXPECT_EQ(Tweens::TotalActiveTweens(), 2);
    // The two matches are already gone, so asking again, even with completion, finds nothing.
    EXPECT_EQ(Tweens::KillIdOrTarget(key, true), 0);

    // Two tweens still run here, and the one with the text id was given no target. A null key must
    // not match it for that lack.
    EXPECT_EQ(Tweens::CompleteIdOrTarget(nullptr), 0);
    EXPECT_EQ(Tweens::CompleteTarget(nullptr), 0);
    EXPECT_EQ(Tweens::KillIdOrTarget(nullptr), 0);
}

TEST_F(TweenKeyTest, ALinkedTweenGoesWithItsObjectButIsNoTarget) {
    // A link ties the tween's life to the object without making it findable by it. After the
    // destroy, the next update removes the tween and leaves the value where it stood.
    Make(byId)->SetLink(key);
    Tweens::Update(kFrame, kFrame);
    EXPECT_EQ(Tweens::KillTarget(key), 0);
    EXPECT_EQ(Tweens::CompleteIdOrTarget(key), 0);
    Object::DestroyImmediate(key);
    float before = byId;
    Tweens::Update(kFrame, kFrame);
    EXPECT_FLOAT_EQ(byId, before);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

}  // namespace
