/*
 * Works out which cells touch a given cell, and which further cells a piece larger than one cell
 * covers, on a board of staggered rows. Full and short rows alternate in their offset, so the
 * coordinate object's answer for the row decides which columns of the adjoining rows are meant.
 * The list functions append to the caller's list and leave its contents alone, except the
 * multi-ring search, which clears it first. Two separate functions at the end do plain segment
 * geometry and share no state with the rest.
 */
#include "board/BubblesFooter.h"

#include "board/ScopedList.h"

namespace {

// The bounds of the tables are written in the form that cannot overflow: x - 1 >= 0 as
// x >= 1, x + 1 < n as x < n - 1, y - 1 >= 0 as y >= 1. The row below has no bound; it
// wraps on 32 bits instead of overflowing, into a negative row that no board accepts.
constexpr std::int32_t RowBelow(std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(y) + 1u);
}

}  // namespace

// ---- Neighbours ------------------------------------------------------------------------

std::int32_t BubblesFooter::GetNeighborPoints(BlockPoint point, BlockPoint (&out)[6]) {
    // From a full row, the touching cells above and below are columns x - 1 and x; from a short
    // row they are x and x + 1. If row 0 is full and the board is wider than one cell, cell (0, 0)
    // gives (1, 0) and (0, 1) and the result is 2. Entries of out past the returned count are not
    // written.
    const std::int32_t w = coordinate.mWidth;
    const std::int32_t x = point.x;
    const std::int32_t y = point.y;
    const std::int32_t below = RowBelow(y);
    std::int32_t n = 0;
    if (coordinate.IsFullRow(y)) {
        if (x >= 1) out[n++] = {x - 1, y};
        if (x < w - 1) out[n++] = {x + 1, y};
        if (x >= 1) out[n++] = {x - 1, below};
        if (x >= 0) out[n++] = {x, below};
        if (x >= 1 && y >= 1) out[n++] = {x - 1, y - 1};
        if (y >= 1) out[n++] = {x, y - 1};
    } else {
        if (x >= 1) out[n++] = {x - 1, y};
        // A short row ends one column earlier, so its last cell is w - 2 and has no right
        // neighbour.
        if (x < w - 2) out[n++] = {x + 1, y};
        if (x >= 0) out[n++] = {x, below};
        if (x < w - 1) out[n++] = {x + 1, below};
        if (y >= 1) out[n++] = {x, y - 1};
        if (y >= 1 && x < w - 1) out[n++] = {x + 1, y - 1};
    }
    return n;
}

void BubblesFooter::GetNeighborPoints(BlockPoint point, PointList& list) {
    // Six cells are enough, since each branch of the array version writes at most six.
    BlockPoint cells[6];
    const std::int32_t n = GetNeighborPoints(point, cells);
    for (std::int32_t i = 0; i < n; ++i) list.Add(cells[i]);
}

void BubblesFooter::GetClockwisePoints(BlockPoint point, PointList& list) {
    // The same cells as GetNeighborPoints, but in order round the point: upper left, upper right,
    // right, lower right, lower left, left. Cells over an edge are skipped without a gap, so near
    // an edge an index does not stand for a fixed direction.
    const std::int32_t w = coordinate.mWidth;
    const std::int32_t x = point.x;
    const std::int32_t y = point.y;
    const std::int32_t below = RowBelow(y);
    if (coordinate.IsFullRow(y)) {
        if (x >= 1 && y >= 1) list.Add({x - 1, y - 1});
        if (y >= 1) list.Add({x, y - 1});
        if (x < w - 1) list.Add({x + 1, y});
        if (x >= 0) list.Add({x, below});
        if (x >= 1) list.Add({x - 1, below});
        if (x >= 1) list.Add({x - 1, y});
    } else {
        if (y >= 1) list.Add({x, y - 1});
        if (y >= 1 && x < w - 1) list.Add({x + 1, y - 1});
        if (x < w - 2) list.Add({x + 1, y});
        if (x < w - 1) list.Add({x + 1, below});
        if (x >= 0) list.Add({x, below});
        if (x >= 1) list.Add({x - 1, y});
    }
}

void BubblesFooter::GetNeighbor2Points(PointList& NeighborPoints, BlockPoint point, std::int32_t count) {
    // Grows the list by one ring per pass. The starting cell is not kept out: it enters in the
    // second ring as a neighbour of its own neighbours. Away from the edges, count 1 gives 6 cells
    // and count 2 gives 19, the start included.
    NeighborPoints.Clear();
    GetNeighborPoints(point, NeighborPoints);
    if (count <= 1) return;

    ScopedList<BlockPoint> scratch;
    for (std::int32_t pass = 1; pass < count; ++pass) {
        // Only the cells listed when the pass starts are expanded in it.
        const std::int32_t n = NeighborPoints.Count();
        for (std::int32_t i = 0; i < n; ++i) {
            scratch->Clear();
            GetNeighborPoints(NeighborPoints[i], *scratch);
            for (std::int32_t j = 0; j < scratch->Count(); ++j) {
                const BlockPoint cell = (*scratch)[j];
                // Neighbouring cells share neighbours, so without this test the list would fill
                // with repeats and each pass would expand them again.
                if (!NeighborPoints.ContainsComparer(cell, &BlockPoint::EqualityCompareFunc)) NeighborPoints.Add(cell);
            }
        }
        // A pass that found nothing new leaves every later pass nothing to find.
        if (NeighborPoints.Count() == n) break;
    }
}

// ---- Rows ------------------------------------------------------------------------------

void BubblesFooter::GetSameLinePoints(BlockPoint point, PointList& list) {
    const std::int32_t w = coordinate.mWidth;
    for (std::int32_t i = 0; i < w; ++i) list.Add({i, point.y});
}

std::int32_t BubblesFooter::GetWidthSameLine(BlockPoint point) { return coordinate.RowWidth(point.y); }

// ---- Footprints ------------------------------------------------------------------------

void BubblesFooter::GetWoodTwoPoints(PointList& list, BlockPoint point) {
    // Like the other footprints, this lists only the further cells; the piece's own cell is not
    // added.
    if (point.x < coordinate.mWidth - 1) list.Add({point.x + 1, point.y});
}

void BubblesFooter::GetWoodTriPoints(PointList& list, BlockPoint point) {
    const std::int32_t x = point.x;
    const std::int32_t y = point.y;
    // The two further cells lie in the row above, so the top row has none.
    if (y < 1) return;
    if (coordinate.IsFullRow(y)) {
        if (x >= 1) list.Add({x - 1, y - 1});
        if (x >= 0) list.Add({x, y - 1});
    } else {
        if (x >= 0) list.Add({x, y - 1});
        if (x < coordinate.mWidth - 1) list.Add({x + 1, y - 1});
    }
}

void BubblesFooter::GetIceCubeDimondPoints(PointList& list, BlockPoint point) {
    const std::int32_t w = coordinate.mWidth;
    const std::int32_t x = point.x;
    const std::int32_t y = point.y;
    const std::int32_t below = RowBelow(y);
    // The further cells are the right neighbour and the ones to the upper and lower right. Those
    // two have column x from a full row but x + 1 from a short one, which is why one test covers
    // all three in the other branch.
    if (coordinate.IsFullRow(y)) {
        if (x < w - 1) list.Add({x + 1, y});
        if (x >= 0) {
            if (y >= 1) list.Add({x, y - 1});
            list.Add({x, below});
        }
    } else if (x < w - 1) {
        list.Add({x + 1, y});
        if (y >= 1) list.Add({x + 1, y - 1});
        list.Add({x + 1, below});
    }
}

void BubblesFooter::GetIceCubeTriPoints(PointList& list, BlockPoint point) {
    const std::int32_t x = point.x;
    const std::int32_t below = RowBelow(point.y);
    // The two cells below. A full row lists the right one first, a short row the left one, so
    // callers should not rely on the order.
    if (coordinate.IsFullRow(point.y)) {
        if (x >= 0) list.Add({x, below});
        if (x >= 1) list.Add({x - 1, below});
    } else {
        if (x >= 0) list.Add({x, below});
        if (x < coordinate.mWidth - 1) list.Add({x + 1, below});
    }
}

// ---- Plain 2D geometry -----------------------------------------------------------------

engine::Vector3 BubblesFooter::GetIntersectPoint(engine::Vector2 AP1, engine::Vector2 AP2, engine::Vector2 BP1,
                                                 engine::Vector2 BP2) {
    // Solves for the crossing with cross products, as fractions u along B and t along A. For A
    // from (0, 0) to (2, 2) and B from (0, 2) to (2, 0), den is -8 and nu and nt are both -4, so u
    // and t are 0.5 and the result is (1, 1). A miss returns a default vector.
    const engine::Vector2 dA = AP2 - AP1;
    const engine::Vector2 dB = BP2 - BP1;
    const float den = dA.x * dB.y - dA.y * dB.x;
    if (den == 0.0f) return {};  // parallel
    const float nu = dA.x * (AP1.y - BP1.y) - dA.y * (AP1.x - BP1.x);
    const float u = nu / den;  // where the crossing lies on B
    // Fractions of exactly 0 and 1 pass, so a touch at an end counts as a crossing, apart from the
    // shared start below.
    if (u > 1.0f || u < 0.0f) return {};
    const float nt = (AP1.y - BP1.y) * dB.x - (AP1.x - BP1.x) * dB.y;
    const float t = nt / den;  // where the crossing lies on A
    if (t < 0.0f || t > 1.0f) return {};
    if (nu == 0.0f && nt == 0.0f) return {};  // both segments start at the crossing
    return {AP1.x + dA.x * t, AP1.y + dA.y * t, 0.0f};
}

float BubblesFooter::GetDistancePointToLine(engine::Vector2 vPoint, engine::Vector2 vStart, engine::Vector2 vEnd) {
    // Measures to the segment and not to the endless line: a point whose foot falls outside the
    // ends gets kNoDistance, not the distance to the nearer end. For a segment from (0, 0) to (4,
    // 0), point (1, 3) has t = 4 / 16 = 0.25 and distance 3, while (5, 3) has t = 1.25 and misses.
    const engine::Vector2 d = vEnd - vStart;
    const float lengthSq = d.x * d.x + d.y * d.y;
    // Coincident ends: no projection exists, and 0 / 0 would make every test below false.
    if (!(lengthSq > 0.0f)) return kNoDistance;
    const float t = ((vPoint.x - vStart.x) * d.x + (vPoint.y - vStart.y) * d.y) / lengthSq;
    // Written so that a t that is not a number also misses.
    if (!(t >= 0.0f && t <= 1.0f)) return kNoDistance;
    return (vStart + d * t - vPoint).Magnitude();
}
