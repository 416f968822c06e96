// The turning component: per-frame and routine turning, holding the routine, several
// routines at once.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "script/LuaToAddonMgr.h"
#include "script/ScriptFixture.h"
#include "scriptapi/Rotate2DComponent.h"

namespace scriptapitest {
namespace {

using DovaZur::Rotate2DComponent;

class Rotate2D : public scripttest::ScriptFixture {
protected:
    Rotate2D() { mStartInSetUp = false; }  // only the application's tick count is needed

    void SetUp() override {
        ScriptFixture::SetUp();
        mRuntime->RunFrame();  // the frame time is known from the first frame on
        mObject = engine::SceneObject::Create("wheel", mRoot);
        mSpin = Rotate2DComponent::CheckArg(mObject);
        ASSERT_NE(mSpin, nullptr);
        mLast = Angle();
    }

    float Angle() const { return mObject->transform().localEulerZ(); }
    // The turn since the last call, in units of one turn (speed × smoothed frame time).
    float Turns() {
        float now = Angle();
        float turned = (now - mLast) / (mSpin->YO_angleSpeed * engine::Time::smoothDeltaTime());
        mLast = now;
        return turned;
    }
    // Runs `frames` frames and gives the turns of each.
    std::vector<float> Frames(int frames) {
        std::vector<float> turns;
        for (int i = 0; i < frames; ++i) {
            mRuntime->RunFrame();
            turns.push_back(Turns());
        }
        return turns;
    }
    static void ExpectTurns(const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << "frame " << i;
    }

    engine::SceneObject* mObject = nullptr;
    Rotate2DComponent* mSpin = nullptr;
    float mLast = 0;
};

TEST_F(Rotate2D, PerFrameTurnsOnceAFrameAndTheRoutineTwiceAfterItsFirstFrame) {
    EXPECT_EQ(Rotate2DComponent::CheckArg(mObject), mSpin);
    EXPECT_EQ(Rotate2DComponent::CheckArg(nullptr), nullptr);
    EXPECT_FLOAT_EQ(mSpin->YO_angleSpeed, 20.0f);
    EXPECT_TRUE(Frames(2) == std::vector<float>({0, 0})) << "idle when added";

    mSpin->PlayUpdate();
    ExpectTurns(Frames(3), {1, 1, 1});
    // 20 degrees a second at 60 frames a second: a third of a degree each frame.
    EXPECT_NEAR(Angle(), 3 * 20.0f / 60.0f, 1e-4);

    mSpin->Play();
    EXPECT_FALSE(mSpin->YO_angleUpdate);
    EXPECT_NEAR(Turns(), 1, 1e-3) << "the routine turns once as it starts";
    ExpectTurns(Frames(3), {2, 2, 2});

    mSpin->Stop();
    ExpectTurns(Frames(2), {0, 0});
}

TEST_F(Rotate2D, AWaitHoldsTheRoutineThenItTurnsOnceInTheFrameTheWaitEnds) {
    struct Case {
        const char* name;
        std::function<void(Rotate2DComponent&)> hold;
        int stillFrames;  // frames without a turn
        int heldMilliseconds;  // of the tick count, from Wait to the frame it ends; 0: not checked
    };
    const Case cases[] = {
        // Frame k of the virtual clock starts at exactly k / 60 s: 120 frames after the wait
        // was set, the tick count has moved 2000 ms.
        {"2 s of application time", [](Rotate2DComponent& c) { c.Wait(2.0f); }, 118, 2000},
        // One of the engine's waits is handed to the engine.
        {"an engine wait of 0.5 s",
         [](Rotate2DComponent& c) { c.YO->GO_wait = engine::Yield(engine::WaitForSeconds{0.5f}); }, 29, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mSpin->Stop();
        mSpin->Play();
        Frames(2);
        Turns();
        c.hold(*mSpin);
        const std::int32_t setAt = LuaToAddonMgr::GetTickCount();
        // The routine wakes from its pause, turns, and only then finds the wait.
        ExpectTurns(Frames(1), {1});
        std::vector<float> held = Frames(c.stillFrames);
        ExpectTurns(held, std::vector<float>(c.stillFrames, 0));
        if (c.heldMilliseconds) {
            EXPECT_LT(LuaToAddonMgr::GetTickCount() - setAt, c.heldMilliseconds);
        }
        ExpectTurns(Frames(1), {1});
        if (c.heldMilliseconds) {
            EXPECT_EQ(LuaToAddonMgr::GetTickCount() - setAt, c.heldMilliseconds);
        }
        ExpectTurns(Frames(2), {2, 2});
    }
}

TEST_F(Rotate2D, WaitWithoutARunningRoutineChangesNothing) {
    mSpin->Wait(5.0f);  // never played: no context
    EXPECT_EQ(mSpin->YO, nullptr);

    mSpin->Play();
    mSpin->PlayUpdate();  // ends the routine; the context stays
    ASSERT_NE(mSpin->YO, nullptr);
    Turns();
    mSpin->Wait(5.0f);
    ExpectTurns(Frames(3), {1, 1, 1});
    // Stop leaves per-frame mode as it is.
    mSpin->Stop();
    EXPECT_TRUE(mSpin->YO_angleUpdate);
    ExpectTurns(Frames(1), {1});
}

TEST_F(Rotate2D, ASecondPlayAddsARoutineAndYoNamesTheNewest) {
    mSpin->Play();
    auto first = mSpin->YO;
    Frames(1);
    Turns();
    mSpin->Play();
    EXPECT_NE(mSpin->YO, first);
    EXPECT_NEAR(Turns(), 1, 1e-3);
    ExpectTurns(Frames(2), {4, 4});
    // A wait holds only the newest.
    mSpin->Wait(10.0f);
    ExpectTurns(Frames(3), {3, 2, 2});
    mSpin->Stop();
    ExpectTurns(Frames(2), {0, 0});
}

TEST_F(Rotate2D, DestroyingTheObjectEndsItsRoutines) {
    mSpin->Play();
    mSpin->Wait(1.0f);
    std::weak_ptr<Rotate2DComponent::YORoutine> context = mSpin->YO;
    engine::Object::Destroy(mObject);
    mRuntime->RunFrame();
    mRuntime->RunFrame();
    EXPECT_TRUE(context.expired()) << "the routine and its context are gone";
}

}  // namespace
}  // namespace scriptapitest
