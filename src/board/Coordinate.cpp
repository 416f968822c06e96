#include "board/Coordinate.h"

#include <cmath>

#include "board/BubblesFooter.h"

namespace {

// A whole float as a cell index: beyond the 32-bit range it gives the nearest end, and not
// a number gives the lowest value; a float-to-int conversion out of range is undefined.
std::int32_t ToCellIndex(float v) {
    if (!(v >= -2147483648.0f)) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<std::int32_t>(v);
}

}  // namespace

float Coordinate::SizeX() { return BubblesFooter::zoom * BubblesFooter::PixelF; }

float Coordinate::SizeY() { return BubblesFooter::zoom * BubblesFooter::PixelF * kRowPitch; }

engine::Vector3 Coordinate::PuzzleToWorld(BlockPoint point, bool isReverse) const {
    return PuzzleToWorld(static_cast<float>(point.x), static_cast<float>(point.y), isReverse);
}

engine::Vector3 Coordinate::PuzzleToWorld(float x, float y, bool isReverse) const {
    const float sizeX = SizeX();
    float posY = SizeY() * y;
    if (isReverse) posY = -posY;
    // The remainder of y / 2 is not zero. y - 2 trunc(y / 2) is that remainder exactly
    // (halving, truncating and doubling are exact, and so is the final difference), and,
    // unlike std::fmod, compiles to a few instructions.
    const bool isOdd = y - 2.0f * std::trunc(y * 0.5f) != 0.0f;
    float posX = sizeX * (x - static_cast<float>(mWidth) * 0.5f + 0.5f);
    if (isOdd != mIsEven) posX += sizeX * 0.5f;  // a short row
    return {posX, posY, 0.0f};
}

BlockPoint Coordinate::WorldToPuzzle(engine::Vector3 position, bool isReverse) const {
    const float sizeX = SizeX();
    // std::rint under the default rounding mode (round to nearest): an exact half goes to
    // the even integer, never away from zero as std::round would.
    float row = std::rint(position.y / SizeY());
    if (isReverse) row = -row;
    const std::int32_t y = ToCellIndex(row);
    const float half = static_cast<float>(mWidth) * 0.5f;
    float column;
    if (IsFullRow(y)) {
        column = std::rint(position.x / sizeX + half - 0.5f);
    } else {
        column = std::rint((position.x - sizeX * 0.5f) / sizeX + half - 0.5f);
    }
    return {ToCellIndex(column), y};
}
