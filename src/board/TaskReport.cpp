/*
 * Forwards task reports to two replaceable callbacks, each kept in a function-local static.
 */
#include "board/TaskReport.h"

#include <utility>

// Built on first use, so a hook can be installed even during static initialisation; it starts
// empty and tests false.
TaskReport::BossKillHook& TaskReport::Hook() {
    static BossKillHook hook;
    return hook;
}

TaskReport::StepValueHook& TaskReport::StepHook() {
    static StepValueHook hook;
    return hook;
}

void TaskReport::AddTaskBossKill(std::int32_t type) {
    if (const BossKillHook& hook = Hook()) hook(type);
}

void TaskReport::SetBossKillHook(BossKillHook hook) { Hook() = std::move(hook); }

void TaskReport::AddTaskStepValue(std::int32_t id, std::int32_t value) {
    if (const StepValueHook& hook = StepHook()) hook(id, value);
}

void TaskReport::SetStepValueHook(StepValueHook hook) { StepHook() = std::move(hook); }
