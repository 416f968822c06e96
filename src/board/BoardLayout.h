// The arithmetic of fitting the board to the screen: from the stretched width of the
// board's container, its scale, the heights of the top and bottom markers (in the local
// space of the board object's parent), the column count and the placement row count, the
// cell size and every placement result. No scene is read or written here.
//
// Made even: an odd value made even down loses 1, made even up gains 1 (-5 gives -6 down
// and -4 up).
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

struct BoardLayout {
    // False when the cell size leaves no pitch (S - 4 <= 0) or there are no columns.
    bool valid = false;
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
// W: the nearest integer to scaleX x rawWidth, halves to even.
std::int32_t StretchedWidth(float rawWidth, float scaleX);
BoardLayout ComputeBoardLayout(const BoardLayoutInput& in);
