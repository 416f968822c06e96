// The daily-task engine: at most four active tasks with their progress, the list of claimed
// one-time tasks, and four candidate lists (kind 1, kind 2, kind 3, every other kind) from
// which new active tasks are drawn. The tasks are rows of the master table task_list: element
// 0 of a row's Conditions is the kind, element 1 the target (a count, or for kind 3 the boss
// id 2000 to 2008).
//
// Progress arrives from the farm's waves (120062, 120063), the board's fruit-box bubble
// (120061) and the bosses; a report that leaves a task done raises the UI event
// "TASKPOPUP_IS_COMPLETION". The farm save keeps the engine's state as two compact JSON
// texts: {"keys":[ids],"values":[progress]} and {"target":[done ids]}, each the empty text
// when there is nothing to keep.
//
// A row with fewer than two conditions, or a kind-3 target outside 2000 to 2008 when its
// sprite is asked for, is a data error: the operation throws std::runtime_error naming the
// row (inside a script call the script gets it as a script error). Task ids without a row
// are skipped by every walk and keep their progress.
//
// One process-wide engine: static members only. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/TaskReport.h"

class TaskCondition {
public:
    enum class TypeConditions : std::uint8_t {
        none = 0,
        packbox_count = 1,
        juicer_count = 2,
        monster_kill = 3,
        fruit_basket_count = 4,
        cars_wave_count = 5,
        child_wave_count = 6,
    };

    // The active tasks: task id to progress, iterated in the order the ids were added.
    class TaskDic {
    public:
        using key_type = std::int32_t;
        using mapped_type = std::int32_t;

        TaskDic();
        std::int32_t Count() const { return static_cast<std::int32_t>(mEntries.size()); }
        bool ContainsKey(std::int32_t id) const;
        // The progress, or none when the id is not active.
        const std::int32_t* Find(std::int32_t id) const;
        // Sets the progress; a new id goes to the end.
        void Set(std::int32_t id, std::int32_t value);
        bool Remove(std::int32_t id);
        void Clear() { mEntries.clear(); }
        const std::vector<std::pair<std::int32_t, std::int32_t>>& Entries() const { return mEntries; }
        auto begin() const { return mEntries.begin(); }
        auto end() const { return mEntries.end(); }

    private:
        std::vector<std::pair<std::int32_t, std::int32_t>> mEntries;
    };

    static constexpr std::int32_t COUNT = 4;
    // The repeatable tasks, as the board and the farm report them.
    static constexpr std::int32_t TASK_FRUIT_BASKET = TaskReport::TASK_FRUIT_BASKET;
    static constexpr std::int32_t TASK_CARS_WAVE = TaskReport::TASK_CARS_WAVE;
    static constexpr std::int32_t TASK_CHILD_WAVE = TaskReport::TASK_CHILD_WAVE;
    static constexpr std::int32_t kBossFirst = 2000;
    // Sprite names of the nine bosses by boss id - 2000.
    static constexpr std::array<std::string_view, 9> BossSprites = {"CAT",  "DOG",     "WORM",  "BIRD",  "TREE",
                                                                     "OWL", "FIREFLY", "SNAKE", "SPIDER"};

    static TaskDic mTaskDic;
    static std::vector<std::int32_t> mTaskDoneList;
    static std::vector<std::int32_t> mTaskPackbox;
    static std::vector<std::int32_t> mTaskJuicer;
    static std::vector<std::int32_t> mTaskBossKill;
    static std::vector<std::int32_t> mTaskDaily;
    // The active kind-3 task that boss kills are compared with; 0 when none.
    static std::int32_t TASK_BOSSAI_KILL;

    TaskCondition() = delete;

    // Back to the state of static set-up: no tasks, no done list, no candidates.
    static void Reset();

    // Rebuilds the candidate lists from the table and tops the active tasks up to four.
    static void OnGameMarketTaskClassify();
    // Draws up to `count` new active tasks: at most one each of kinds 1, 2 and 3 (the first
    // candidate of each), the other candidates together, uniformly through the engine's
    // random generator.
    static void CreatTaskDirect(std::int32_t count);
    // The first active kind-3 task becomes TASK_BOSSAI_KILL; unchanged when there is none.
    static void BossAITaskChecker();

    // Adds progress to an active task; raises "TASKPOPUP_IS_COMPLETION" whenever the task is
    // done afterwards. Nothing for an id that is not active.
    static void AddTaskStepValue(std::int32_t id, std::int32_t value);
    // A boss died: the listening kind-3 task whose target it is gets progress 1 and the
    // event is raised. Nothing without a listener or for another boss.
    static void AddTaskBossKill(std::int32_t type);

    static void SetTaskVal(std::int32_t id, std::int32_t value);
    static std::int32_t GetTaskVal(std::int32_t id);
    static bool ContainsTask(std::int32_t id);
    static void ClearTask(std::int32_t id);

    // The done test of an active task (false when `id` is not active). Kinds 1 and 2 look
    // at the farm's placed fruit boxes and juice machines, not at the progress.
    static bool GetIsDone(std::span<const std::int32_t> conditions, std::int32_t id);
    // The number of active tasks that have a row and are done.
    static std::int32_t TaskCompletionChecker();
    // 120061 active, with a row and done; else an active done kind-3 task with a row.
    static bool TaskLevelCompletionChecker();
    // Records a claimed one-time task (the repeatable ids are never recorded) and takes it
    // out of the kind-1, 2 and 3 candidates.
    static void CommitTaskDone(std::int32_t id);
    static bool GetTaskIsAreadyDone(std::int32_t id);
    // True for the repeatable tasks 120061, 120062 and 120063.
    static bool GetIsDailyTask(std::int32_t id);

    // ---- display texts
    static std::string GetSprite(std::span<const std::int32_t> conditions);
    // `format` with the target (kind 3: the boss's name) as {0}.
    static std::string GetConditions(std::string_view format, std::span<const std::int32_t> conditions);
    // "{0}/{1}": count and target; empty for kind 3 and unknown kinds.
    static std::string GetTaskState(std::int32_t progress, std::span<const std::int32_t> conditions);
    static float GetTaskPercent(std::int32_t progress, std::span<const std::int32_t> conditions);

    // ---- the farm save's texts
    // {"keys":[…],"values":[…]} in the active tasks' order; empty without active tasks.
    static std::string GameTaskSaveToJson();
    // An empty text changes nothing; otherwise the active tasks become the pairs of "keys"
    // and "values" up to the shorter array. A text that is no JSON throws.
    static void GameTaskFromJson(std::string_view text);
    // {"target":[…]} in the done list's order; empty without done tasks.
    static std::string GameTaskDoneSaveToJson();
    // An empty text changes nothing; otherwise the done list becomes the ids of "target"
    // (none without that array). A text that is no JSON throws.
    static void GameTaskDoneFromJson(std::string_view text);
    // The pairs and the ids the two texts above would take, without taking them: what a text
    // that cannot be taken throws is thrown here too, so a reader can check a text first.
    static std::vector<std::pair<std::int32_t, std::int32_t>> ReadTaskSave(std::string_view text);
    static std::vector<std::int32_t> ReadTaskDone(std::string_view text);
};
