// The reports of the board and the farm to the daily tasks: hooks installed by the task
// engine, one completing a running boss-kill task of a creature type and one adding
// progress to a task. Until one is installed a report does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

class TaskReport {
public:
    using BossKillHook = std::function<void(std::int32_t type)>;
    using StepValueHook = std::function<void(std::int32_t id, std::int32_t value)>;

    // The fruit-basket task: one step per fruit box collected on the board.
    static constexpr std::int32_t TASK_FRUIT_BASKET = 120061;
    // Task kinds the farm's waves report.
    static constexpr std::int32_t TASK_CARS_WAVE = 120062;
    static constexpr std::int32_t TASK_CHILD_WAVE = 120063;

    TaskReport() = delete;

    // The creature of `type` was killed.
    static void AddTaskBossKill(std::int32_t type);
    // Installs the hook (empty: none).
    static void SetBossKillHook(BossKillHook hook);

    // Adds `value` to the progress of the task `id`.
    static void AddTaskStepValue(std::int32_t id, std::int32_t value);
    // Installs the hook (empty: none).
    static void SetStepValueHook(StepValueHook hook);

private:
    static BossKillHook& Hook();
    static StepValueHook& StepHook();
};
