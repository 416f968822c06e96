// One aiming frame with a changed aim: the controller's guide-dot walk and flight path
// (DirectionMove, which recomputes the path with SetParkingPosition) at 10 degrees, with
// wall bounces, under 20 full rows of bubble widgets, against the same dot walk and path
// over a plain array of bubble centres with direct segment distances, in the same run.
// Reports "aim_ratio" (controller / plain) and the heap allocations per controller frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "AllocationCount.h"
#include "AlternateRuns.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/UiSprite.h"
#include "puzzle/BubblePuzzle.h"

namespace {

// Builds one scene that holds a full board and a puzzle controller, then times two ways of laying
// the guide dots and flight path for the same aim. One loop in the constructor feeds both sides:
// widgets go into the board, their centres and cells into flat arrays. Controller() runs the walk
// on the widgets, and Plain() repeats it on the arrays through Hit() and Occupied(). Plain() also
// reads the controller's touch rectangle, so the scene must be fully set up first. The benchmark
// calls each side once untimed, then alternates them and divides their total times.
constexpr std::int32_t kRows = 20;
constexpr std::int32_t kDots = 40;
// Row 0 in the board-top frame: the lowest row (19) stands at y 150, above the shooter.
constexpr float kRowY = 150 + 19 * 60 * 0.866f;
// In degrees above the horizontal. The unit vector made from it is about (0.985, 0.174), so the
// flight runs mostly sideways and meets the side walls on its way up.
constexpr float kAim = 10;

// Entries of mCentres and mCellOf with the same index describe one bubble, and mIndex leads from a
// cell's slot back to that index.
class AimScene {
public:
    AimScene() : mRuntime(std::make_unique<engine::Runtime>()) {
        // The geometry is static and shared, so it is set before the board and the cell positions
        // that depend on it are made.
        BubblesFooter::PixelF = 60;
        BubblesFooter::PixelSizeF = 64;
        BubblesFooter::zoom = 1;
        BubblesFooter::coordinate = Coordinate(10, 100);
        engine::SceneObject* top = engine::SceneObject::Create("TopSticker");
        engine::SceneObject* object = engine::SceneObject::Create("board");
        object->transform().SetLocalPosition({0, kRowY, 0});
        mBoard = object->AddComponent<CrossBoard>();
        mBoard->drawBoard = engine::SceneObject::Create("drawBoard", object);
        mBoard->TopSticker = top;
        mBoard->mDrawArea = {-320, -448, 640, 898};
        mBoard->Init();
        const Coordinate& geometry = BubblesFooter::coordinate;
        for (std::int32_t y = 0; y < kRows; ++y)
            for (std::int32_t x = 0; x < geometry.RowWidth(y); ++x) {
                engine::SceneObject* bubble = engine::SceneObject::Create("bubble", mBoard->drawBoard.Get());
                BubbleWidget* widget = bubble->AddComponent<BubbleWidget>();
                // A fixed pattern of values 0 to 4, the same in every run: row 0 gets 0, 2, 4, 1,
                // 3 and repeats, so side-by-side bubbles differ.
                widget->mBubbleInfo->c = (x * 7 + y * 3) % 5;
                mBoard->Set(BlockPoint(x, y), widget);
                const engine::Vector3 p = geometry.PuzzleToWorld(BlockPoint(x, y), true);
                // PuzzleToWorld gives positions relative to the board, so kRowY is added to bring
                // them into the frame of the shooter and the walks.
                mCentres.push_back({p.x, p.y + kRowY, 0});
                mCellOf.push_back(BlockPoint(x, y));
            }
        // Slots that get no bubble, such as the spare end of a narrower row, keep -1, which
        // Occupied() reads as empty.
        mIndex.assign(static_cast<std::size_t>(geometry.width()) * (kRows + 2), -1);
        for (std::size_t i = 0; i < mCellOf.size(); ++i) mIndex[Slot(mCellOf[i])] = static_cast<std::int32_t>(i);

        engine::SceneObject* puzzle = engine::SceneObject::Create("puzzle");
        pc = puzzle->AddComponent<BubblePuzzle>();
        pc->grid = mBoard;
        pc->kCurrentPosition = engine::SceneObject::Create("kCurrentPosition", top);
        pc->kCurrentPosition->transform().SetLocalPosition({0, -300, 0});
        pc->kDIRECTION = engine::SceneObject::Create("kDIRECTION", top);
        for (std::int32_t i = 0; i < kDots; ++i) {
            engine::SceneObject* dot = engine::SceneObject::Create("ColorGuide", pc->kDIRECTION.Get());
            dot->AddComponent<engine::UiSprite>();
            dot->SetActive(false);
            pc->mLeadDirections.emplace_back(dot);
        }
        // Plain() repeats these two limits as literals, inset by the 32-unit radius to -288 and
        // 288, so a change here has to be made there too.
        pc->minX = -320;
        pc->maxX = 320;
        pc->ConstraitTouchBoard();
        pc->mShooter = engine::SceneObject::Create("shooter")->AddComponent<BubbleWidget>();
        const float rad = kAim * engine::kDeg2Rad;
        mAim = {std::cos(rad), std::sin(rad), 0};
        mDotsPlain.resize(kDots);
        // Enough for the path to grow without allocating: a 30-unit step at 10 degrees climbs
        // about 5.2 units, so the 450 units from the shooter to the lowest row take about 86
        // steps.
        mPathPlain.reserve(256);
        mCellsPlain.reserve(256);
    }

    // The controller's frame: the aim changed since the last one.
    std::size_t Controller() {
        // Clears what the previous call left behind, so that every timed frame does the same work
        // from the same starting state.
        pc->prevShooterDirection = {0, 0, 0};
        pc->mFlowOffset = 0;
        pc->mShooterDirection = mAim;
        pc->DirectionMove();
        return pc->mLeadMovePath.size() + static_cast<std::size_t>(pc->mDirectionCount);
    }

    // The same walks over the plain centres.
    std::size_t Plain() {
        const float r = 32, h = 30, sizeY = 60 * 0.866f;
        const PuzzleRect& R = pc->mTouchCtrl->mTouchBoard;
        const float yMin = R.y, yMax = R.y + R.height, left = -320 + r, right = 320 - r;
        // Dots.
        engine::Vector3 D = mAim * r;
        // Starts a little ahead of the shooter: 0.04 of a 32-unit step is 1.28 units along the
        // aim.
        engine::Vector3 P = engine::Vector3{0, -300, 0} + D * 0.04f;
        float k = 1;
        std::int32_t i = 0;
        while (i < kDots) {
            const engine::Vector3 E = P + D * k;
            if (E.y >= yMax + sizeY) break;
            engine::Vector3 I;
            if (BubblePuzzle::CrossWall(P, E, left, yMin, yMax, I) || BubblePuzzle::CrossWall(P, E, right, yMin, yMax, I)) {
                if (Hit(P, E)) break;
                D.x = -D.x;
                mDotsPlain[static_cast<std::size_t>(i++)] = I;
                if (Hit(I, E)) break;
                // Keeps the part of the step left beyond the wall. If the wall is met three
                // quarters of the way along, k becomes 0.25 and the next dot lies a quarter step
                // from the bounce. This must come before P is overwritten, since it needs the old
                // start.
                k = k * (E - I).Magnitude() / (E - P).Magnitude();
                P = I;
            } else {
                if (Hit(P, E)) break;
                mDotsPlain[static_cast<std::size_t>(i++)] = E;
                P = E;
                k = 1;
            }
        }
        // Path.
        mPathPlain.clear();
        mCellsPlain.clear();
        D = mAim;
        P = {0, -300, 0};
        std::int32_t bounces = 0;
        for (;;) {
            const engine::Vector3 E = P + D * h;
            // Tests the start of the step, not its end as the dot walk does, so the last point may
            // lie above this height.
            if (P.y >= yMax + sizeY) break;
            engine::Vector3 N = E;
            bool hit = false;
            engine::Vector3 I;
            if (BubblePuzzle::CrossWall(P, E, left, yMin, yMax + 2 * sizeY, I) ||
                BubblePuzzle::CrossWall(P, E, right, yMin, yMax + 2 * sizeY, I)) {
                // Tested against the full unreflected step, before N is cut back to the wall
                // point.
                hit = Hit(P, E);
                D.x = -D.x;
                ++bounces;
                N = I;
            }
            // The bounce limit ends a walk that would otherwise go on between the walls, for
            // example with a nearly level aim.
            if (hit || Hit(P, N) || bounces > 20) break;
            mPathPlain.push_back(N);
            mCellsPlain.push_back(BubblesFooter::coordinate.WorldToPuzzle({N.x, N.y - kRowY, 0}, true));
            P = N;
        }
        // Drops end points that lie in a filled cell, so the path finishes in a free one. Both
        // lists are popped together to keep their indices matched.
        while (!mCellsPlain.empty() && Occupied(mCellsPlain.back())) {
            mCellsPlain.pop_back();
            mPathPlain.pop_back();
        }
        return mPathPlain.size() + static_cast<std::size_t>(std::max(i - 1, 0));
    }

    std::size_t PathPoints() const { return pc->mLeadMovePath.size(); }
    std::int32_t Bounces() const { return pc->reflectCount; }

private:
    // Row-major index: with a width of 10, cell (3, 2) is slot 23. Negative coordinates would wrap
    // to huge values, so callers check the range first.
    std::size_t Slot(BlockPoint p) const {
        return static_cast<std::size_t>(p.y) * static_cast<std::size_t>(BubblesFooter::coordinate.width()) +
               static_cast<std::size_t>(p.x);
    }
    bool Occupied(BlockPoint p) const {
        return p.y >= 0 && p.y < kRows && p.x >= 0 && p.x < BubblesFooter::coordinate.width() && mIndex[Slot(p)] >= 0;
    }
    // The midpoint's cell and its six neighbours, by direct distance to the segment.
    bool Hit(engine::Vector3 a, engine::Vector3 b) const {
        // Testing around the midpoint is enough because steps are at most 32 long: a touched
        // centre lies within 34.8 + 16 = 50.8 units of it, nearer than any cell beyond the first
        // ring.
        const engine::Vector3 mid = (a + b) * 0.5f;
        const BlockPoint cell = BubblesFooter::coordinate.WorldToPuzzle({mid.x, mid.y - kRowY, 0}, true);
        // Room for six neighbours and the cell itself, which goes in at index n, hence the
        // inclusive loop bound below.
        BlockPoint around[7];
        const std::int32_t n = BubblesFooter::GetNeighborPoints(cell, reinterpret_cast<BlockPoint(&)[6]>(around));
        around[n] = cell;
        for (std::int32_t i = 0; i <= n; ++i) {
            if (!Occupied(around[i])) continue;
            const engine::Vector3 c = mCentres[static_cast<std::size_t>(mIndex[Slot(around[i])])];
            if (BubblesFooter::GetDistancePointToLine(c.XY(), a.XY(), b.XY()) <= 0.58f * 60) return true;
        }
        return false;
    }

    // Declared first and so destroyed last. The raw pointers below are not deleted by this class.
    std::unique_ptr<engine::Runtime> mRuntime;
    CrossBoard* mBoard = nullptr;
    BubblePuzzle* pc = nullptr;
    engine::Vector3 mAim;
    std::vector<engine::Vector3> mCentres;
    std::vector<BlockPoint> mCellOf;
    std::vector<std::int32_t> mIndex;
    std::vector<engine::Vector3> mDotsPlain;
    std::vector<engine::Vector3> mPathPlain;
    std::vector<BlockPoint> mCellsPlain;
};

void BM_AimFrame_Ratio(benchmark::State& state) {
    AimScene scene;
    // One untimed call of each side fills the buffers first, and the path and bounce counters read
    // below need a finished controller frame.
    scene.Controller();
    scene.Plain();
    state.counters["path_points"] = static_cast<double>(scene.PathPoints());
    state.counters["bounces"] = scene.Bounces();
    std::uint64_t allocations = 0;
    const std::vector<double> seconds = benchsupport::Alternate(
        state, {[&] {
                    const std::uint64_t before = benchsupport::AllocationCount();
                    benchmark::DoNotOptimize(scene.Controller());
                    // Counted inside the controller's case only, so allocations of the plain walk
                    // and of the first call stay out of the total.
                    allocations += benchsupport::AllocationCount() - before;
                    return true;
                },
                [&] {
                    benchmark::DoNotOptimize(scene.Plain());
                    return true;
                }});
    const auto iterations = static_cast<double>(state.iterations());
    // Results come back in the order of the cases: index 0 is the controller, index 1 the plain
    // walk.
    state.counters["aim_ratio"] = seconds[1] > 0 ? seconds[0] / seconds[1] : 0;
    state.counters["frame_us"] = seconds[0] / iterations * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / iterations;
}
BENCHMARK(BM_AimFrame_Ratio)->Unit(benchmark::kMicrosecond);

}  // namespace
