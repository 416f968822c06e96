// Runs benchmark cases one after the other in every iteration, so that their ratios compare
// like with like, and gives each case's total seconds.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

namespace benchsupport {

// A case returns false when it failed (the benchmark is then marked failed).
inline std::vector<double> Alternate(benchmark::State& state, std::initializer_list<std::function<bool()>> cases) {
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::duration> totals(cases.size());
    for (auto _ : state) {
        std::size_t i = 0;
        for (const auto& run : cases) {
            auto start = Clock::now();
            bool ok = run();
            totals[i++] += Clock::now() - start;
            if (!ok) state.SkipWithError("a benchmark case failed");
        }
    }
    std::vector<double> seconds;
    for (auto total : totals) seconds.push_back(std::chrono::duration<double>(total).count());
    return seconds;
}

// Nanoseconds per operation of a case that ran `operations` per iteration.
inline double PerOperationNs(const benchmark::State& state, double seconds, int operations) {
    return 1e9 * seconds / (static_cast<double>(state.iterations()) * operations);
}

}  // namespace benchsupport
