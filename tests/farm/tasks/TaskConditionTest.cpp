// The daily-task engine over small task tables: classification and the top-up's kind
// limits, progress and its completion event, boss kills, claims, the display texts, the two
// save texts, and the data errors of short rows and bosses outside the nine.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "farm/tasks/TaskCondition.h"
#include "foundation/shell/UiEvents.h"
#include "masterdata/MBData.h"

namespace {

using Plumo::mb_data_monster_list;
using Plumo::mb_data_task_list;

// One row of the task table, cut to what the engine reads here. conditions[0] is the kind and
// conditions[1] belongs to it: a target for most rows, a boss id for kind 3. {4, 3} is kind 4 with
// target 3; {3, 2005} asks for boss 2005.
struct Row {
    std::int32_t id;
    std::vector<std::int32_t> conditions;
};

// The engine's lists, the two tables, the random generator and the event sink are all reached
// through static calls, so a test would see what the one before it left. The fixture therefore
// resets them around each test.
class TaskConditionTest : public ::testing::Test {
protected:
    // The fixed seed makes the random draws of the top-up repeatable. The sink counts one event
    // name and ignores the others, so events is exactly the number of completion reports.
    void SetUp() override {
        TaskCondition::Reset();
        engine::Random::InitState(7);
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args) {
            if (name == "TASKPOPUP_IS_COMPLETION") ++events;
        });
    }
    // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
    // destroyed. Emptying both tables keeps rows from reaching a test that never calls Table.
    void TearDown() override {
        UiEvents::SetSink({});
        TaskCondition::Reset();
        mb_data_task_list::GetView().Reset(0);
        mb_data_monster_list::GetView().Reset(0);
    }

    // Rows in ascending id order, as the loader keeps them.
    static void Table(std::initializer_list<Row> rows) {
        auto& view = mb_data_task_list::GetView();
        view.Reset(static_cast<std::int32_t>(rows.size()));
        for (const Row& r : rows) {
            auto row = std::make_unique<mb_data_task_list>();
            row->id = r.id;
            row->TaskTitle = "task_" + std::to_string(r.id);
            row->Conditions = std::make_shared<const std::vector<std::int32_t>>(r.conditions);
            view.Add(std::move(row));
        }
    }
    // The id must have a row, because the result of Find is dereferenced unchecked. The span views
    // the row's own vector, not a copy; the last test expects GetSprite to name the row although
    // it is handed nothing but this span.
    static std::span<const std::int32_t> Cond(std::int32_t id) { return *mb_data_task_list::Find(id)->Conditions; }
    // Keeps the order of the dictionary's entries and does not sort, so a test can also check the
    // order in which tasks were loaded.
    static std::vector<std::int32_t> ActiveIds() {
        std::vector<std::int32_t> ids;
        for (const auto& entry : TaskCondition::mTaskDic.Entries()) ids.push_back(entry.first);
        return ids;
    }
    // Looks up the row of each active id, so it works only while every active task has a row in
    // the table.
    static int KindCount(std::int32_t kind) {
        int n = 0;
        for (std::int32_t id : ActiveIds())
            if (Cond(id)[0] == kind) ++n;
        return n;
    }

    int events = 0;
};

TEST_F(TaskConditionTest, AnEmptyTableGivesNoTasksAndTwoEmptyTexts) {
    Table({});
    TaskCondition::OnGameMarketTaskClassify();
    EXPECT_EQ(TaskCondition::mTaskDic.Count(), 0);
    EXPECT_EQ(TaskCondition::GameTaskSaveToJson(), "");
    EXPECT_EQ(TaskCondition::GameTaskDoneSaveToJson(), "");
}

TEST_F(TaskConditionTest, ClassificationSortsByKindAndSkipsDoneRows) {
    Table({{120061, {4, 3}}, {120101, {1, 2}}, {120102, {1, 4}}, {120201, {2, 2}}, {120301, {3, 2000}},
           {120401, {4, 5}}, {120501, {9, 1}}});
    // 120102 is of kind 1 like 120101, so its absence from mTaskPackbox below can only come from
    // this list.
    TaskCondition::mTaskDoneList = {120102};
    // These four ids have no rows in the table, so they fill the places without counting as a task
    // of some kind.
    TaskCondition::mTaskDic.Set(1, 0);  // four active tasks already: no top-up
    TaskCondition::mTaskDic.Set(2, 0);
    TaskCondition::mTaskDic.Set(3, 0);
    TaskCondition::mTaskDic.Set(4, 0);
    TaskCondition::OnGameMarketTaskClassify();
    EXPECT_EQ(TaskCondition::mTaskPackbox, (std::vector<std::int32_t>{120101}));
    EXPECT_EQ(TaskCondition::mTaskJuicer, (std::vector<std::int32_t>{120201}));
    EXPECT_EQ(TaskCondition::mTaskBossKill, (std::vector<std::int32_t>{120301}));
    // Kind 9 lands beside kind 4: the daily list also takes a kind outside 1 to 3. Rows keep their
    // table order.
    EXPECT_EQ(TaskCondition::mTaskDaily, (std::vector<std::int32_t>{120061, 120401, 120501}));
    EXPECT_EQ(TaskCondition::TASK_BOSSAI_KILL, 0);  // no kind-3 task is active
}

TEST_F(TaskConditionTest, FewerCandidatesThanPlacesLeaveFewerTasks) {
    Table({{120061, {4, 3}}, {120101, {1, 2}}});
    TaskCondition::OnGameMarketTaskClassify();
    // Four places are open but there are just two rows. The top-up has to stop when the candidates
    // run out, neither looping on nor adding a task twice.
    EXPECT_EQ(TaskCondition::mTaskDic.Count(), 2);
    EXPECT_TRUE(TaskCondition::ContainsTask(120061));
    EXPECT_TRUE(TaskCondition::ContainsTask(120101));
}

TEST_F(TaskConditionTest, TopUpsNeverDrawASecondTaskOfKindsOneToThree) {
    Table({{120061, {4, 3}}, {120101, {1, 2}}, {120102, {1, 3}}, {120103, {1, 4}}, {120201, {2, 2}},
           {120202, {2, 3}}, {120301, {3, 2000}}, {120302, {3, 2001}}});
    // A single seed could avoid a second task of one kind by luck, so the limits are checked over
    // twenty. Reset comes first in each round because the active tasks of the previous seed would
    // otherwise still fill the places.
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        TaskCondition::Reset();
        engine::Random::InitState(static_cast<int>(seed));
        TaskCondition::OnGameMarketTaskClassify();
        // Eight rows are in the table, but kinds 1 to 3 offer one row each and 120061 is the only
        // other one. That makes exactly four candidates for four places, so the seed cannot change
        // which tasks are drawn.
        ASSERT_EQ(TaskCondition::mTaskDic.Count(), 4);
        // Each of kinds 1 to 3 offers only its first row.
        for (std::int32_t id : ActiveIds())
            EXPECT_TRUE(id == 120101 || id == 120201 || id == 120301 || id == 120061) << id;
        // A place freed by a claim is topped up without a second kind-1 task.
        TaskCondition::ClearTask(120061);
        // With 120061 cleared, three tasks of kinds 1 to 3 remain. 120102, 120103, 120202 and
        // 120302 are still unused rows, but their kinds are taken, so none of them may fill the
        // free place. A count of 2 below would mean that the limit failed.
        TaskCondition::CreatTaskDirect(1);
        EXPECT_EQ(KindCount(1), 1);
        EXPECT_EQ(KindCount(2), 1);
        EXPECT_EQ(KindCount(3), 1);
    }
}

TEST_F(TaskConditionTest, DrawingABossTaskMakesItTheListener) {
    Table({{120301, {3, 2004}}});
    TaskCondition::OnGameMarketTaskClassify();
    // The listener is the id of the task, not the boss id 2004 from its conditions; 0 means that
    // no task listens.
    EXPECT_EQ(TaskCondition::TASK_BOSSAI_KILL, 120301);
    // An active kind-3 task restored from the save is found by the checker.
    TaskCondition::TASK_BOSSAI_KILL = 0;
    TaskCondition::BossAITaskChecker();
    EXPECT_EQ(TaskCondition::TASK_BOSSAI_KILL, 120301);
}

TEST_F(TaskConditionTest, ProgressRaisesTheEventOnEveryReportWhileDone) {
    Table({{120061, {4, 3}}, {120062, {5, 1}}});
    TaskCondition::AddTaskStepValue(120062, 1);  // not active
    EXPECT_FALSE(TaskCondition::ContainsTask(120062));
    EXPECT_EQ(events, 0);

    // Puts the task in the active set with progress 0. Without this step the reports below would
    // be ignored, as the one for 120062 was.
    TaskCondition::SetTaskVal(120061, 0);
    TaskCondition::AddTaskStepValue(120061, 2);
    EXPECT_EQ(events, 0);
    // Progress goes 0, 2, 3, 4, 5 against a target of 3. The report that reaches 3 and the two
    // after it each raise the event, which gives 3 events, and progress is not held at the target.
    TaskCondition::AddTaskStepValue(120061, 1);
    TaskCondition::AddTaskStepValue(120061, 1);
    TaskCondition::AddTaskStepValue(120061, 1);
    EXPECT_EQ(TaskCondition::GetTaskVal(120061), 5);
    EXPECT_EQ(events, 3);
    // The three events came from one task, so the checker gives 1 and not 3.
    EXPECT_EQ(TaskCondition::TaskCompletionChecker(), 1);
    EXPECT_TRUE(TaskCondition::TaskLevelCompletionChecker());

    // An active id without a row keeps its progress and raises nothing.
    TaskCondition::SetTaskVal(999, 0);
    TaskCondition::AddTaskStepValue(999, 4);
    EXPECT_EQ(TaskCondition::GetTaskVal(999), 4);
    EXPECT_EQ(events, 3);
}

TEST_F(TaskConditionTest, BossKills) {
    Table({{120301, {3, 2005}}});
    TaskCondition::AddTaskBossKill(2005);  // nobody listens
    EXPECT_EQ(events, 0);
    EXPECT_EQ(TaskCondition::mTaskDic.Count(), 0);

    TaskCondition::OnGameMarketTaskClassify();
    ASSERT_EQ(TaskCondition::TASK_BOSSAI_KILL, 120301);
    TaskCondition::AddTaskBossKill(2001);  // another boss
    EXPECT_EQ(TaskCondition::GetTaskVal(120301), 0);
    EXPECT_EQ(events, 0);
    // A matching kill sets progress to 1 rather than adding to it: two kills leave 1, yet both
    // raise the event.
    TaskCondition::AddTaskBossKill(2005);
    TaskCondition::AddTaskBossKill(2005);
    EXPECT_EQ(TaskCondition::GetTaskVal(120301), 1);
    EXPECT_EQ(events, 2);
    // Progress 1 is enough here. For kind 3 the second value, 2005, names the boss and is not a
    // target to be reached.
    EXPECT_TRUE(TaskCondition::GetIsDone(Cond(120301), 120301));
    EXPECT_TRUE(TaskCondition::TaskLevelCompletionChecker());
}

TEST_F(TaskConditionTest, ClaimsRecordOneTimeTasksOnce) {
    Table({{120061, {4, 3}}, {120301, {3, 2000}}, {120401, {4, 5}}});
    TaskCondition::OnGameMarketTaskClassify();
    // 120061 and 120401 are both of kind 4, but the claim of 120061 leaves no record while that of
    // 120401 does. The kind alone therefore does not decide whether a task can be done once or
    // again.
    TaskCondition::CommitTaskDone(120061);
    EXPECT_TRUE(TaskCondition::mTaskDoneList.empty());

    TaskCondition::CommitTaskDone(120301);
    // The repeated claim must not add a second entry. The first one already took the task out of
    // mTaskBossKill and set the listener back to 0.
    TaskCondition::CommitTaskDone(120301);
    EXPECT_EQ(TaskCondition::mTaskDoneList, (std::vector<std::int32_t>{120301}));
    EXPECT_TRUE(TaskCondition::mTaskBossKill.empty());
    EXPECT_EQ(TaskCondition::TASK_BOSSAI_KILL, 0);
    EXPECT_TRUE(TaskCondition::ContainsTask(120301));  // the caller clears it
    EXPECT_TRUE(TaskCondition::GetTaskIsAreadyDone(120301));

    // A claimed daily-list task stays a candidate until the next classification.
    TaskCondition::CommitTaskDone(120401);
    EXPECT_EQ(TaskCondition::mTaskDaily, (std::vector<std::int32_t>{120061, 120401}));
    // Committing leaves the task active, so it is cleared by hand. Otherwise the last check would
    // find it still active, whatever the classification did.
    TaskCondition::ClearTask(120401);
    TaskCondition::OnGameMarketTaskClassify();
    EXPECT_EQ(TaskCondition::mTaskDaily, (std::vector<std::int32_t>{120061}));
    EXPECT_FALSE(TaskCondition::ContainsTask(120401));
}

TEST_F(TaskConditionTest, DisplayTexts) {
    // Ids 1 to 6 equal their kind, which makes the cases easy to match to rows. Row 7 has kind 0
    // and shows the fallback: a default sprite, nothing put in the placeholder, an empty state and
    // 0 percent.
    Table({{1, {1, 5}}, {2, {2, 2}}, {3, {3, 2008}}, {4, {4, 5}}, {5, {5, 1}}, {6, {6, 2}}, {7, {0, 9}}});
    auto& bosses = mb_data_monster_list::GetView();
    bosses.Reset(1);
    auto boss = std::make_unique<mb_data_monster_list>();
    boss->id = 2008;
    boss->name = "spider";
    bosses.Add(std::move(boss));

    // Progress 7 lies above most targets on purpose. The state text stops at the target while the
    // percent does not: for {4, 5} they are "5/5" and 7 / 5 = 1.4. Kind 3 has no target, so its
    // percent is the progress itself, 7.
    struct Case {
        std::int32_t id;
        const char* sprite;
        const char* description;
        const char* state;  // at progress 7
        float percent;      // at progress 7
    };
    // Without a farm the placed boxes and machines count 0.
    const Case cases[] = {
        {1, "PACKBOX", "get 5", "0/5", 0.0f},     {2, "JUICER", "get 2", "0/2", 0.0f},
        {3, "SPIDER", "get spider", "", 7.0f},    {4, "FRUITS", "get 5", "5/5", 1.4f},
        {5, "ad-1", "get 1", "1/1", 7.0f},        {6, "ad-2", "get 2", "2/2", 3.5f},
        {7, "BBL-0", "get ", "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(TaskCondition::GetSprite(Cond(c.id)), c.sprite);
        EXPECT_EQ(TaskCondition::GetConditions("get {0}", Cond(c.id)), c.description);
        EXPECT_EQ(TaskCondition::GetTaskState(7, Cond(c.id)), c.state);
        EXPECT_FLOAT_EQ(TaskCondition::GetTaskPercent(7, Cond(c.id)), c.percent);
    }
    const std::vector<std::int32_t> unknownBoss{3, 2003};
    // Boss 2003 has no row in the monster table, which makes the whole description empty. That
    // differs from kind 0 above, where the text around the placeholder stays.
    EXPECT_EQ(TaskCondition::GetConditions("get {0}", unknownBoss), "");
    EXPECT_EQ(TaskCondition::GetConditions("bad {", Cond(4)), "bad {");  // format error: the format
    EXPECT_EQ(TaskCondition::BossSprites[3], "BIRD");
}

TEST_F(TaskConditionTest, TheActiveTaskText) {
    // No table is filled here: saving and loading work on the ids alone and need no rows.
    TaskCondition::SetTaskVal(120061, 3);
    TaskCondition::SetTaskVal(120062, 0);
    EXPECT_EQ(TaskCondition::GameTaskSaveToJson(), R"({"keys":[120061,120062],"values":[3,0]})");

    // The empty text keeps the tasks in memory.
    TaskCondition::GameTaskFromJson("");
    EXPECT_EQ(TaskCondition::mTaskDic.Count(), 2);

    // Pairs up to the shorter array, in array order, after the tasks are cleared.
    TaskCondition::GameTaskFromJson(R"({"keys":[120401,120101,120201],"values":[4]})");
    EXPECT_EQ(ActiveIds(), (std::vector<std::int32_t>{120401}));
    EXPECT_EQ(TaskCondition::GetTaskVal(120401), 4);

    // The keys come back as 2, 1, so the order of the text survives and is not turned into id
    // order.
    TaskCondition::GameTaskFromJson(R"({"keys":[2,1],"values":[5,6]})");
    EXPECT_EQ(TaskCondition::GameTaskSaveToJson(), R"({"keys":[2,1],"values":[5,6]})");
    // An object without the two arrays counts as a valid text with no tasks and clears the set,
    // while the empty text above left it alone.
    TaskCondition::GameTaskFromJson("{}");
    EXPECT_EQ(TaskCondition::mTaskDic.Count(), 0);
    EXPECT_EQ(TaskCondition::GameTaskSaveToJson(), "");
}

TEST_F(TaskConditionTest, TheDoneTaskText) {
    // Claims are recorded in the order they are made, here without any rows in the table. 120301
    // comes before 120101 in the saved text, though its id is higher.
    TaskCondition::CommitTaskDone(120301);
    TaskCondition::CommitTaskDone(120101);
    EXPECT_EQ(TaskCondition::GameTaskDoneSaveToJson(), R"({"target":[120301,120101]})");
    TaskCondition::GameTaskDoneFromJson("");
    EXPECT_EQ(TaskCondition::mTaskDoneList.size(), 2u);
    // Loading replaces the list: the two claims are gone and only 7, 8 and 9 remain.
    TaskCondition::GameTaskDoneFromJson(R"({"target":[7,8,9]})");
    EXPECT_EQ(TaskCondition::mTaskDoneList, (std::vector<std::int32_t>{7, 8, 9}));
}

TEST_F(TaskConditionTest, ABrokenTextThrowsAndChangesNothing) {
    TaskCondition::SetTaskVal(120061, 3);
    TaskCondition::CommitTaskDone(120301);
    EXPECT_ANY_THROW(TaskCondition::GameTaskFromJson("{\"keys\":[1"));
    // The text is well-formed and its first key is good; only the second has the wrong type.
    // Nothing may be stored before all values are read, or key 1 would be left behind.
    EXPECT_ANY_THROW(TaskCondition::GameTaskFromJson(R"({"keys":[1,"x"],"values":[1,2]})"));
    EXPECT_ANY_THROW(TaskCondition::GameTaskDoneFromJson(R"({"target":[1,null]})"));
    EXPECT_EQ(TaskCondition::GameTaskSaveToJson(), R"({"keys":[120061],"values":[3]})");
    EXPECT_EQ(TaskCondition::GameTaskDoneSaveToJson(), R"({"target":[120301]})");
}

TEST_F(TaskConditionTest, ShortRowsAndUnknownBossesAreDataErrorsNamingTheRow) {
    Table({{120061, {4, 3}}, {120099, {4}}, {120301, {3, 2009}}});
    // Turns the outcome of a call into text. When nothing is thrown it returns "no error", which
    // holds none of the searched words, so the check fails. An exception that is not a
    // runtime_error passes through and fails the test.
    auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_NE(message([] { TaskCondition::OnGameMarketTaskClassify(); }).find("task_list row 120099"),
              std::string::npos);
    // The row has to be active first, since a report for an inactive id is ignored before its
    // conditions matter.
    TaskCondition::SetTaskVal(120099, 0);
    EXPECT_NE(message([] { TaskCondition::AddTaskStepValue(120099, 1); }).find("task_list row 120099"),
              std::string::npos);
    EXPECT_NE(message([] { TaskCondition::GetSprite(Cond(120099)); }).find("task_list row 120099"),
              std::string::npos);
    const std::string boss = message([] { TaskCondition::GetSprite(Cond(120301)); });
    EXPECT_NE(boss.find("task_list row 120301"), std::string::npos) << boss;
    EXPECT_NE(boss.find("2009"), std::string::npos) << boss;
    const std::vector<std::int32_t> empty;
    // This vector belongs to no table row, so the message cannot give a row id and speaks of the
    // conditions in general.
    EXPECT_NE(message([&] { TaskCondition::GetTaskPercent(0, empty); }).find("task conditions"), std::string::npos);
}

}  // namespace
