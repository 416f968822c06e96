#include "board/TaskReport.h"

#include <utility>

TaskReport::BossKillHook& TaskReport::Hook() {
    static BossKillHook hook;
    return hook;
}

void TaskReport::AddTaskBossKill(std::int32_t type) {
    if (const BossKillHook& hook = Hook()) hook(type);
}

void TaskReport::SetBossKillHook(BossKillHook hook) { Hook() = std::move(hook); }
