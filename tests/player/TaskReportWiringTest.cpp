// The board's task reports reach the task engine once the program is wired: a boss death
// completes the listening boss task, a fruit-box step adds progress; after the reset the
// reports do nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

#include "board/TaskReport.h"
#include "engine/Runtime.h"
#include "farm/tasks/TaskCondition.h"
#include "foundation/shell/UiEvents.h"
#include "masterdata/MBData.h"
#include "player/AppWiring.h"
#include "script/LuaToAddonMgr.h"

namespace {

class TaskReportWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& view = Plumo::mb_data_task_list::GetView();
        view.Reset(2);
        // Each row is an id with its two conditions, kind and target: 120061 has {4, 3} and 120301
        // has {3, 2002}.
        for (const auto& [id, kind, target] : {std::tuple{120061, 4, 3}, std::tuple{120301, 3, 2002}}) {
            auto row = std::make_unique<Plumo::mb_data_task_list>();
            row->id = id;
            row->Conditions = std::make_shared<const std::vector<std::int32_t>>(std::vector<std::int32_t>{kind, target});
            view.Add(std::move(row));
        }
        TaskCondition::Reset();
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args) {
            // Only completion events are counted; other UI events pass unnoticed.
            if (name == "TASKPOPUP_IS_COMPLETION") ++events;
        });
    }
    void TearDown() override {
        // The wiring goes first, so no report can reach the task engine while its state and table
        // are being cleared.
        player::ResetAppWiring();
        UiEvents::SetSink({});
        LuaToAddonMgr::Reset();
        TaskCondition::Reset();
        Plumo::mb_data_task_list::GetView().Reset(0);
    }
    engine::Runtime mRuntime;
    int events = 0;
};

TEST_F(TaskReportWiringTest, BossDeathsAndFruitBoxStepsReachTheTaskEngine) {
    player::InstallAppWiring();
    // Picks the task ids out of the table, so the rows must already be there; the boss task
    // becomes 120301.
    TaskCondition::OnGameMarketTaskClassify();
    ASSERT_EQ(TaskCondition::TASK_BOSSAI_KILL, 120301);

    // 2002 is the target of row 120301, so this one death completes it.
    TaskReport::AddTaskBossKill(2002);
    EXPECT_EQ(TaskCondition::GetTaskVal(120301), 1);
    TaskReport::AddTaskStepValue(TaskCondition::TASK_FRUIT_BASKET, 2);
    EXPECT_EQ(TaskCondition::GetTaskVal(120061), 2);
    // The single event is the boss task's: fruit progress of 2 is still below its target of 3.
    EXPECT_EQ(events, 1);

    player::ResetAppWiring();
    // If this still got through, task 120061 would go from 2 to 3.
    TaskReport::AddTaskStepValue(TaskCondition::TASK_FRUIT_BASKET, 1);
    // Set back to 0 so that a boss report that still arrived would show as a change.
    TaskCondition::SetTaskVal(120301, 0);
    TaskReport::AddTaskBossKill(2002);
    EXPECT_EQ(TaskCondition::GetTaskVal(120061), 2);
    EXPECT_EQ(TaskCondition::GetTaskVal(120301), 0);
}

}  // namespace
