// Cost of the boosted routine runner: 1,000 routines, each awaiting the shared end-of-frame
// wait every frame, started through RoutineToolX::X_StartBoostRoutine, against the same
// routines started straight on the engine (the baseline). Each iteration runs both, each in
// a fresh headless run, and times their frames only. BM_BoostRoutine_Ratio reports
// "boost_ratio" (boosted / direct), the baseline's nanoseconds per routine step, and the heap
// allocations per yield of each ("boost_allocs_per_yield", "direct_allocs_per_yield").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "AllocationCount.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"

namespace {

constexpr int kRoutines = 1000;
constexpr int kFrames = 20;

struct Host : engine::Component {};

engine::Routine EveryFrame(std::uint64_t& steps) {
    for (;;) {
        ++steps;
        co_await RoutineTool::waitForEndOfFrame;
    }
}

struct Measure {
    double seconds = 0;
    std::uint64_t allocations = 0;
    std::uint64_t yields = 0;
};

// One headless run with the routines started; the frames are timed, the set-up is not.
bool RunFrames(bool boosted, Measure& m) {
    std::uint64_t steps = 0;
    {
        engine::Runtime runtime;
        Host* host = engine::SceneObject::Create("host")->AddComponent<Host>();
        for (int i = 0; i < kRoutines; ++i) {
            if (boosted)
                RoutineToolX::X_StartBoostRoutine(host, "bench", EveryFrame(steps));
            else
                host->StartRoutine(EveryFrame(steps), "bench");
        }
        runtime.RunFrame();  // the first frame sets up what the loop keeps
        const std::uint64_t before = steps;
        const std::uint64_t allocations = benchsupport::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) runtime.RunFrame();
        m.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m.allocations += benchsupport::AllocationCount() - allocations;
        m.yields += steps - before;
        if (steps - before != static_cast<std::uint64_t>(kRoutines) * kFrames) return false;
    }
    return true;
}

void BM_BoostRoutine_Ratio(benchmark::State& state) {
    if (benchsupport::AllocationCount() == 0) {
        state.SkipWithError("the allocation counter is not in use");
        return;
    }
    Measure direct, boost;
    for (auto _ : state) {
        if (!RunFrames(false, direct) || !RunFrames(true, boost)) {
            state.SkipWithError("a routine missed a frame");
            return;
        }
    }
    state.counters["boost_ratio"] = boost.seconds / direct.seconds;
    state.counters["baseline_ns"] = 1e9 * direct.seconds / static_cast<double>(direct.yields);
    state.counters["boost_allocs_per_yield"] = static_cast<double>(boost.allocations) / static_cast<double>(boost.yields);
    state.counters["direct_allocs_per_yield"] =
        static_cast<double>(direct.allocations) / static_cast<double>(direct.yields);
}
BENCHMARK(BM_BoostRoutine_Ratio)->Unit(benchmark::kMillisecond);

}  // namespace
