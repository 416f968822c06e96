// The arithmetic of fitting the board to the screen: from the stretched width of the
// board's container, its scale, the heights of the top and bottom markers (in the local
// space of the board object's parent), the column count and the placement row count, the
// cell size and every placement result. No scene is read or written here.
//
// Made even: an odd value made even down loses 1, made even up gains 1 (-5 gives -6 down
// and -4 up).
//
// Every measure is checked before it becomes an integer: the stretched width, the height
// between the markers, the markers' heights and every rounded step must be finite and
// within +-kBoardLayoutLimit, and so must every result. A measure that is not (a scale or a
// position of infinity, not a number or 1e308 from a script) refuses the whole layout, so
// no such float is ever converted, and what the board reads of a layout (its integer sums
// and its row counts) stays far from the 32-bit range.
#pragma once

#include <cstdint>

#include "board/CrossBoard.h"

struct BoardLayoutInput {
    float rawWidth = 0;   // the sticker's stretched width
    float scaleX = 1;     // the container's local scale x
    float topY = 0;
    float bottomY = 0;
    std::int32_t columns = 10;
    std::int32_t rows = 5;
};

// The largest magnitude of a layout measure or result, in UI units: 2^24, where floats
// still hold every integer, and thousands of screens tall.
inline constexpr float kBoardLayoutLimit = 16777216.0f;

struct BoardLayout {
    // False when the cell size leaves no pitch (S - 4 <= 0), there are no columns, or a
    // measure is out of range (outOfRange).
    bool valid = false;
    // Set when a measure or a result is not finite or beyond kBoardLayoutLimit.
    bool outOfRange = false;
    std::int32_t width = 0;       // W, mDrawWidth
    std::int32_t height = 0;      // H, mDrawHeight
    std::int32_t top = 0;         // T, mDrawTop3 and the draw parent's y
    std::int32_t cellSize = 0;    // S, PixelSizeF
    std::int32_t pitch = 0;       // S - 4, PixelF
    std::int32_t boardY = 0;      // the board object's local y
    BoardRect drawArea;           // mDrawArea
    std::int32_t drawFirstY = 0;  // mDrawFirstY
    std::int32_t leftX = 0;       // leftPosition's local x
};

std::int32_t MakeEvenDown(std::int32_t value);
std::int32_t MakeEvenUp(std::int32_t value);
// W: the nearest integer to scaleX x rawWidth, halves to even; clamped to
// +-kBoardLayoutLimit, and 0 when the product is not a number.
std::int32_t StretchedWidth(float rawWidth, float scaleX);
BoardLayout ComputeBoardLayout(const BoardLayoutInput& in);
