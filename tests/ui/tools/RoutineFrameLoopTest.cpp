// A boosted routine in the running frame loop at 60 frames a second: every wait resumes on
// the same frame as when the routine runs straight on the engine, and no frame is lost when
// a child starts or ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoutineFixture.h"
#include "engine/Application.h"
#include "ui/tools/RoutineTool.h"
#include "ui/tools/RoutineToolX.h"

using engine::Routine;
using Marks = std::vector<std::string>;

namespace {

class RoutineFrameLoop : public routinetest::RoutineFixture {
protected:
    Routine Child() {
        Mark("child");
        co_await RoutineTool::waitForSeconds_0_1;  // 6 frames
        Mark("child-end");
    }
    Routine Body() {
        Mark("start");
        co_await Child();
        Mark("back");
        co_await RoutineTool::waitForEndOfFrame;
        Mark("end-of-frame");
        co_await RoutineTool::GetWaitForSeconds(0.25f);  // 15 frames
        Mark("quarter");
        co_await RoutineTool::waitForFixedUpdate;
        Mark("fixed");
        for (int i = 0; i < 3; ++i) co_await RoutineTool::GetWaitForSeconds(0.01f);  // 3 x 0.05 s
        Mark("short-waits");
    }
};

TEST_F(RoutineFrameLoop, TheWaitsOfABoostedRoutineFallOnTheFramesOfTheEngine) {
    ASSERT_EQ(engine::Application::targetFrameRate(), 60);
    host->StartRoutine(Body(), "direct");
    RunFrames(60);
    const Marks direct = marks;
    ASSERT_EQ(direct.back().rfind("short-waits", 0), 0u) << direct.back();

    StartRuntime({});
    host = engine::SceneObject::Create("host")->AddComponent<routinetest::Host>();
    marks.clear();
    RoutineToolX::X_StartBoostRoutine(host, "Body", Body());
    RunFrames(60);
    EXPECT_EQ(marks, direct);
    EXPECT_EQ(marks, (Marks{"start@0", "child@0", "child-end@5", "back@5", "end-of-frame@5", "quarter@20",
                            "fixed@21", "short-waits@30"}));
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
