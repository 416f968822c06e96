/*
 * Takes a step value for a task and changes nothing.
 */
#include "meta/tasks/TaskCondition.h"

void TaskCondition::AddTaskStepValue(std::int32_t /*id*/, std::int32_t /*value*/) {}
