// The board's report to the daily tasks: one hook, installed by the task engine, that
// completes a running boss-kill task of a creature type. Until one is installed a report
// does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

class TaskReport {
public:
    using BossKillHook = std::function<void(std::int32_t type)>;

    TaskReport() = delete;

    // The creature of `type` was killed.
    static void AddTaskBossKill(std::int32_t type);
    // Installs the hook (empty: none).
    static void SetBossKillHook(BossKillHook hook);

private:
    static BossKillHook& Hook();
};
