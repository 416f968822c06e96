/*
 * Checks the static geometry functions of BubblesFooter: which cells surround a cell, which cells
 * a piece covers, and how segments and points lie to each other. Tables fix exact lists, order
 * included, while a separately written hex model confirms the neighbours on every cell of twelve
 * rows. The row parity flag mIsEven is shared state that decides which rows hold ten cells and
 * which nine, so tests set it before they ask for cells. The neighbour, row and footprint
 * functions append to the caller's list and are run through a helper that proves it;
 * GetNeighbor2Points clears its list first and is called directly. The segment tests at the end do
 * not use the grid.
 */
#include "board/BubblesFooter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BoardGeometryFixture.h"

namespace {

using board_test::BoardGeometryTest;
using board_test::PooledPoints;
using engine::Vector2;
using engine::Vector3;
using Points = std::vector<BlockPoint>;

// An independent model of the grid: a cell's centre in half-column units (short rows sit
// one half further right), and the hex distance between two cells in that doubled layout.
int HalfColumn(BlockPoint p) { return 2 * p.x + (BubblesFooter::coordinate.IsFullRow(p.y) ? 0 : 1); }
int HexDistance(BlockPoint a, BlockPoint b) {
    const int dx = std::abs(HalfColumn(a) - HalfColumn(b));
    const int dy = std::abs(a.y - b.y);
    // A step to another row also moves one half column sideways, so dy rows cover dy half columns
    // for free; what is left costs one step per two. From (4, 2) to (5, 1) with row 2 full, dx is
    // 11 - 8 = 3 and dy is 1, which gives 1 + 2 / 2 = 2. The difference is even whenever full and
    // short rows alternate, so the division loses nothing.
    return dy + (dx > dy ? (dx - dy) / 2 : 0);
}

// The direction of a neighbour seen from the centre on screen (rows run down), as one of
// 0 left, 1 right, 2 lower left, 3 lower right, 4 upper left, 5 upper right.
int Side(BlockPoint centre, BlockPoint cell) {
    const Vector3 a = BubblesFooter::coordinate.PuzzleToWorld(centre, true);
    const Vector3 b = BubblesFooter::coordinate.PuzzleToWorld(cell, true);
    // World y grows upwards while rows run down, so a lower neighbour has a negative angle: lower
    // left is near -120 degrees, which is -2 sixths.
    const double degrees = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / 3.14159265358979;
    // Rounding accepts up to 30 degrees to either side, so the cells need not form an exactly
    // regular hexagon. Straight left can come out as 180 or -180 degrees, hence both 3 and -3
    // count as left.
    const long sixth = std::lround(degrees / 60.0);  // -3 .. 3
    switch (sixth) {
        case 3:
        case -3: return 0;
        case 0: return 1;
        case -2: return 2;
        case -1: return 3;
        case 2: return 4;
        case 1: return 5;
    }
    return -1;
}

using ListFunc = void (*)(SharedList<BlockPoint>&, BlockPoint);

class BubblesFooterTest : public BoardGeometryTest {
protected:
    // Runs a list function on a list that already holds a marker cell, checks that the
    // marker is kept in front, and returns what was appended.
    static Points Appended(ListFunc func, BlockPoint point) {
        // The marker lies far off the board, so it cannot be mistaken for a cell that the function
        // under test appended.
        const BlockPoint marker(77, -77);
        PooledPoints list;
        list->Add(marker);
        func(*list, point);
        Points items = list.Items();
        EXPECT_FALSE(items.empty());
        // The failure is already recorded, and calling front() on an empty vector would be
        // undefined.
        if (items.empty()) return {};
        EXPECT_EQ(items.front(), marker) << "the list was cleared";
        return Points(items.begin() + 1, items.end());
    }
};

// The wrappers bring two argument orders to one signature: the neighbour functions take the point
// first, the footprint functions the list. Lambdas without captures convert to plain function
// pointers, which the tables can store and the model test can compare.
const ListFunc kNeighbors = [](SharedList<BlockPoint>& l, BlockPoint p) { BubblesFooter::GetNeighborPoints(p, l); };
const ListFunc kClockwise = [](SharedList<BlockPoint>& l, BlockPoint p) { BubblesFooter::GetClockwisePoints(p, l); };
const ListFunc kSameLine = [](SharedList<BlockPoint>& l, BlockPoint p) { BubblesFooter::GetSameLinePoints(p, l); };
const ListFunc kWoodTwo = [](SharedList<BlockPoint>& l, BlockPoint p) { BubblesFooter::GetWoodTwoPoints(l, p); };
const ListFunc kWoodTri = [](SharedList<BlockPoint>& l, BlockPoint p) { BubblesFooter::GetWoodTriPoints(l, p); };
const ListFunc kIceDiamond = [](SharedList<BlockPoint>& l, BlockPoint p) {
    BubblesFooter::GetIceCubeDimondPoints(l, p);
};
const ListFunc kIceTri = [](SharedList<BlockPoint>& l, BlockPoint p) { BubblesFooter::GetIceCubeTriPoints(l, p); };

TEST_F(BubblesFooterTest, NeighbourTablesAtTheEdgesAndTheSlotColumn) {
    struct Case {
        const char* name;
        ListFunc func;
        BlockPoint point;
        Points expected;
    };
    // Lists are compared in order. Neighbours go left, right, then the row below, then the row
    // above. A full row meets the adjacent rows at x - 1 and x, a short row at x and x + 1: (4, 2)
    // has (3, 3) and (4, 3) below it, (0, 1) has (0, 2) and (1, 2).
    const std::vector<Case> cases = {
        {"neighbours of the corner", kNeighbors, {0, 0}, {{1, 0}, {0, 1}}},
        // Full row at the right edge: the slot columns of short rows 1 and 3 are included.
        {"neighbours, full row right edge", kNeighbors, {9, 2}, {{8, 2}, {8, 3}, {9, 3}, {8, 1}, {9, 1}}},
        // Short row's last cell: its own slot (9, 1) is not included.
        {"neighbours, short row last cell", kNeighbors, {8, 1}, {{7, 1}, {8, 2}, {9, 2}, {8, 0}, {9, 0}}},
        {"neighbours, full row middle", kNeighbors, {4, 2}, {{3, 2}, {5, 2}, {3, 3}, {4, 3}, {3, 1}, {4, 1}}},
        {"neighbours, short row first cell", kNeighbors, {0, 1}, {{1, 1}, {0, 2}, {1, 2}, {0, 0}, {1, 0}}},
        {"clockwise, short row", kClockwise, {4, 1}, {{4, 0}, {5, 0}, {5, 1}, {5, 2}, {4, 2}, {3, 1}}},
        {"clockwise, full row", kClockwise, {4, 2}, {{3, 1}, {4, 1}, {5, 2}, {4, 3}, {3, 3}, {3, 2}}},
        {"clockwise of the corner", kClockwise, {0, 0}, {{1, 0}, {0, 1}}},
        {"clockwise, full row right edge", kClockwise, {9, 2}, {{8, 1}, {9, 1}, {9, 3}, {8, 3}, {8, 2}}},
        {"clockwise, short row last cell", kClockwise, {8, 1}, {{8, 0}, {9, 0}, {9, 2}, {8, 2}, {7, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.point.ToString());
        EXPECT_EQ(Appended(c.func, c.point), c.expected);
    }
}

TEST_F(BubblesFooterTest, NeighboursMatchAHexModelOnEveryCellOfBothParities) {
    for (bool isEven : {false, true}) {
        // Flipping the flag swaps full and short rows, so each cell position is tested once with
        // either set of offsets.
        Geometry().mIsEven = isEven;
        for (std::int32_t y = 0; y < 12; ++y) {
            for (std::int32_t x = 0; x < Geometry().RowWidth(y); ++x) {
                const BlockPoint centre(x, y);
                SCOPED_TRACE(centre.ToString() + (isEven ? " even" : " odd"));
                // Every cell at distance 1 inside columns 0 to 9 and below the ceiling, except
                // the slot past the centre's own short row.
                std::set<std::pair<int, int>> expected;
                for (std::int32_t qy = y - 1; qy <= y + 1; ++qy) {
                    // The scan goes one column past both edges, so the limits are applied by the
                    // conditions below and not by the loop.
                    for (std::int32_t qx = -1; qx <= 10; ++qx) {
                        const BlockPoint q(qx, qy);
                        if (HexDistance(centre, q) != 1 || qy < 0 || qx < 0 || qx > 9) continue;
                        // Applies to the centre's own row only. For (8, 1) the slot (9, 1) is
                        // dropped, yet the same slot stays in the list of (9, 2), because there it
                        // lies in another row.
                        if (qy == y && !Geometry().Contains(q)) continue;
                        expected.insert({qx, qy});
                    }
                }
                for (ListFunc func : {kNeighbors, kClockwise}) {
                    const Points got = Appended(func, centre);
                    std::set<std::pair<int, int>> seen;
                    int lastSide = -1;
                    for (const BlockPoint& q : got) seen.insert({q.x, q.y});
                    // The set swallows duplicates, so a smaller size than the list's reveals a
                    // cell given twice.
                    EXPECT_EQ(seen.size(), got.size()) << "a cell is listed twice";
                    EXPECT_EQ(seen, expected);
                    // The fixed order: left, right, lower left, lower right, upper left, upper
                    // right; clockwise from the upper left.
                    static constexpr int kClockwiseRank[6] = {5, 2, 4, 3, 0, 1};
                    for (const BlockPoint& q : got) {
                        const int side = Side(centre, q);
                        // The neighbour list follows the numbering of Side directly. For the
                        // clockwise list the table turns a side into its turn: upper left, side 4,
                        // comes first with 0, and left, side 0, comes last with 5.
                        const int rank = func == kNeighbors ? side : kClockwiseRank[side];
                        // Ranks must rise but may skip, since cells at an edge have fewer than six
                        // neighbours.
                        EXPECT_GT(rank, lastSide) << q.ToString() << " out of order";
                        lastSide = rank;
                    }
                }
            }
        }
    }
}

TEST_F(BubblesFooterTest, RingOfTwoAroundACellHoldsNineteenCellsInExpansionOrder) {
    PooledPoints list;
    list->Add({77, 77});  // cleared first
    // With no spare list in the pool, the function would have to create its scratch list, and
    // giving it back would raise the count by one. Putting one in first makes the counts before
    // and after comparable.
    SharedList<BlockPoint>::PutList(SharedList<BlockPoint>::GetList());  // at least one spare
    const std::size_t spareLists = SharedList<BlockPoint>::SpareListCount();
    BubblesFooter::GetNeighbor2Points(*list, {4, 4}, 2);
    EXPECT_EQ(SharedList<BlockPoint>::SpareListCount(), spareLists) << "the scratch list was not given back";

    // The six neighbours, then each of them expanded in order, new cells only.
    const Points expected = {{3, 4}, {5, 4}, {3, 5}, {4, 5}, {3, 3}, {4, 3}, {2, 4}, {4, 4}, {2, 5}, {2, 3},
                             {6, 4}, {5, 5}, {5, 3}, {3, 6}, {4, 6}, {5, 6}, {3, 2}, {4, 2}, {5, 2}};
    // Two rings hold 1 + 6 + 12 = 19 cells. The centre is among them, but only in eighth place: it
    // is found as a neighbour of (3, 4), the first cell expanded.
    EXPECT_EQ(list.Items(), expected);
    for (const BlockPoint& q : list.Items()) EXPECT_LE(HexDistance({4, 4}, q), 2) << q.ToString();
}

TEST_F(BubblesFooterTest, RingsGrowOnePassPerCountAndOneOrLessGivesTheNeighbours) {
    PooledPoints list;
    // The first pass takes place whatever the count, so 1, 0 and -3 all give the six direct
    // neighbours.
    for (std::int32_t count : {1, 0, -3}) {
        // Added in every round, so each call has to clear both this cell and the result of the
        // round before.
        list->Add({77, 77});
        BubblesFooter::GetNeighbor2Points(*list, {4, 4}, count);
        EXPECT_EQ(list.Items(), (Points{{3, 4}, {5, 4}, {3, 5}, {4, 5}, {3, 3}, {4, 3}})) << count;
    }

    // Three rings: every cell within distance 3, the ones appended in a pass expanded only
    // in the next one.
    for (bool isEven : {false, true}) {
        Geometry().mIsEven = isEven;
        // Around (4, 5) three rings reach columns 1 to 7 and rows 2 to 8 in both parities, so no
        // edge cuts anything off.
        BubblesFooter::GetNeighbor2Points(*list, {4, 5}, 3);
        const Points got = list.Items();
        std::set<std::pair<int, int>> seen;
        for (const BlockPoint& q : got) {
            seen.insert({q.x, q.y});
            EXPECT_LE(HexDistance({4, 5}, q), 3) << q.ToString();
        }
        // A full set is 1 + 6 + 12 + 18 = 37 cells. Expanding a cell in the same pass that
        // appended it would reach beyond distance 3 and break both this count and the check in the
        // loop.
        EXPECT_EQ(got.size(), 37u);
        EXPECT_EQ(seen.size(), got.size());
    }

    // At the corner the rings stop at the ceiling and at column 0.
    Geometry().mIsEven = false;
    BubblesFooter::GetNeighbor2Points(*list, {0, 0}, 2);
    // Here too the centre returns, third in the list, as a neighbour of (1, 0).
    EXPECT_EQ(list.Items(), (Points{{1, 0}, {0, 1}, {0, 0}, {2, 0}, {1, 1}, {0, 2}, {1, 2}}));
}

TEST_F(BubblesFooterTest, RowsListTenCellsAndKnowTheirWidth) {
    // Row 1 is short, yet its slot (9, 1) is listed. The list has ten cells in any case, so its
    // length must not be used as the row's width; GetWidthSameLine gives that.
    EXPECT_EQ(Appended(kSameLine, {3, 1}),
              (Points{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}));
    EXPECT_EQ(Appended(kSameLine, {0, 4}).size(), 10u);

    EXPECT_EQ(BubblesFooter::GetWidthSameLine({0, 0}), 10);
    EXPECT_EQ(BubblesFooter::GetWidthSameLine({0, 1}), 9);
    // Row -1 counts as short like row 1. In C++ the remainder of -1 by 2 is -1, so a parity test
    // that looks for 1 would wrongly call it full.
    EXPECT_EQ(BubblesFooter::GetWidthSameLine({0, -1}), 9);
    Geometry().mIsEven = true;
    EXPECT_EQ(BubblesFooter::GetWidthSameLine({0, 0}), 9);
    EXPECT_EQ(BubblesFooter::GetWidthSameLine({0, 1}), 10);
}

// The lists hold only the further cells of a piece, never the anchor itself. Each cell is checked
// on its own against columns 0 to 9 and the ceiling: a diamond at (-1, 2) still yields (0, 2),
// while one at the slot (9, 1) yields nothing, as its other cells would all be in column 10.
TEST_F(BubblesFooterTest, FootprintsAtTheEdgesAndTheSlotColumn) {
    struct Case {
        const char* name;
        ListFunc func;
        bool isEven;
        BlockPoint point;
        Points expected;
    };
    // With isEven clear row 2 is full and row 1 short; set, the other way round.
    const std::vector<Case> cases = {
        {"wood two", kWoodTwo, false, {4, 2}, {{5, 2}}},
        {"wood two at the right edge", kWoodTwo, false, {9, 2}, {}},
        {"wood two into the slot column", kWoodTwo, false, {8, 1}, {{9, 1}}},
        {"wood three, full row", kWoodTri, false, {4, 2}, {{3, 1}, {4, 1}}},
        {"wood three, full row left edge", kWoodTri, false, {0, 2}, {{0, 1}}},
        {"wood three, full row into the slot column", kWoodTri, false, {9, 2}, {{8, 1}, {9, 1}}},
        {"wood three, short row", kWoodTri, false, {4, 1}, {{4, 0}, {5, 0}}},
        {"wood three, short row last cell", kWoodTri, false, {8, 1}, {{8, 0}, {9, 0}}},
        {"wood three at the ceiling", kWoodTri, false, {4, 0}, {}},
        {"wood three, parity flipped", kWoodTri, true, {4, 2}, {{4, 1}, {5, 1}}},
        {"diamond, full row", kIceDiamond, false, {4, 2}, {{5, 2}, {4, 1}, {4, 3}}},
        {"diamond, full row right edge", kIceDiamond, false, {9, 2}, {{9, 1}, {9, 3}}},
        {"diamond, full row at the ceiling", kIceDiamond, false, {4, 0}, {{5, 0}, {4, 1}}},
        {"diamond, left of the board", kIceDiamond, false, {-1, 2}, {{0, 2}}},
        {"diamond, short row", kIceDiamond, false, {4, 1}, {{5, 1}, {5, 0}, {5, 2}}},
        {"diamond, short row into the slot column", kIceDiamond, false, {8, 1}, {{9, 1}, {9, 0}, {9, 2}}},
        {"diamond, short row at the ceiling", kIceDiamond, true, {4, 0}, {{5, 0}, {5, 1}}},
        {"diamond, from the slot", kIceDiamond, false, {9, 1}, {}},
        {"ice triangle, full row", kIceTri, false, {4, 2}, {{4, 3}, {3, 3}}},
        {"ice triangle, full row left edge", kIceTri, false, {0, 2}, {{0, 3}}},
        {"ice triangle, full row into the slot column", kIceTri, false, {9, 2}, {{9, 3}, {8, 3}}},
        {"ice triangle, short row", kIceTri, false, {4, 1}, {{4, 2}, {5, 2}}},
        {"ice triangle, short row last cell", kIceTri, false, {8, 1}, {{8, 2}, {9, 2}}},
        {"ice triangle, parity flipped", kIceTri, true, {4, 2}, {{4, 3}, {5, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.point.ToString());
        // The flag is set for every case, including false, so that a flipped case does not leak
        // into the next one.
        Geometry().mIsEven = c.isEven;
        EXPECT_EQ(Appended(c.func, c.point), c.expected);
    }
}

TEST_F(BubblesFooterTest, RowsBeyondTheRangeWrapIntoInvalidRowsWithoutOverflow) {
    // Cells are appended below any row without a bound; at the very last row the row below
    // wraps to a negative row that no board accepts instead of overflowing.
    const Points got = Appended(kNeighbors, {4, INT32_MAX});
    // Stops the test before the indexing below. Index 2 is the first cell of the row below, after
    // left and right.
    ASSERT_EQ(got.size(), 6u);
    // Signed overflow is undefined in C++, so the step from the largest row to the smallest has to
    // be made by arithmetic that wraps on purpose.
    EXPECT_EQ(got[2], BlockPoint(4, INT32_MIN));
    EXPECT_FALSE(Geometry().Contains(got[2]));
    EXPECT_TRUE(Appended(kNeighbors, {INT32_MAX, 0}).size() > 0);
    // The second cell would lie at x + 1. A column this far right has to be rejected without that
    // sum overflowing.
    EXPECT_EQ(Appended(kWoodTwo, {INT32_MAX, 0}), Points{});
}

// The zero vector is the answer for no crossing, which is why the crossing cases all meet away
// from the origin. Both segments are limited: the lines of the last two cases do meet at (5, 5),
// but that is past (1, 1) on the first segment in one case and past (2, 8) on the second in the
// other. Touching at (5, 0) counts, a shared start does not.
TEST_F(BubblesFooterTest, IntersectPoint) {
    struct Case {
        const char* name;
        Vector2 a1, a2, b1, b2;
        Vector3 expected;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5, 0}},
        {"crossing off centre", {0, 0}, {8, 0}, {2, -4}, {2, 4}, {2, 0, 0}},
        {"touching at an end of the second", {0, 0}, {10, 0}, {5, 0}, {5, 10}, {5, 0, 0}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, {0, 0, 0}},
        {"on one line", {0, 0}, {10, 0}, {2, 0}, {12, 0}, {0, 0, 0}},
        {"a shared start", {3, 3}, {10, 4}, {3, 3}, {-5, 9}, {0, 0, 0}},
        {"miss past the end of the first", {0, 0}, {1, 1}, {0, 10}, {10, 0}, {0, 0, 0}},
        {"miss past the end of the second", {0, 0}, {10, 10}, {0, 10}, {2, 8}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 got = BubblesFooter::GetIntersectPoint(c.a1, c.a2, c.b1, c.b2);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.z, 0.0f);
    }
}

// A distance exists only if the foot of the perpendicular falls on the segment, ends included;
// otherwise the result is 999. For (0, 2) against (0, 0) to (2, 2) the foot is (1, 1), at distance
// sqrt(2). With ends 1e-30 apart the squared length is 1e-60, which a float can only hold as 0, so
// that segment is treated like one with coincident ends.
TEST_F(BubblesFooterTest, DistancePointToSegment) {
    struct Case {
        const char* name;
        Vector2 point, start, end;
        float expected;
    };
    const Case cases[] = {
        {"perpendicular", {5, 3}, {0, 0}, {10, 0}, 3.0f},
        {"on the segment", {4, 0}, {0, 0}, {10, 0}, 0.0f},
        {"slanted", {0, 2}, {0, 0}, {2, 2}, std::sqrt(2.0f)},
        {"at the end's perpendicular", {10, -2}, {0, 0}, {10, 0}, 2.0f},
        {"before the start", {-1, 0}, {0, 0}, {10, 0}, 999.0f},
        {"beyond the end", {11, 1}, {0, 0}, {10, 0}, 999.0f},
        // Coincident ends: no projection, so no distance; never not a number.
        {"coincident ends, point on them", {3, 3}, {3, 3}, {3, 3}, 999.0f},
        {"coincident ends, point apart", {4, 7}, {3, 3}, {3, 3}, 999.0f},
        {"ends too close for their squared length", {0, 1}, {0, 0}, {1e-30f, 0}, 999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float got = BubblesFooter::GetDistancePointToLine(c.point, c.start, c.end);
        EXPECT_FALSE(std::isnan(got));
        EXPECT_FLOAT_EQ(got, c.expected);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with a NaN are false, so the test for a foot on the segment must be one that a
    // NaN fails; asking only whether the foot is outside would let it through.
    EXPECT_EQ(BubblesFooter::GetDistancePointToLine({nan, 0}, {0, 0}, {10, 0}), 999.0f);
}

}  // namespace
