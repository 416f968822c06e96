// The colour searches of a landing over a 10 x 150 board of bubble widgets with a group of
// 100 bubbles of one colour (the other cells of four other colours), against a plain
// breadth-first flood over a byte grid of colours with the same neighbour rule, in the
// same run. BM_MatchFind_Ratio runs both in every iteration and reports "flood_ratio"
// (IsMatchable + GetWaveMatchBubble over the plain flood) and the group sizes both found.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "AlternateRuns.h"
#include "PuzzleBenchBoard.h"

namespace {

// Times the game's own match search against a minimal flood fill on identical data. GroupBoard
// fills the widget board and a flat colour array together, so both searches start from the same
// cell and should find the same group. The benchmark records both group sizes once, then times the
// two searches alternately and divides their times.
constexpr std::int32_t kRows = 150;
constexpr std::int32_t kGroupRow = 60;
constexpr std::int32_t kGroupSize = 100;

class GroupBoard {
public:
    GroupBoard() : mBench(kRows), mBoard(mBench.board), mPuzzle(mBench.puzzle) {
        const Coordinate& geometry = BubblesFooter::coordinate;
        mWidth = mBench.width;
        // Cells that a row narrower than the full width leaves out keep 0xff, which matches no
        // colour in use.
        mColors.assign(mBench.Cells(), 0xff);
        std::int32_t group = 0;
        for (std::int32_t y = 0; y < kRows; ++y)
            for (std::int32_t x = 0; x < geometry.RowWidth(y); ++x) {
                // Members are taken row by row from kGroupRow until 100 are placed, so the group
                // is one solid block.
                const bool member = y >= kGroupRow && group < kGroupSize;
                if (member) ++group;
                // Other cells get 1 to 4, never the group's 0, so the flood stops at the block's
                // edge; (3, 2) gets 1 + 5 % 4 = 2.
                const std::int32_t c = member ? 0 : 1 + (x + y) % 4;
                mBoard->Set(BlockPoint(x, y), mBench.MakeWidget(x, y, c));
                mColors[Index(x, y)] = static_cast<std::uint8_t>(c);
            }
        // The five group rows above hold at most 50 of the 100 members, so this cell lies inside
        // the group.
        mStart = BlockPoint(4, kGroupRow + 5);
        mStartWidget = mBoard->Get(mStart);
        mNeighbors = mBench.NeighborTable();
        mMark.assign(mColors.size(), 0);
        mQueue.reserve(mColors.size());
    }

    std::int32_t Searches() {
        // -1 can't equal kGroupSize, so an unmatchable start fails the timed check.
        if (!mPuzzle->IsMatchable(mStartWidget)) return -1;
        std::int32_t found = 0;
        for (const auto& level : mPuzzle->GetWaveMatchBubble(mStartWidget, 0, true))
            found += static_cast<std::int32_t>(level.size());
        return found;
    }

    std::int32_t Plain() {
        // A new epoch makes all earlier marks stale without clearing mMark; marks start at 0 and
        // the first run uses 1.
        ++mEpoch;
        mQueue.clear();
        const std::int32_t start = static_cast<std::int32_t>(Index(mStart.x, mStart.y));
        const std::uint8_t colour = mColors[static_cast<std::size_t>(start)];
        mMark[static_cast<std::size_t>(start)] = mEpoch;
        mQueue.push_back(start);
        // The queue grows while it is walked, hence the index; nothing is removed, so its final
        // size is the group size.
        for (std::size_t i = 0; i < mQueue.size(); ++i) {
            const std::size_t c = static_cast<std::size_t>(mQueue[i]);
            for (std::size_t k = 0; k < 6; ++k) {
                const std::int32_t n = mNeighbors[c * 6 + k];
                if (n < 0) continue;
                const std::size_t u = static_cast<std::size_t>(n);
                if (mColors[u] != colour || mMark[u] == mEpoch) continue;
                // Marking before queuing keeps a cell with several matching neighbours from being
                // counted twice.
                mMark[u] = mEpoch;
                mQueue.push_back(n);
            }
        }
        return static_cast<std::int32_t>(mQueue.size());
    }

private:
    std::size_t Index(std::int32_t x, std::int32_t y) const { return mBench.Index(x, y); }

    // Must stay declared before mBoard and mPuzzle, whose initialisers read it.
    PuzzleBenchBoard mBench;
    CrossBoard* mBoard = nullptr;
    BubblePuzzle* mPuzzle = nullptr;
    std::int32_t mWidth = 0;
    BlockPoint mStart{0, 0};
    BubbleWidget* mStartWidget = nullptr;
    std::vector<std::uint8_t> mColors;
    std::vector<std::int32_t> mNeighbors, mQueue;
    std::vector<std::uint32_t> mMark;
    std::uint32_t mEpoch = 0;
};

void BM_MatchFind_Ratio(benchmark::State& state) {
    GroupBoard board;
    state.counters["group_searches"] = board.Searches();
    state.counters["group_plain"] = board.Plain();
    const std::vector<double> seconds =
        benchsupport::Alternate(state, {[&] { return board.Searches() == kGroupSize; },
                                        [&] { return board.Plain() == kGroupSize; }});
    // Index 0 is the game's search and 1 the flood, so above 1 means the game's search is slower.
    state.counters["flood_ratio"] = seconds[1] > 0 ? seconds[0] / seconds[1] : 0;
    state.counters["searches_us"] = benchsupport::PerOperationNs(state, seconds[0], 1) / 1000;
}
BENCHMARK(BM_MatchFind_Ratio)->Unit(benchmark::kMicrosecond);

}  // namespace
