/*
 * Checks coroutines that are started on a component and resumed by the runtime's frames. A routine
 * runs inside StartRoutine up to its first wait, and after that it goes on in the frame where the
 * wait is met. Each step leaves a mark with the frame number, so the expected lists fix both the
 * order and the timing. The tests cover the kinds of wait, nesting, stopping, exceptions and hosts
 * that are disabled or destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

using namespace engine;

namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
protected:
    // Members are built before the constructor body runs, so the runtime already exists when the
    // object is created.
    RoutineTest() { host = SceneObject::Create("host")->AddComponent<Host>(); }
    // The frame at which each mark was made.
    void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(Time::frameCount())); }
    // The first frame run has number 0, so after Frames(n) on a new runtime the last frame was n -
    // 1.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.RunFrame();
    }
    Runtime runtime;
    Host* host = nullptr;
    std::vector<std::string> marks;
};

TEST_F(RoutineTest, EveryWaitKindResumesAtItsFrame) {
    bool flag = false;
    // The captures live in the lambda object and not in the coroutine, so the lambda has to be a
    // local that outlasts the routine. A temporary would leave the routine with dangling
    // references after its first wait.
    auto routine = [&]() -> Routine {
        Mark("first");  // runs at once
        co_await WaitForNextFrame{};
        Mark("next");
        co_await WaitForSeconds{0.5f};  // 30 frames of 1/60 s
        Mark("scaled");
        co_await WaitForSecondsRealtime{0.1f};
        Mark("real");
        co_await WaitUntil{[&] { return flag; }};
        Mark("until");
        co_await WaitWhile{[&] { return flag; }};
        Mark("while");
        co_await WaitForFixedStep{};
        Mark("fixed");
    };
    RoutineHandle h = host->StartRoutine(routine(), "waits");
    EXPECT_EQ(marks, (std::vector<std::string>{"first@0"}));
    Frames(1);  // frame 0
    Frames(30);  // frames 1..30
    // The real-time wait starts in frame 30 and takes 0.1 s, which is 6 frames of 1/60 s, so it
    // ends in frame 36. Frame 37 then finds the flag still false.
    Frames(7);   // frames 31..37
    EXPECT_EQ(marks, (std::vector<std::string>{"first@0", "next@0", "scaled@30", "real@36"}));
    flag = true;
    // Frame 38 sees the flag true, which ends WaitUntil and leaves WaitWhile waiting. Clearing the
    // flag afterwards lets frame 39 end that wait as well.
    Frames(1);
    flag = false;
    EXPECT_TRUE(runtime.routines().IsRunning(h));
    Frames(3);
    // Fixed steps of 0.02 s fall in frames 1, 2, 3, 4, 6, ...: frame 40 has one.
    EXPECT_EQ(std::vector<std::string>(marks.begin() + 4, marks.end()),
              (std::vector<std::string>{"until@38", "while@39", "fixed@40"}));
    EXPECT_FALSE(runtime.routines().IsRunning(h));
}

TEST_F(RoutineTest, TimeScaleSlowsScaledWaitsOnly) {
    // At half speed 0.5 scaled seconds take 1 real second, or 60 frames, while the real-time wait
    // still takes 30.
    Time::SetTimeScale(0.5f);
    auto routine = [&](bool real) -> Routine {
        if (real)
            co_await WaitForSecondsRealtime{0.5f};
        else
            co_await WaitForSeconds{0.5f};
        Mark(real ? "real" : "scaled");
    };
    host->StartRoutine(routine(false));
    host->StartRoutine(routine(true));
    Frames(62);
    EXPECT_EQ(marks, (std::vector<std::string>{"real@30", "scaled@60"}));
}

TEST_F(RoutineTest, NestedRoutinesStartAtOnceAndParentsGoOnWhenTheyEnd) {
    auto grandchild = [&]() -> Routine {
        Mark("grandchild");
        co_await WaitForNextFrame{};
        Mark("grandchild-end");
    };
    auto child = [&]() -> Routine {
        Mark("child");
        co_await grandchild();
        Mark("child-end");
    };
    auto quick = [&]() -> Routine {
        Mark("quick");
        co_return;
    };
    auto parent = [&]() -> Routine {
        co_await quick();  // ends without waiting: the parent goes on in the same step
        Mark("after-quick");
        co_await child();
        Mark("parent-end");
    };
    host->StartRoutine(parent(), "parent");
    EXPECT_EQ(marks, (std::vector<std::string>{"quick@0", "after-quick@0", "child@0", "grandchild@0"}));
    // Only the grandchild waits for a frame. When it ends, child and parent go on in that same
    // frame, with no extra frame per level.
    Frames(1);
    EXPECT_EQ(marks, (std::vector<std::string>{"quick@0", "after-quick@0", "child@0", "grandchild@0",
                                               "grandchild-end@0", "child-end@0", "parent-end@0"}));
}

TEST_F(RoutineTest, StopByHandleNameAndWithTheHost) {
    // The tag is taken by value, so it is copied into the coroutine and outlives the temporary
    // passed by the caller. A reference would dangle after the first wait.
    auto forever = [&](std::string tag) -> Routine {
        for (;;) {
            co_await WaitForNextFrame{};
            Mark(tag);
        }
    };
    RoutineHandle a = host->StartRoutine(forever("a"), "a");
    host->StartRoutine(forever("b"), "b");
    host->StartRoutine(forever("b2"), "b");
    Host* other = SceneObject::Create("other")->AddComponent<Host>();
    other->StartRoutine(forever("o"), "b");
    Frames(1);
    // One mark each from a, b, b2 and o.
    EXPECT_EQ(marks.size(), 4u);

    host->StopRoutine(a);
    host->StopRoutine("b");  // both routines of that name on this host, not the other host's
    marks.clear();
    Frames(1);
    EXPECT_EQ(marks, (std::vector<std::string>{"o@1"}));

    other->SetEnabled(false);  // a disabled host ends its routines, and enabling does not revive them
    other->SetEnabled(true);
    marks.clear();
    Frames(2);
    EXPECT_TRUE(marks.empty());

    other->StartRoutine(forever("o2"));
    Object::Destroy(&other->sceneObject());
    // These are frames 4 and 5: the destroy takes effect at the end of frame 4, so frame 5 adds no
    // mark.
    Frames(2);
    EXPECT_EQ(marks, (std::vector<std::string>{"o2@4"}));  // lived out the frame it was destroyed in
    EXPECT_EQ(runtime.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    // The handle is assigned only after StartRoutine returns. The routine first reads it after a
    // wait, when it has been set.
    RoutineHandle self;
    auto routine = [&]() -> Routine {
        co_await WaitForNextFrame{};
        // Stopping does not interrupt the step that is running: the code up to the next wait still
        // runs, and the routine is not resumed from there.
        host->StopRoutine(self);
        Mark("still-running-this-step");
        co_await WaitForNextFrame{};
        Mark("never");
    };
    self = host->StartRoutine(routine());
    Frames(3);
    EXPECT_EQ(marks, (std::vector<std::string>{"still-running-this-step@0"}));
}

TEST_F(RoutineTest, ExceptionIsLoggedWithTheRoutineNameAndEndsOnlyThatRoutine) {
    std::vector<std::string> logged;
    int id = Log::AddListener([&](LogType type, std::string_view text) {
        if (type == LogType::Exception) logged.emplace_back(text);
    });
    auto failing = [&]() -> Routine {
        co_await WaitForNextFrame{};
        throw std::runtime_error("broken step");
    };
    auto failingChild = [&]() -> Routine {
        // The exception does not pass into the awaiting routine, which goes on as if the child had
        // ended normally. The log carries the name given to StartRoutine, here outer, since the
        // nested routine has none of its own.
        co_await failing();
        Mark("parent-goes-on");
    };
    auto healthy = [&]() -> Routine {
        co_await WaitForNextFrame{};
        co_await WaitForNextFrame{};
        Mark("healthy");
    };
    host->StartRoutine(failing(), "loader");
    host->StartRoutine(failingChild(), "outer");
    host->StartRoutine(healthy(), "healthy");
    // Frames 0 and 1: both failures fall in frame 0, and the healthy routine needs the second
    // frame for its second wait.
    Frames(2);
    Log::RemoveListener(id);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "Routine 'loader' failed: broken step");
    EXPECT_EQ(logged[1], "Routine 'outer' failed: broken step");
    EXPECT_EQ(marks, (std::vector<std::string>{"parent-goes-on@0", "healthy@1"}));
}

TEST_F(RoutineTest, InactiveHostCannotStartRoutines) {
    host->SetEnabled(false);
    int id = Log::AddListener([](LogType, std::string_view) {});
    auto routine = [&]() -> Routine {
        Mark("ran");
        co_return;
    };
    // The refused start gives a handle that tests false. The body has no wait before its mark, so
    // an empty list shows that it did not run at all.
    EXPECT_FALSE(host->StartRoutine(routine(), "r"));
    Log::RemoveListener(id);
    EXPECT_TRUE(marks.empty());
}

}  // namespace
