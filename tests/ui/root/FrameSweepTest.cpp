// The sweep of long-hidden frames, driven by the root component's fixed steps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FrameFixture.h"

namespace uiroottest {
namespace {

// Tests of the sweep in real fixed steps. The probe counts the steps and calls `onStep` in each,
// where a test notes what is still registered. SetUp() stops short of starting the game, so frames
// can be prepared before RunSteps() sets the flag that lets the sweeps begin.
class FrameSweep : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        StartGameApp();
        probe = MakeProbe();
        RunFrames(3);  // the root and the probe start; the game has not started yet
    }

    // Hides the frame as if it had gone to the background `secondsAgo` seconds ago.
    static void HiddenFor(LuaCSFrame& frame, int secondsAgo) {
        // BringToBack() stamps the current time, so the older time has to be written after it or
        // it would be lost.
        frame.BringToBack();
        frame.FadeOutTime = kv_gameware::GetCurTime() - secondsAgo;
    }

    // Starts the game and runs until the probe has counted `steps` fixed steps.
    void RunSteps(int steps) {
        GameGlobal::IsAppStarted = true;
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(RunUntil([&] { return probe->steps >= steps; }));
    }

    StepProbe* probe = nullptr;
};

TEST_F(FrameSweep, TheFirstSweepIsOnTheThirtiethFixedStepAfterStart) {
    LuaCSFrame* frame = MakeFrame("old");
    ASSERT_NE(frame, nullptr);
    HiddenFor(*frame, 1000);
    RunFrames(100);
    EXPECT_TRUE(Registered("old")) << "no sweep before the game has started";

    int goneAt = 0;
    probe->onStep = [&](int step) {
        // Only the first step without the frame is kept; 0 means it has not been missed yet.
        if (!goneAt && !Registered("old")) goneAt = step;
    };
    // One step more than needed, so a sweep that came a step late would be recorded as 31 and not
    // as 0.
    RunSteps(31);
    EXPECT_EQ(goneAt, 30);
}

TEST_F(FrameSweep, AFrameHiddenFifteenSecondsStaysAndGoesAtSixteenWithItsSubscriptions) {
    LuaCSFrame* frame = MakeFrame("main");
    ASSERT_NE(frame, nullptr);
    // A new frame is already in the background and stamped, so its hidden time starts here without
    // HiddenFor().
    const std::int32_t hiddenAt = frame->GetFadeTime();
    ASSERT_EQ(hiddenAt, kv_gameware::GetCurTime());
    M5UI2DParent::BindEventAndFrame("ZANDOR_PUZZLE_FAIL", frame);
    engine::Ref<LuaCSFrame> ref = frame;
    Calls();

    // (whole seconds hidden, still registered) after every sweep
    std::vector<std::pair<int, bool>> sweeps;
    probe->onStep = [&](int step) {
        if (step % 30 == 0) sweeps.emplace_back(kv_gameware::GetCurTime() - hiddenAt, Registered("main"));
    };
    GameGlobal::IsAppStarted = true;
    // The run ends with the frame's removal, so the last entry in `sweeps` belongs to the sweep
    // that took it; the loop below leaves that one out.
    ASSERT_TRUE(RunUntil([&] { return !Registered("main"); }));
    ASSERT_FALSE(sweeps.empty());
    bool sawFifteen = false;
    for (std::size_t i = 0; i + 1 < sweeps.size(); ++i) {
        EXPECT_LT(sweeps[i].first, 16);
        EXPECT_TRUE(sweeps[i].second) << "after " << sweeps[i].first << " s";
        // Without this the limit would not be pinned down: sweeps at 14 s and 16 s alone would
        // pass. With 30 steps of 0.02 s a sweep comes every 0.6 s, so no whole second is skipped.
        sawFifteen = sawFifteen || sweeps[i].first == 15;
    }
    EXPECT_TRUE(sawFifteen) << "a sweep ran at 15 s";
    EXPECT_EQ(sweeps.back(), std::make_pair(16, false));

    EXPECT_FALSE(M5UI2DParent::eventsCSFrame()["ZANDOR_PUZZLE_FAIL"].Contains(ref.Get()));
    EXPECT_EQ(FrameStrataInt::cachedItems().size(), 1u) << "its slot went back";
    RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Calls(), "destroy main");
}

TEST_F(FrameSweep, OfTwoOldFramesOneGoesPerSweepTheLongestHiddenFirst) {
    LuaCSFrame* a = MakeFrame("a");
    LuaCSFrame* b = MakeFrame("b");
    ASSERT_TRUE(a && b);
    HiddenFor(*a, 100);
    HiddenFor(*b, 200);

    std::map<std::string, int> goneAt;
    probe->onStep = [&](int step) {
        // emplace() does not overwrite, so each name keeps the first step at which it was missing.
        for (const char* name : {"a", "b"})
            if (!Registered(name)) goneAt.emplace(name, step);
    };
    RunSteps(61);
    // Both are over the limit at step 30, yet only b, hidden for 200 s, goes then; a waits for the
    // next sweep at 60.
    EXPECT_EQ(goneAt, (std::map<std::string, int>{{"a", 60}, {"b", 30}}));
}

TEST_F(FrameSweep, AShownFrameIsNeverSwept) {
    LuaCSFrame* shown = MakeFrame("shown");
    LuaCSFrame* hidden = MakeFrame("hidden");
    ASSERT_TRUE(shown && hidden);
    shown->BringToFront();
    HiddenFor(*hidden, 20);
    // 1200 steps make 40 sweeps and last longer than the 15 s limit, so a shown frame whose age
    // was counted from its creation would be gone by the end.
    RunSteps(30 * 40);  // 24 s of fixed steps
    EXPECT_TRUE(Registered("shown"));
    EXPECT_FALSE(Registered("hidden"));
    EXPECT_EQ(M5UI2DParent::childsCSFrame().size(), 1u);
}

TEST_F(FrameSweep, TheSweepRemovesTheRegistryKeyOfARenamedFrame) {
    LuaCSFrame* frame = MakeFrame("main");
    ASSERT_NE(frame, nullptr);
    HiddenFor(*frame, 30);
    // The object's name now differs from its key. A sweep that erased by object name would look
    // for "renamed" and leave the entry "main" behind.
    frame->sceneObject().SetName("renamed");
    M5UI2DParent::gc();
    EXPECT_TRUE(M5UI2DParent::childsCSFrame().empty());
    M5UI2DParent::gc();  // an empty registry: nothing to do
}

}  // namespace
}  // namespace uiroottest
