// The daily-task engine. Only the progress report stands here yet (the farm and the board
// reach it through TaskReport); its tasks, progress and done list are filled with the task engine.
//
// Main thread only.
#pragma once

#include <cstdint>

class TaskCondition {
public:
    // Adds `value` to the progress of the task `id`; filled with the task engine.
    static void AddTaskStepValue(std::int32_t id, std::int32_t value);
};
