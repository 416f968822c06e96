// The board's two hot queries over a full 10 x 150 board of bubble widgets, against the
// plain equivalent in the same run:
//  - IsCollidingBubble for each of the 39 segments of a 40-dot aim, against the same
//    seven-candidate test (the midpoint's cell and its neighbours, point-to-segment
//    distance, play state and type) over plain arrays of positions, states and types;
//  - GetUnLinkBubble, against a plain flood fill from row 0 over an integer grid.
// BM_BoardQuery_Ratios runs both members of each pair in every iteration and reports
// "collide_ratio" and "unlink_ratio" (board / plain).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "foundation/SharedList.h"

namespace {

// Holds the same full board twice, as widgets in a CrossBoard and as flat arrays with a ready-made
// neighbour table, and times a collision query and a search for unattached bubbles on both. The
// constructor fills the two copies in one loop, so they agree cell by cell. The plain queries work
// on integer cell indices alone, and the flood fill reuses its marks and queue between calls. The
// benchmark first reports the hit counts of both collision tests, then times all four queries in
// each iteration.
constexpr std::int32_t kRows = 150;
constexpr std::int32_t kDots = 40;

// The plain arrays are indexed row by row at the full board width. A type of -1 means that no
// bubble is there.
class FullBoard {
public:
    FullBoard() : mRuntime(std::make_unique<engine::Runtime>()) {
        engine::SceneObject* object = engine::SceneObject::Create("board");
        mBoard = object->AddComponent<CrossBoard>();
        mBoard->drawBoard = engine::SceneObject::Create("drawBoard", object);
        mBoard->TopSticker = engine::SceneObject::Create("top", object);
        mBoard->Init();
        mBoard->ExtendGrid();
        const Coordinate& geometry = BubblesFooter::coordinate;
        // 1,500 slots for 1,425 bubbles: every other row holds 9 instead of 10, and its last slot
        // keeps the -1 values.
        mCells = static_cast<std::size_t>(geometry.width()) * kRows;
        mPosX.assign(mCells, 0);
        mPosY.assign(mCells, 0);
        mState.assign(mCells, -1);
        mType.assign(mCells, -1);
        for (std::int32_t y = 0; y < kRows; ++y)
            for (std::int32_t x = 0; x < geometry.RowWidth(y); ++x) {
                engine::SceneObject* bubble = engine::SceneObject::Create("bubble", mBoard->drawBoard.Get());
                BubbleWidget* widget = bubble->AddComponent<BubbleWidget>();
                widget->mBubbleInfo->c = (x * 7 + y * 3) % 5;
                mBoard->Set(BlockPoint(x, y), widget);
                const engine::Vector3 p = geometry.PuzzleToWorld(BlockPoint(x, y), true);
                const std::size_t i = Index(x, y);
                mPosX[i] = p.x;
                mPosY[i] = p.y;
                // State and type are written as constants, not read from the widget, so if widgets
                // start out differently these two lines must follow.
                mState[i] = BubbleState::Stay;
                mType[i] = BubbleType::Normal;
            }
        // The aim: 40 dots on a slanted line across the deep rows.
        for (std::int32_t i = 0; i < kDots; ++i) {
            // Runs from 0 to 1 inclusive, so dot 0 is at (-250, -7700) and dot 39 at (250, -5900).
            // Neighbouring dots are about 48 units apart.
            const float t = static_cast<float>(i) / (kDots - 1);
            mDots.push_back({-250.0f + 500.0f * t, -7700.0f + 1800.0f * t, 0.0f});
        }
        // The plain neighbour table: six entries per cell, -1 for none.
        SharedList<BlockPoint>* list = SharedList<BlockPoint>::GetList();
        mNeighbors.assign(mCells * 6, -1);
        for (std::int32_t y = 0; y < kRows; ++y)
            for (std::int32_t x = 0; x < geometry.width(); ++x) {
                list->Clear();
                BubblesFooter::GetNeighborPoints(BlockPoint(x, y), *list);
                for (std::int32_t k = 0; k < list->Count(); ++k) {
                    const BlockPoint n = list->Item(k);
                    // The geometry may reach below the 150 rows stored here, so the row is checked
                    // as well; otherwise Cell() could point past the arrays. A rejected neighbour
                    // leaves -1 in its place, possibly between valid entries, so readers must
                    // check all six.
                    if (geometry.Contains(n) && n.y < kRows) mNeighbors[Index(x, y) * 6 + k] = Cell(n);
                }
            }
        SharedList<BlockPoint>::PutList(list);
        mMark.assign(mCells, 0);
        // A cell is marked before it is queued and so enters at most once, which means the queue
        // never outgrows this size.
        mQueue.reserve(mCells);
    }

    std::int32_t BoardCollide() const {
        std::int32_t hits = 0;
        // The 40 dots give 39 segments, and each adds at most one hit.
        for (std::int32_t i = 0; i + 1 < kDots; ++i) hits += mBoard->IsCollidingBubble(mDots[i], mDots[i + 1]);
        return hits;
    }

    std::int32_t PlainCollide() const {
        // The reach of a bubble in world units: 34.8 when zoom is 1 and PixelF is 60.
        const float r = 0.58f * BubblesFooter::zoom * BubblesFooter::PixelF;
        const Coordinate& geometry = BubblesFooter::coordinate;
        std::int32_t hits = 0;
        for (std::int32_t i = 0; i + 1 < kDots; ++i) {
            const engine::Vector3 a = mDots[i];
            const engine::Vector3 b = mDots[i + 1];
            const BlockPoint cell = geometry.WorldToPuzzle((a + b) * 0.5f, true);
            // A midpoint off the stored board counts as no hit. The check has to come before
            // Cell(), whose result would lie outside the arrays.
            if (!geometry.Contains(cell) || cell.y >= kRows) continue;
            const std::int32_t centre = Cell(cell);
            std::int32_t candidates[7];
            for (std::int32_t k = 0; k < 6; ++k) candidates[k] = mNeighbors[static_cast<std::size_t>(centre) * 6 + k];
            candidates[6] = centre;
            for (std::int32_t c : candidates) {
                // The test for -1 must come first, because c is used as an index straight after
                // it.
                if (c < 0 || mType[c] < 0) continue;
                const float d = BubblesFooter::GetDistancePointToLine({mPosX[c], mPosY[c]}, {a.x, a.y}, {b.x, b.y});
                if (d <= r && (mState[c] == BubbleState::Stay || mState[c] == BubbleState::Fly) &&
                    mType[c] != BubbleType::GhostDisable) {
                    ++hits;
                    // One touching bubble settles the segment, so the count stays one per segment,
                    // as in BoardCollide().
                    break;
                }
            }
        }
        return hits;
    }

    std::int32_t BoardUnlink() const {
        CrossBoard::BubbleList* list = CrossBoard::BubbleList::GetList();
        mBoard->GetUnLinkBubble(*list, -1);
        // Read before the list goes back to the pool, after which it may be handed out again.
        const std::int32_t count = list->Count();
        CrossBoard::BubbleList::PutList(list);
        return count;
    }

    // A breadth-first fill from row 0; occupied cells it does not reach are counted as falling. On
    // this full board it reaches every bubble, so the result is 0 and the whole grid is walked
    // each time.
    std::int32_t PlainUnlink() {
        // A new number makes all older marks stale at once, which saves clearing mMark. Marks
        // start at 0 and the first call uses 1, so nothing looks visited at the start.
        ++mEpoch;
        mQueue.clear();
        // In row 0 the cell index equals x, so x can be used directly.
        for (std::int32_t x = 0; x < BubblesFooter::coordinate.width(); ++x)
            if (mType[x] >= 0) {
                mMark[x] = mEpoch;
                mQueue.push_back(x);
            }
        // The queue grows during this loop, so it is walked by index; push_back could invalidate
        // an iterator.
        for (std::size_t i = 0; i < mQueue.size(); ++i) {
            const std::int32_t c = mQueue[i];
            for (std::int32_t k = 0; k < 6; ++k) {
                const std::int32_t n = mNeighbors[static_cast<std::size_t>(c) * 6 + k];
                if (n >= 0 && mType[n] >= 0 && mMark[n] != mEpoch) {
                    mMark[n] = mEpoch;
                    mQueue.push_back(n);
                }
            }
        }
        std::int32_t falling = 0;
        // Empty slots are excluded by their type of -1, so the unused ends of the shorter rows are
        // not counted.
        for (std::size_t c = 0; c < mCells; ++c) falling += mType[c] >= 0 && mMark[c] != mEpoch;
        return falling;
    }

private:
    static std::size_t Index(std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(BubblesFooter::coordinate.width()) +
               static_cast<std::size_t>(x);
    }
    static std::int32_t Cell(BlockPoint p) { return static_cast<std::int32_t>(Index(p.x, p.y)); }

    // First member, so it is destroyed last; mBoard is a plain pointer that this class does not
    // delete.
    std::unique_ptr<engine::Runtime> mRuntime;
    CrossBoard* mBoard = nullptr;
    std::size_t mCells = 0;
    std::vector<float> mPosX, mPosY;
    std::vector<std::int32_t> mState, mType, mNeighbors, mQueue;
    std::vector<std::uint32_t> mMark;
    std::uint32_t mEpoch = 0;
    std::vector<engine::Vector3> mDots;
};

// Passing the result to DoNotOptimize keeps the compiler from dropping a call whose value nobody
// uses.
template <class F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BoardQuery_Ratios(benchmark::State& state) {
    FullBoard board;
    // The two counts should be equal; a difference means the board and the plain test no longer do
    // the same work, and collide_ratio loses its meaning. These calls are also an untimed first
    // run.
    state.counters["hits_board"] = board.BoardCollide();
    state.counters["hits_plain"] = board.PlainCollide();
    double collide = 0, collidePlain = 0, unlink = 0, unlinkPlain = 0;
    for (auto _ : state) {
        // All four run in every iteration, so a change in machine speed affects both members of a
        // pair alike. The time the library reports is therefore the sum of the four.
        collide += Seconds([&] { return board.BoardCollide(); });
        collidePlain += Seconds([&] { return board.PlainCollide(); });
        unlink += Seconds([&] { return board.BoardUnlink(); });
        unlinkPlain += Seconds([&] { return board.PlainUnlink(); });
    }
    // Both totals cover the same number of iterations, so they can be divided directly.
    state.counters["collide_ratio"] = collidePlain > 0 ? collide / collidePlain : 0;
    state.counters["unlink_ratio"] = unlinkPlain > 0 ? unlink / unlinkPlain : 0;
    state.counters["collide_us"] = collide / static_cast<double>(state.iterations()) * 1e6;
    state.counters["unlink_us"] = unlink / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_BoardQuery_Ratios)->Unit(benchmark::kMicrosecond);

}  // namespace
