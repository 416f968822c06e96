// The flight path of the current aim, its wall bounces, the landing cell and the impact
// point.
#include <algorithm>

#include "board/BubblesFooter.h"
#include "board/Coordinate.h"
#include "foundation/log/FWDebugUtil.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"

namespace {

// A path longer than this cannot come from an aim between 10 and 170 degrees on any board
// the placement makes; it guards the walk against a direction that never rises.
constexpr std::size_t kMaxPathPoints = 4096;

}  // namespace

// Tests one step of the flight against an upright wall. The output point is written only when the
// result is true.
bool BubblePuzzle::CrossWall(engine::Vector3 p, engine::Vector3 e, float x, float y0, float y1, engine::Vector3& at) {
    const engine::Vector3 i = BubblesFooter::GetIntersectPoint(p.XY(), e.XY(), {x, y0}, {x, y1});
    const engine::Vector3 zero{0, 0, 0};
    // A zero point is read as no crossing. A crossing at p itself is refused too: after a bounce
    // the next step starts on the wall and would otherwise bounce there again without moving.
    if (i == zero || (i.x == p.x && i.y == p.y)) return false;
    at = i;
    return true;
}

void BubblePuzzle::SetParkingPosition() {
    // Cleared before the early return, so that without a board no path of an earlier aim remains.
    reflectCount = 0;
    mLeadMovePath.clear();
    mBounceSound.clear();
    mLeadMoveCells.clear();
    CrossBoard* board = grid.Get();
    if (!board || !mTouchCtrl) return;
    const engine::Transform* top = TopFrame();
    const engine::Transform& boardFrame = board->transform();
    const float r = BubblesFooter::zoom * BubblesFooter::PixelBall;
    const float h = Coordinate::SizeX() * 0.5f;
    const float sizeY = Coordinate::SizeY();
    engine::Vector3 P = puzzle::WorldOf(kCurrentPosition);
    // The walk runs in the top frame's own space, where walls and touch board are measured; the
    // points are stored in world space.
    if (top) P = top->InverseTransformPoint(P);
    P.z = 0;
    engine::Vector3 D = mShooterDirection;
    const PuzzleRect& R = mTouchCtrl->mTouchBoard;
    const float yMin = R.y, yMax = R.y + R.height;
    // The walls reach one cell height above the line where the walk stops, so a last step across
    // that line can still bounce.
    const float wallTop = yMax + 2 * sizeY;
    // The ball's centre turns r before the wall: with minX = -360 and r = 36 it turns at -324.
    const float left = static_cast<float>(minX) + r, right = static_cast<float>(maxX) - r;
    const Coordinate& coordinate = BubblesFooter::coordinate;
    while (mLeadMovePath.size() < kMaxPathPoints) {
        const engine::Vector3 E = P + D * h;
        if (P.y >= yMax + sizeY) break;
        engine::Vector3 N = E;
        bool hit = false;
        engine::Vector3 I;
        if (CrossWall(P, E, left, yMin, wallTop, I) || CrossWall(P, E, right, yMin, wallTop, I)) {
            // The full step is tested before N is cut back to the wall, so a bubble near the
            // corner still stops the shot.
            hit = board->IsCollidingBubble(P, E);
            D.x = -D.x;
            // The size before the push is the index the bounce point will get; CoShoot plays the
            // edge sound at that index.
            mBounceSound.push_back(static_cast<std::int32_t>(mLeadMovePath.size()));
            ++reflectCount;
            N = I;
        }
        // Leaving here adds no point, so the path ends at the last free one. CoShoot reads
        // reflectCount again to drop a shot with too many bounces.
        if (hit || board->IsCollidingBubble(P, N) || reflectCount > kMaxBounces) break;
        const engine::Vector3 world = top ? top->TransformPoint(N) : N;
        mLeadMovePath.push_back(world);
        BlockPoint cell = coordinate.WorldToPuzzle(boardFrame.InverseTransformPoint(world), true);
        cell.x = std::max(cell.x, 0);
        mLeadMoveCells.push_back(coordinate.CorrectPoint(cell));
        P = N;
    }
    if (mLeadMovePath.size() >= kMaxPathPoints)
        FWDebugUtil::LogWarning("[BubblePuzzle] the flight path was cut at {0} points", kMaxPathPoints);
    // The landing cell: the last path point whose cell can take the shot.
    while (!mLeadMoveCells.empty()) {
        const BlockPoint cell = mLeadMoveCells.back();
        if (board->IsValidPoint(cell)) {
            BubbleWidget* b = board->Get(cell);
            BubbleWidget* cover = board->GetCover(cell);
            if (!b || CrossBoard::IsOvergoType(cover, b) || CrossBoard::IsReplaceableType(cover, b)) {
                mParkingState.mParkingPoint = cell;
                break;
            }
        }
        // Both lists shrink together, so the path ends at the landing cell. If no cell fits, both
        // end up empty and mParkingPoint keeps its former value.
        mLeadMoveCells.pop_back();
        mLeadMovePath.pop_back();
    }
    // Half a cell width beyond the landing cell's centre, along the direction after the last
    // bounce.
    engine::Vector3 impact = coordinate.PuzzleToWorld(mParkingState.mParkingPoint, true) + D * h;
    impact.z = 0;
    mParkingState.mParkingPosition = impact;
}
