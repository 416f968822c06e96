// A boosted routine in the running frame loop at 60 frames a second: every wait resumes on
// the same frame as when the routine runs straight on the engine, and no frame is lost when
// a child starts or ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoutineFixture.h"
#include "engine/Application.h"
#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"

using engine::Routine;
using Marks = std::vector<std::string>;

namespace {

class RoutineFrameLoop : public routinetest::RoutineFixture {
protected:
    Routine Child() {
        Mark("child");
        co_await RoutineTool::waitForSeconds_0_1;
        Mark("child-end");
    }
    Routine Body() {
        Mark("start");
        co_await Child();
        Mark("back");
        co_await RoutineTool::waitForEndOfFrame;
        Mark("end-of-frame");
        co_await RoutineTool::GetWaitForSeconds(0.25f);
        Mark("quarter");
        co_await RoutineTool::waitForFixedUpdate;
        Mark("fixed");
        for (int i = 0; i < 3; ++i) co_await RoutineTool::GetWaitForSeconds(0.01f);  // 3 x 0.05 s
        Mark("short-waits");
        co_await engine::WaitForSecondsRealtime{0.1f};
        Mark("real");
        co_await engine::WaitUntil{[] { return engine::Time::frameCount() >= 45; }};
        Mark("until");
    }
};

TEST_F(RoutineFrameLoop, TheWaitsOfABoostedRoutineFallOnTheFramesOfTheEngine) {
    ASSERT_EQ(engine::Application::targetFrameRate(), 60);
    host->StartRoutine(Body(), "direct");
    RunFrames(60);
    const Marks direct = marks;
    ASSERT_EQ(direct.back().rfind("until", 0), 0u) << direct.back();

    StartRuntime({});
    host = engine::SceneObject::Create("host")->AddComponent<routinetest::Host>();
    marks.clear();
    RoutineToolX::X_StartBoostRoutine(host, "Body", Body());
    RunFrames(60);
    EXPECT_EQ(marks, direct);
    // Frame n starts at n / 60 s. The child's 0.1 s ends on frame 6, and its parent goes on
    // in that step; the quarter second from 0.1 s ends on frame 21; the fixed step at 0.38 s
    // comes in frame 22, and three 0.05 s waits from it end on frames 26, 29 and 32; then
    // 0.1 s of real time, and a condition that holds from frame 45.
    EXPECT_EQ(marks, (Marks{"start@0", "child@0", "child-end@6", "back@6", "end-of-frame@6", "quarter@21",
                            "fixed@22", "short-waits@32", "real@38", "until@45"}));
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
