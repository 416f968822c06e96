#include "board/Coordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "BoardGeometryFixture.h"
#include "board/BubblesFooter.h"

namespace {

using board_test::BoardGeometryTest;
using engine::Vector3;

constexpr float kRow = 60.0f * 0.866f;  // the default row pitch

class CoordinateTest : public BoardGeometryTest {};

TEST_F(CoordinateTest, SharedGeometryStartsAtWidthTenHeightHundred) {
    const Coordinate fresh;
    EXPECT_EQ(fresh.width(), 10);
    EXPECT_EQ(fresh.height(), 100);
    EXPECT_FALSE(fresh.mIsEven);
    Coordinate c;
    c.width(12);
    c.height(150);
    EXPECT_EQ(c.mWidth, 12);
    EXPECT_EQ(c.mHeight, 150);
}

TEST_F(CoordinateTest, PitchesFollowTheMetrics) {
    EXPECT_FLOAT_EQ(Coordinate::SizeX(), 60.0f);
    EXPECT_EQ(Coordinate::SizeY(), 60.0f * 0.866f);
    EXPECT_NEAR(Coordinate::SizeY(), 51.96f, 1e-4f);

    BubblesFooter::PixelF = 56.0f;
    EXPECT_FLOAT_EQ(Coordinate::SizeX(), 56.0f);
    EXPECT_FLOAT_EQ(Coordinate::SizeY(), 56.0f * 0.866f);
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(BlockPoint(0, 2), true).x, -4.5f * 56.0f);
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(BlockPoint(0, 2), true).y, -2.0f * 56.0f * 0.866f);
}

TEST_F(CoordinateTest, CellToPositionOnBothParities) {
    struct Case {
        bool isEven;
        BlockPoint cell;
        float x;
    };
    const Case cases[] = {
        // Row 0 full, row 1 short.
        {false, {0, 0}, -270.0f},
        {false, {9, 0}, 270.0f},
        {false, {0, 1}, -240.0f},
        {false, {8, 1}, 240.0f},
        // Row 0 short, row 1 full; (9, 0) is the slot past the short row's end.
        {true, {0, 0}, -240.0f},
        {true, {9, 0}, 300.0f},
        {true, {0, 1}, -270.0f},
        {true, {8, 1}, 210.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.ToString() + (c.isEven ? " even" : " odd"));
        Geometry().mIsEven = c.isEven;
        const Vector3 down = Geometry().PuzzleToWorld(c.cell, true);
        EXPECT_FLOAT_EQ(down.x, c.x);
        EXPECT_FLOAT_EQ(down.y, -kRow * static_cast<float>(c.cell.y));
        EXPECT_EQ(down.z, 0.0f);
        const Vector3 up = Geometry().PuzzleToWorld(c.cell, false);
        EXPECT_FLOAT_EQ(up.x, c.x);
        EXPECT_FLOAT_EQ(up.y, kRow * static_cast<float>(c.cell.y));
    }
}

TEST_F(CoordinateTest, FractionalAndNegativeRowsCountAsOdd) {
    // Row -1 is odd: with row 0 full it is a short row.
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(BlockPoint(0, -1), true).x, -240.0f);
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(BlockPoint(0, -1), true).y, kRow);
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(BlockPoint(0, -2), true).x, -270.0f);
    // The float form: a fractional row is odd, a fractional column is kept.
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(0.0f, 0.5f, true).x, -240.0f);
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(0.0f, 0.5f, true).y, -0.5f * kRow);
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(0.0f, -0.5f, true).x, -240.0f);
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(0.0f, 3.0f, true).x, -240.0f);
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(0.0f, -4.0f, true).x, -270.0f);
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(0.0f, 3.0e8f, true).x, -270.0f);  // every float this large is even
    EXPECT_FLOAT_EQ(Geometry().PuzzleToWorld(0.5f, 2.0f, true).x, -240.0f);
}

TEST_F(CoordinateTest, EveryCellOfRowsZeroTo149RoundTrips) {
    for (bool isEven : {false, true}) {
        Geometry().mIsEven = isEven;
        for (bool isReverse : {true, false}) {
            int cells = 0;
            for (std::int32_t y = 0; y < 150; ++y) {
                for (std::int32_t x = 0; x < Geometry().RowWidth(y); ++x) {
                    const BlockPoint cell(x, y);
                    const BlockPoint back = Geometry().WorldToPuzzle(Geometry().PuzzleToWorld(cell, isReverse), isReverse);
                    ASSERT_EQ(back, cell) << (isEven ? "even" : "odd") << (isReverse ? " reversed" : "");
                    ++cells;
                }
            }
            EXPECT_EQ(cells, 75 * 10 + 75 * 9);
        }
    }
}

TEST_F(CoordinateTest, PositionToCellRoundsHalvesToEven) {
    // Column centres: full rows at -270 + 60 x, short rows at -240 + 60 x.
    struct Case {
        float px;
        std::int32_t row;
        std::int32_t column;
    };
    const Case cases[] = {
        {-240.0f, 0, 0},  // half-way between full-row columns 0 and 1
        {-180.0f, 0, 2},  // between 1 and 2
        {-120.0f, 0, 2},  // between 2 and 3
        {-300.0f, 0, 0},  // between -1 and 0: half-way to 0, not away from it
        {-360.0f, 0, -2}, // between -2 and -1
        {-390.0f, 0, -2}, // left of the board: a negative column, unbounded
        {-210.0f, 1, 0},  // half-way between short-row columns 0 and 1
        {-150.0f, 1, 2},  // between 1 and 2
        {270.0f, 1, 8},   // between short-row column 8 and the slot past the row
        {330.0f, 1, 10},  // between 9 and 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + " in row " + std::to_string(c.row));
        const float py = -kRow * static_cast<float>(c.row);
        EXPECT_EQ(Geometry().WorldToPuzzle(Vector3(c.px, py, 0), true), BlockPoint(c.column, c.row));
    }

    // Rows: y / SizeY of an exact half goes to the even row, on either side of row 0. With
    // a pitch of 56 (the fitted pitch of a 60-unit cell) half x SizeY divides back exactly.
    BubblesFooter::PixelF = 56.0f;
    const float size = Coordinate::SizeY();
    const std::pair<float, std::int32_t> rows[] = {{0.5f, 0}, {-0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-2.5f, -2}, {3.5f, 4}};
    for (const auto& [half, row] : rows) {
        const float py = half * size;
        ASSERT_EQ(py / size, half);  // the position is exactly half-way
        EXPECT_EQ(Geometry().WorldToPuzzle(Vector3(-270.0f, py, 0), false).y, row) << half;
        EXPECT_EQ(Geometry().WorldToPuzzle(Vector3(-270.0f, py, 0), true).y, -row) << half;
    }
}

TEST_F(CoordinateTest, PositionToCellPicksTheColumnRuleOfItsRow) {
    // The parity of the row found decides the column offset; flipping the flag moves it.
    const Vector3 onShortRowCentre(-240.0f, -kRow, 0);
    EXPECT_EQ(Geometry().WorldToPuzzle(onShortRowCentre, true), BlockPoint(0, 1));
    Geometry().mIsEven = true;  // row 1 is now full: -240 lies half-way between 0 and 1
    EXPECT_EQ(Geometry().WorldToPuzzle(onShortRowCentre, true), BlockPoint(0, 1));
    EXPECT_EQ(Geometry().WorldToPuzzle(Vector3(-180.0f, -kRow, 0), true), BlockPoint(2, 1));
    Geometry().mIsEven = false;
    EXPECT_EQ(Geometry().WorldToPuzzle(Vector3(-180.0f, -kRow, 0), true), BlockPoint(1, 1));
}

TEST_F(CoordinateTest, PositionsBeyondAnyCellGiveAnInvalidCellNotUndefinedBehaviour) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Geometry().WorldToPuzzle(Vector3(-inf, 0, 0), true).x, INT32_MIN);
    EXPECT_EQ(Geometry().WorldToPuzzle(Vector3(1e30f, 0, 0), true).x, INT32_MAX);
    EXPECT_EQ(Geometry().WorldToPuzzle(Vector3(0, 1e30f, 0), false).y, INT32_MAX);
    EXPECT_EQ(Geometry().WorldToPuzzle(Vector3(0, 1e30f, 0), true).y, INT32_MIN);
    const BlockPoint bad = Geometry().WorldToPuzzle(Vector3(nan, nan, 0), true);
    EXPECT_EQ(bad, BlockPoint(INT32_MIN, INT32_MIN));
    EXPECT_FALSE(Geometry().Contains(bad));
}

TEST_F(CoordinateTest, ContainsTestsColumnsAndTheTopRowOnly) {
    struct Case {
        BlockPoint cell;
        bool expected;
    };
    const Case cases[] = {
        {{9, 250}, true},  // a full row far below any board: rows are not bounded below
        {{9, 1}, false},   // the slot past a short row's end
        {{9, 251}, false},
        {{8, 1}, true},
        {{0, -1}, false},
        {{-1, 0}, false},
        {{10, 0}, false},
        {{0, 0}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Geometry().Contains(c.cell), c.expected) << c.cell.ToString();

    Geometry().mIsEven = true;
    EXPECT_FALSE(Geometry().Contains({9, 250}));
    EXPECT_TRUE(Geometry().Contains({9, 251}));
}

TEST_F(CoordinateTest, CorrectPointPullsTheColumnIntoItsRow) {
    EXPECT_EQ(Geometry().CorrectPoint({9, 1}), BlockPoint(8, 1));
    EXPECT_EQ(Geometry().CorrectPoint({12, 0}), BlockPoint(9, 0));
    EXPECT_EQ(Geometry().CorrectPoint({9, 0}), BlockPoint(9, 0));
    EXPECT_EQ(Geometry().CorrectPoint({5, 3}), BlockPoint(5, 3));
    EXPECT_EQ(Geometry().CorrectPoint({-3, 0}), BlockPoint(-3, 0));  // a negative column stays
    EXPECT_EQ(Geometry().CorrectPoint({12, -1}), BlockPoint(8, -1)); // row -1 is odd, so short

    const BlockPoint leftOfBoard = Geometry().WorldToPuzzle(Vector3(-400.0f, 0, 0), true);
    EXPECT_LT(leftOfBoard.x, 0);
    EXPECT_EQ(Geometry().CorrectPoint(leftOfBoard), leftOfBoard);
}

}  // namespace
