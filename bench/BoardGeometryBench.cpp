// Board geometry over every cell of a 10 x 150 board (1425 cells, rows alternating 10 and
// 9 cells), against baselines of the same amount of plain work in the same run:
//  - neighbour look-ups (the six neighbours into a pooled list, as the board's queries do
//    it, and the ring of two around each cell) against six plain array reads per cell from
//    a precomputed neighbour table;
//  - cell-to-position and position-to-cell conversions against two float multiply-adds
//    per cell.
// The "per_cell" counter is the time of one cell, so the ratio of a family to its baseline
// reads directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "board/BlockPoint.h"
#include "board/BubblesFooter.h"
#include "board/Coordinate.h"
#include "engine/Math.h"
#include "foundation/SharedList.h"

namespace {

constexpr std::int32_t kRows = 150;

const std::vector<BlockPoint>& Cells() {
    static const std::vector<BlockPoint> cells = [] {
        std::vector<BlockPoint> out;
        const Coordinate& geometry = BubblesFooter::coordinate;
        for (std::int32_t y = 0; y < kRows; ++y)
            for (std::int32_t x = 0; x < geometry.RowWidth(y); ++x) out.push_back({x, y});
        return out;
    }();
    return cells;
}

void SetPerCell(benchmark::State& state) {
    state.counters["per_cell"] =
        benchmark::Counter(static_cast<double>(state.iterations() * static_cast<std::int64_t>(Cells().size())),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- Neighbours ------------------------------------------------------------------------

void BM_Baseline_SixArrayReads(benchmark::State& state) {
    // The six neighbours of every cell, precomputed into a flat table (missing ones as -1).
    std::vector<std::int64_t> table;
    {
        SharedList<BlockPoint>* list = SharedList<BlockPoint>::GetList();
        for (const BlockPoint& cell : Cells()) {
            list->Clear();
            BubblesFooter::GetNeighborPoints(cell, *list);
            for (std::int32_t i = 0; i < 6; ++i) table.push_back(i < list->Count() ? (*list)[i].ToInt64() : -1);
        }
        SharedList<BlockPoint>::PutList(list);
    }
    const std::size_t cells = Cells().size();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::size_t c = 0; c < cells; ++c) {
            const std::int64_t* row = table.data() + c * 6;
            for (int i = 0; i < 6; ++i) sum += row[i];
        }
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    SetPerCell(state);
}

void BM_GetNeighborPoints(benchmark::State& state) {
    SharedList<BlockPoint>* list = SharedList<BlockPoint>::GetList();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const BlockPoint& cell : Cells()) {
            list->Clear();
            BubblesFooter::GetNeighborPoints(cell, *list);
            for (std::int32_t i = 0; i < list->Count(); ++i) sum += (*list)[i].ToInt64();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    SharedList<BlockPoint>::PutList(list);
    SetPerCell(state);
}

void BM_GetNeighbor2Points(benchmark::State& state) {
    SharedList<BlockPoint>* list = SharedList<BlockPoint>::GetList();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const BlockPoint& cell : Cells()) {
            BubblesFooter::GetNeighbor2Points(*list, cell, 2);
            sum += list->Count();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    SharedList<BlockPoint>::PutList(list);
    SetPerCell(state);
}

// ---- Conversions -----------------------------------------------------------------------

void BM_Baseline_TwoMultiplyAdds(benchmark::State& state) {
    float a = 60.0f, b = -270.0f, c = -51.96f;
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    for (auto _ : state) {
        float sum = 0;
        for (const BlockPoint& cell : Cells()) {
            const float px = static_cast<float>(cell.x) * a + b;
            const float py = static_cast<float>(cell.y) * c + sum;
            sum = px + py;
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerCell(state);
}

void BM_PuzzleToWorld(benchmark::State& state) {
    const Coordinate& geometry = BubblesFooter::coordinate;
    for (auto _ : state) {
        float sum = 0;
        for (const BlockPoint& cell : Cells()) {
            const engine::Vector3 p = geometry.PuzzleToWorld(cell, true);
            sum += p.x + p.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPerCell(state);
}

void BM_WorldToPuzzle(benchmark::State& state) {
    const Coordinate& geometry = BubblesFooter::coordinate;
    std::vector<engine::Vector3> positions;
    for (const BlockPoint& cell : Cells()) positions.push_back(geometry.PuzzleToWorld(cell, true));
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const engine::Vector3& p : positions) sum += geometry.WorldToPuzzle(p, true).ToInt64();
        benchmark::DoNotOptimize(sum);
    }
    SetPerCell(state);
}

}  // namespace

BENCHMARK(BM_Baseline_SixArrayReads);
BENCHMARK(BM_GetNeighborPoints);
BENCHMARK(BM_GetNeighbor2Points);
BENCHMARK(BM_Baseline_TwoMultiplyAdds);
BENCHMARK(BM_PuzzleToWorld);
BENCHMARK(BM_WorldToPuzzle);
