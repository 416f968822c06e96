// Short-lived work lists of 8 to 256 items: take a list, fill it, read it back, give it
// back. SharedList<int> from its pools against a std::vector<int> made and dropped per use
// (the baseline). The "per_item" counter is the cost of one item of one use, so the ratio of
// the two families at one size reads directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "foundation/SharedList.h"

namespace {

void SetPerItem(benchmark::State& state, std::int64_t items) {
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations() * items),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VectorPerUse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<int> list;
        for (int i = 0; i < n; ++i) list.push_back(i);
        std::int64_t sum = 0;
        for (int i = 0; i < static_cast<int>(list.size()); ++i) sum += list[i];
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    SetPerItem(state, n);
}

void BM_SharedListPooled(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SharedList<int>* list = SharedList<int>::GetList();
        for (int i = 0; i < n; ++i) list->Add(i);
        std::int64_t sum = 0;
        for (int i = 0; i < list->Count(); ++i) sum += list->Item(i);
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
        SharedList<int>::PutList(list);
    }
    SetPerItem(state, n);
}

}  // namespace

BENCHMARK(BM_VectorPerUse)->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(BM_SharedListPooled)->RangeMultiplier(2)->Range(8, 256);
