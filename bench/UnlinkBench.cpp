// The controller's SetUnlinkBubbles on a full 10 x 150 board after a match that took the
// whole of row 75 away, so the 74 rows below it (740 bubbles) are cut loose: the board's
// GetUnLinkBubble, the sorting into the match step's drop map and the emptying of the
// cells. Against it, in the same run, a plain breadth-first search over a byte grid with
// the same anchors (row 0) and neighbours that lists the loose cells and empties them.
// Each iteration first puts the board back (not timed). BM_Unlink_Ratio reports
// "unlink_ratio" (controller / plain) and "dropped" (the bubbles the controller sorted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "PuzzleBenchBoard.h"
#include "board/BubbleState.h"

namespace {

constexpr std::int32_t kRows = 150;
constexpr std::int32_t kCutRow = 75;

class CutBoard {
public:
    CutBoard() : mBench(kRows), mBoard(mBench.board), mPuzzle(mBench.puzzle) {
        const Coordinate& geometry = BubblesFooter::coordinate;
        mWidth = mBench.width;
        mCells = mBench.Cells();
        mFull.assign(mCells, 0);
        for (std::int32_t y = 0; y < kRows; ++y)
            for (std::int32_t x = 0; x < geometry.RowWidth(y); ++x) {
                if (y == kCutRow) continue;
                mWidgets.push_back(mBench.MakeWidget(x, y, (x * 7 + y * 3) % 5));
                mFull[mBench.Index(x, y)] = 1;
            }
        mNeighbors = mBench.NeighborTable();
        mGrid = mFull;
        mMark.assign(mCells, 0);
        mQueue.reserve(mCells);
        mLoose.reserve(mCells);
        Restore();
    }

    // The board as the match left it: every widget on its cell in play state Stay.
    void Restore() {
        MatchPump& pump = *mPuzzle->mMatchPump;
        pump.mDropBubbles.clear();
        pump.mWingBubbles.clear();
        pump.mItemPlusBubbles.clear();
        for (BubbleWidget* w : mWidgets) {
            w->mBubbleState = BubbleState::Stay;
            mBoard->Set(BlockPoint(w->mBubbleInfo->x, w->mBubbleInfo->y), w);
        }
        mPuzzle->mShooterState = ShooterState::Move;
        mGrid = mFull;
    }

    std::int32_t Controller() {
        mPuzzle->SetUnlinkBubbles();
        return static_cast<std::int32_t>(mPuzzle->mMatchPump->mDropBubbles.size());
    }

    std::int32_t Plain() {
        ++mEpoch;
        mQueue.clear();
        for (std::int32_t x = 0; x < mWidth; ++x)
            if (mGrid[static_cast<std::size_t>(x)]) {
                mMark[static_cast<std::size_t>(x)] = mEpoch;
                mQueue.push_back(x);
            }
        for (std::size_t i = 0; i < mQueue.size(); ++i) {
            const std::size_t c = static_cast<std::size_t>(mQueue[i]);
            for (std::int32_t k = 0; k < 6; ++k) {
                const std::int32_t n = mNeighbors[c * 6 + static_cast<std::size_t>(k)];
                if (n >= 0 && mGrid[static_cast<std::size_t>(n)] && mMark[static_cast<std::size_t>(n)] != mEpoch) {
                    mMark[static_cast<std::size_t>(n)] = mEpoch;
                    mQueue.push_back(n);
                }
            }
        }
        mLoose.clear();
        for (std::size_t c = 0; c < mCells; ++c)
            if (mGrid[c] && mMark[c] != mEpoch) {
                mLoose.push_back(static_cast<std::int32_t>(c));
                mGrid[c] = 0;
            }
        return static_cast<std::int32_t>(mLoose.size());
    }

private:
    PuzzleBenchBoard mBench;
    CrossBoard* mBoard = nullptr;
    BubblePuzzle* mPuzzle = nullptr;
    std::vector<BubbleWidget*> mWidgets;
    std::int32_t mWidth = 0;
    std::size_t mCells = 0;
    std::vector<std::uint8_t> mFull, mGrid;
    std::vector<std::int32_t> mNeighbors, mQueue, mLoose;
    std::vector<std::uint32_t> mMark;
    std::uint32_t mEpoch = 0;
};

template <class F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Unlink_Ratio(benchmark::State& state) {
    CutBoard board;
    double controller = 0, plain = 0;
    std::int32_t dropped = 0, loose = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.Restore();
        state.ResumeTiming();
        controller += Seconds([&] { return dropped = board.Controller(); });
        plain += Seconds([&] { return loose = board.Plain(); });
    }
    if (dropped != loose) state.SkipWithError("the controller and the plain search disagree");
    state.counters["dropped"] = dropped;
    state.counters["unlink_ratio"] = plain > 0 ? controller / plain : 0;
    state.counters["unlink_us"] = controller / static_cast<double>(state.iterations()) * 1e6;
    state.counters["plain_us"] = plain / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_Unlink_Ratio)->Unit(benchmark::kMicrosecond);

}  // namespace
