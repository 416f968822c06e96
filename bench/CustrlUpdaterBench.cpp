// Cost of the farm dispatcher's pass: one CustrlUpdater pass over 200 registered agent
// ticks (each owner checked, each call guarded) against a plain loop over a
// std::vector<std::function<void()>> of the same ticks (the baseline). BM_Dispatcher_PassRatio
// runs both in every iteration and reports "pass_ratio" (pass / baseline), the baseline's
// nanoseconds per tick and "allocs_per_pass", which must stay 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AllocationCount.h"
#include "AlternateRuns.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "farm/scene/CustrlUpdater.h"

namespace {

constexpr int kAgents = 200;

class BenchAgent : public engine::Component {
public:
    std::int64_t ticks = 0;
    void Tick() { ++ticks; }
};

void BM_Dispatcher_PassRatio(benchmark::State& state) {
    engine::Runtime runtime;
    CustrlUpdater::Init();
    CustrlUpdater& updater = *CustrlUpdater::mInstance();
    std::vector<std::function<void()>> plain;
    std::vector<BenchAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        auto* agent = engine::SceneObject::Create("agent")->AddComponent<BenchAgent>();
        agents.push_back(agent);
        CustrlUpdater::AddUpdate(TickFunc::Of<&BenchAgent::Tick>(agent), false);
        plain.emplace_back([agent] { agent->Tick(); });
    }
    std::uint64_t passes = 0, allocations = 0;
    auto t = benchsupport::Alternate(state, {[&] {
                                                 for (auto& f : plain) f();
                                                 benchmark::ClobberMemory();
                                                 return true;
                                             },
                                             [&] {
                                                 const std::uint64_t before = benchsupport::AllocationCount();
                                                 CustrlUpdater::Pass(updater.OnUpdate);
                                                 benchmark::ClobberMemory();
                                                 allocations += benchsupport::AllocationCount() - before;
                                                 ++passes;
                                                 return updater.OnUpdate.size() == static_cast<std::size_t>(kAgents);
                                             }});
    state.counters["pass_ratio"] = t[1] / t[0];
    state.counters["baseline_ns"] = benchsupport::PerOperationNs(state, t[0], kAgents);
    state.counters["allocs_per_pass"] = passes ? static_cast<double>(allocations) / static_cast<double>(passes) : 0;
    if (allocations) state.SkipWithError("the dispatcher's pass allocated");
    if (agents.front()->ticks != agents.back()->ticks) state.SkipWithError("an agent missed its tick");
}
BENCHMARK(BM_Dispatcher_PassRatio);

}  // namespace
