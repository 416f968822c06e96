// The geometry of the hex-offset board: its width, which row parity is the short one, and
// how a cell maps to a local position on the board object and back.
//
// Rows alternate between full rows of `mWidth` cells (columns 0 to mWidth - 1) and short
// rows of mWidth - 1 cells (columns 0 to mWidth - 2) drawn half a column further right.
// With `mIsEven` set, odd rows are full and even rows short; with it clear, even rows are
// full and odd rows short. The column mWidth - 1 of a short row is not a cell: the board's
// grids keep a slot for it, which the board's validity test rejects.
//
// The pitches are derived on every use from the static board metrics (BubblesFooter):
// column pitch SizeX = zoom x PixelF, row pitch SizeY = zoom x PixelF x 0.866. All
// geometry is single precision; conversions round half to even.
//
// There is one shared instance, BubblesFooter::coordinate. Main thread only.
#pragma once

#include <cstdint>

#include "board/BlockPoint.h"
#include "engine/Math.h"

class Coordinate {
public:
    std::int32_t mWidth = 10;   // cells in a full row (the number of columns)
    std::int32_t mHeight = 100; // nominal board height; the board keeps its own grid height
    bool mIsEven = false;       // row-parity flag: set, odd rows are full; clear, even rows are full

    // The row pitch as a fraction of the column pitch.
    static constexpr float kRowPitch = 0.866f;

    constexpr Coordinate() = default;
    constexpr Coordinate(std::int32_t width, std::int32_t height) : mWidth(width), mHeight(height) {}

    constexpr std::int32_t width() const { return mWidth; }
    constexpr void width(std::int32_t value) { mWidth = value; }
    constexpr std::int32_t height() const { return mHeight; }
    constexpr void height(std::int32_t value) { mHeight = value; }

    // Column pitch: zoom x PixelF.
    static float SizeX();
    // Row pitch: zoom x PixelF x 0.866.
    static float SizeY();

    // True when row y is a full row of mWidth cells (by the parity rule; negative rows
    // follow the same rule, so row -1 is odd).
    constexpr bool IsFullRow(std::int32_t y) const { return ((y & 1) != 0) == mIsEven; }
    // The cells in row y: mWidth on a full row, mWidth - 1 on a short row.
    constexpr std::int32_t RowWidth(std::int32_t y) const { return IsFullRow(y) ? mWidth : mWidth - 1; }

    // The local position of a cell on the board object, z 0. isReverse (the puzzle board,
    // the puzzle and the creatures) puts row y at height -SizeY x y, so rows run down the
    // screen; without it (the level editor) rows run up from row 0 at the bottom.
    engine::Vector3 PuzzleToWorld(BlockPoint point, bool isReverse) const;
    // The same for a fractional column and row. A row counts as odd when the remainder of
    // y / 2 is not zero, so a fractional row is odd.
    engine::Vector3 PuzzleToWorld(float x, float y, bool isReverse) const;

    // The cell nearest to a local position, halves going to the even integer. The result is
    // not bounded: a position left of column 0 gives a negative column. Callers test it
    // with the board's validity test or pull it back with CorrectPoint. A position whose
    // cell lies beyond the 32-bit range (or is not a number) gives the nearest end of the
    // range (the lowest for not a number), which no board accepts.
    BlockPoint WorldToPuzzle(engine::Vector3 position, bool isReverse) const;

    // True when the point is a cell of the grid's width: y >= 0, 0 <= x < mWidth, and on a
    // short row x < mWidth - 1. Rows are not bounded below: the height is not consulted.
    constexpr bool Contains(BlockPoint point) const {
        if (point.y < 0 || point.x < 0 || point.x > mWidth - 1) return false;
        return IsFullRow(point.y) || point.x <= mWidth - 2;
    }

    // The point with its column lowered to at most the last column of its row (mWidth - 1
    // on a full row, mWidth - 2 on a short row); the row is unchanged and a negative column
    // stays negative.
    constexpr BlockPoint CorrectPoint(BlockPoint point) const {
        const std::int32_t last = RowWidth(point.y) - 1;
        return {point.x < last ? point.x : last, point.y};
    }
};
