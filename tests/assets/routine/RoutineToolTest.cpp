// The shared waits, the two routine runners, the boosted start and the unload wait.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "RoutineFixture.h"
#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"

using engine::Routine;
using engine::RoutineHandle;
using routinetest::RoutineFixture;
using Marks = std::vector<std::string>;

namespace {

// The map is static and may already hold entries from other tests, so its size is compared with
// the size at the start, not with a fixed number. The waits are compared by address, since an
// equal duration in a separate object would not show sharing.
TEST(RoutineToolWaits, ShortDurationsAndNaNShareTheFixedTwentiethWithoutEnteringTheMap) {
    const std::size_t before = RoutineTool::waitForSecondsMap().size();
    // NaN fails every ordered comparison, so it would slip past a plain "shorter than 0.05" check;
    // it has to end on the shared wait like the zero and negative values.
    for (float secs : {0.01f, 0.01f, 0.0f, -1.0f, 0.049f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(&RoutineTool::GetWaitForSeconds(secs), &RoutineTool::waitForSeconds_0_05) << secs;
    EXPECT_EQ(RoutineTool::waitForSecondsMap().size(), before);
}

TEST(RoutineToolWaits, ADurationIsMadeOnceByItsExactValueApartFromTheFixedWaits) {
    const std::size_t before = RoutineTool::waitForSecondsMap().size();
    // A reference into the map, held while more durations are added below. The container must
    // therefore keep its elements in place as it grows.
    const engine::WaitForSeconds& first = RoutineTool::GetWaitForSeconds(0.6f);
    EXPECT_NE(&first, &RoutineTool::waitForSeconds_0_6);
    EXPECT_FLOAT_EQ(first.seconds, 0.6f);
    EXPECT_EQ(&RoutineTool::GetWaitForSeconds(0.6f), &first);
    EXPECT_EQ(RoutineTool::waitForSecondsMap().size(), before + 1);

    // The next float up is another duration; the 0.05 s boundary itself is a duration too.
    const float nextUp = std::nextafter(0.6f, 1.0f);
    EXPECT_NE(&RoutineTool::GetWaitForSeconds(nextUp), &first);
    EXPECT_NE(&RoutineTool::GetWaitForSeconds(0.05f), &RoutineTool::waitForSeconds_0_05);
    EXPECT_EQ(&RoutineTool::GetWaitForSeconds(0.6f), &first);  // growth moved nothing
    // The three new entries are 0.6, the float after it and 0.05. The count holds only if none of
    // them was in the map when the test began.
    EXPECT_EQ(RoutineTool::waitForSecondsMap().size(), before + 3);
}

class RoutineToolRunners : public RoutineFixture {
protected:
    Routine Leaf(std::string tag) {
        Mark(tag);
        co_return;
    }
    // The tag is taken by value because the coroutine frame must own it: it is read again after
    // the wait, when a temporary made from a literal at the call is gone.
    Routine Waiting(std::string tag) {
        Mark(tag);
        co_await engine::WaitForNextFrame{};
        Mark(tag + "-end");
    }
    // Throws after a wait, so the exception comes out of a resumed step and not out of the call
    // that starts the run.
    Routine Failing() {
        Mark("grandchild");
        co_await RoutineTool::waitForEndOfFrame;
        throw std::runtime_error("boom");
    }
    Routine Middle(bool fail) {
        Mark("child");
        if (fail)
            co_await Failing();
        else
            co_await Waiting("grandchild");
        Mark("child-end");
    }
    Routine Outer(bool fail) {
        co_await Leaf("leaf");  // ends without a wait: the parent goes on in the same step
        Mark("after-leaf");
        co_await Middle(fail);
        Mark("outer-end");
    }
};

TEST_F(RoutineToolRunners, NestedRoutinesStartAndUnwindInTheSameStep) {
    RoutineHandle h = RoutineToolX::X_StartBoostRoutine(host, "Outer", Outer(false));
    // The start call itself runs the body down to the first real wait, three routines deep, before
    // any frame has run.
    EXPECT_EQ(marks, (Marks{"leaf@0", "after-leaf@0", "child@0", "grandchild@0"}));
    EXPECT_TRUE(Running(h));
    RunFrames(1);
    // The run was started before the first frame, so WaitForNextFrame ends within that frame,
    // which still counts as 0. All three levels then finish in that one step.
    EXPECT_EQ(marks, (Marks{"leaf@0", "after-leaf@0", "child@0", "grandchild@0", "grandchild-end@0", "child-end@0",
                            "outer-end@0"}));
    EXPECT_FALSE(Running(h));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RoutineToolRunners, AFailureThreeDeepEndsTheWholeRunWithOneLineUnderTheOuterName) {
    RoutineHandle h = RoutineToolX::X_StartBoostRoutine(host, "Outer", Outer(true));
    RunFrames(3);
    // Neither "child-end" nor "outer-end" appears: the exception passes through Middle and Outer
    // and skips the rest of both.
    EXPECT_EQ(marks, (Marks{"leaf@0", "after-leaf@0", "child@0", "grandchild@0"}));
    EXPECT_FALSE(Running(h));
    EXPECT_EQ(Errors(), (Marks{"BoostRoutine Outer Error : std::runtime_error: boom"}));
    EXPECT_EQ(log->Texts(engine::LogType::Exception), Marks{});  // the engine saw no failure
}

TEST_F(RoutineToolRunners, StartsUnderOneNameRunSideBySideAndStopTogetherByName) {
    // The coroutines reach `this` through the lambda object, so `loop` has to outlive both runs; a
    // temporary lambda would dangle after the first wait.
    auto loop = [this](std::string tag) -> Routine {
        for (;;) {
            co_await engine::WaitForNextFrame{};
            Mark(tag);
        }
    };
    RoutineHandle a = RoutineToolX::X_StartBoostRoutine(host, "CoPump", loop("a"));
    RoutineHandle b = RoutineToolX::X_StartBoostRoutine(host, "CoPump", loop("b"));
    RunFrames(1);
    EXPECT_EQ(marks, (Marks{"a@0", "b@0"}));
    EXPECT_TRUE(Running(a) && Running(b));
    // Stopping through the host works because a boosted run is registered there under the name it
    // was given; both runs share that name.
    host->StopRoutine("CoPump");
    RunFrames(1);
    EXPECT_EQ(marks.size(), 2u);
    EXPECT_FALSE(Running(a) || Running(b));
}

TEST_F(RoutineToolRunners, ANullHostIsLoggedAndNothingStarts) {
    EXPECT_FALSE(RoutineToolX::X_StartBoostRoutine(nullptr, "Orphan", Leaf("leaf")));
    // A frame is run so that a delayed start would show too. Creating Leaf runs none of its body,
    // hence no mark.
    RunFrames(1);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(Errors(), (Marks{"X_StartBoostRoutine Orphan: no host"}));
}

TEST_F(RoutineToolRunners, TheRunEndsWithItsHost) {
    RoutineHandle h = RoutineToolX::X_StartBoostRoutine(host, "Outer", Outer(false));
    host->SetEnabled(false);
    RunFrames(2);
    EXPECT_FALSE(Running(h));
    EXPECT_EQ(marks, (Marks{"leaf@0", "after-leaf@0", "child@0", "grandchild@0"}));
}

TEST_F(RoutineToolRunners, SafeRoutineHandsChildrenToTheEngineAndEndsOnlyItselfOnAFailure) {
    auto guarded = [this]() -> Routine {
        co_await Waiting("nested");  // goes to the engine as a nested routine
        Mark("guarded");
        co_await engine::WaitForNextFrame{};
        throw std::logic_error("bad step");
    };
    auto caller = [this, &guarded]() -> Routine {
        co_await RoutineTool::SafeRoutine("SceneLoadInfo", guarded());
        Mark("caller-goes-on");
    };
    RoutineHandle h = host->StartRoutine(caller(), "caller");
    RunFrames(3);
    // The nested wait ends in frame 0, the guarded routine's own wait in frame 1, where it throws.
    // The caller resumes in that same frame as if the child had ended normally.
    EXPECT_EQ(marks, (Marks{"nested@0", "nested-end@0", "guarded@0", "caller-goes-on@1"}));
    EXPECT_FALSE(Running(h));
    EXPECT_EQ(Errors(), (Marks{"SafeRoutine SceneLoadInfo Error : std::logic_error: bad step"}));
}

TEST_F(RoutineToolRunners, UpdateRoutineStepsByHandAndEmptiesAFinishedRoutine) {
    Routine kept = Waiting("kept");
    // No scheduler is involved: one call runs to the wait, the next goes past it at once, whatever
    // the wait asks for.
    RoutineTool::UpdateRoutine(kept);
    EXPECT_TRUE(kept.Valid());
    RoutineTool::UpdateRoutine(kept);
    EXPECT_FALSE(kept.Valid());
    RoutineTool::UpdateRoutine(kept);  // an empty routine is left alone
    EXPECT_EQ(marks, (Marks{"kept@0", "kept-end@0"}));

    auto failing = []() -> Routine {
        throw std::runtime_error("step failed");
        // Unreachable, but it makes the lambda a coroutine. Without it the throw would happen in
        // the call to failing() and not in UpdateRoutine.
        co_return;
    };
    Routine bad = failing();
    EXPECT_THROW(RoutineTool::UpdateRoutine(bad), std::runtime_error);
    EXPECT_FALSE(bad.Valid());
}

class RoutineToolUnloadWait : public RoutineFixture {};

TEST_F(RoutineToolUnloadWait, NothingPendingFinishesAtOnceAndSilently) {
    auto caller = [this]() -> Routine {
        co_await RoutineTool::WaitForUnloadUnusedAssets();
        Mark("after-wait");
    };
    // The run is over before the start call returns, so the handle tests false.
    EXPECT_FALSE(RoutineToolX::X_StartBoostRoutine(host, "SceneLoadWrap", caller()));
    EXPECT_EQ(marks, (Marks{"after-wait@0"}));
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(RoutineToolUnloadWait, TwelveSecondsPendingNoteOnceThenTwiceForTheLongWait) {
    Plumo::AssetBundleManager::mPostUnloadUnusedAssets = true;
    auto caller = [this]() -> Routine {
        co_await RoutineTool::WaitForUnloadUnusedAssets();
        Mark("unloaded");
    };
    RoutineHandle h = RoutineToolX::X_StartBoostRoutine(host, "SceneLoadWrap", caller());
    EXPECT_TRUE(Running(h));
    RunFrames(12 * 60);
    EXPECT_TRUE(Running(h));
    Plumo::AssetBundleManager::mPostUnloadUnusedAssets = false;
    RunFrames(1);
    EXPECT_FALSE(Running(h));
    // Frames 0 to 719 pass with the flag set, 12 s at 60 a second; the wait sees it cleared in
    // frame 720.
    EXPECT_EQ(marks, (Marks{"unloaded@720"}));
    EXPECT_EQ(LinesWith("Waiting for UnloadUnusedAssets"), (Marks{"[RoutineTool]Waiting for UnloadUnusedAssets"}));
    const std::string longNote = "[RoutineTool]Still waiting for UnloadUnusedAssets, active requests: 0";
    EXPECT_EQ(LinesWith("Still waiting"), (Marks{longNote, longNote}));
}

}  // namespace
