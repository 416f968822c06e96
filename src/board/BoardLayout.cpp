/*
 * Fits the board between two markers by rounding each measure to a whole number, making it even,
 * and deriving the cell size and positions from the results. ComputeBoardLayout works in 64 bits,
 * with Whole guarding the float conversions and InRange the results, and narrows to 32 bits last.
 * StretchedWidth applies the same width rounding on its own, but clamps where the layout refuses.
 */
#include "board/BoardLayout.h"

#include <cmath>
#include <optional>

namespace {

// The whole value of an already rounded measure; none when it is not finite or beyond the
// limit, so the conversion is always defined.
std::optional<std::int64_t> Whole(float rounded) {
    if (!(std::fabs(rounded) <= kBoardLayoutLimit)) return std::nullopt;  // also not a number
    return static_cast<std::int64_t>(rounded);
}

bool InRange(std::int64_t value) {
    constexpr auto limit = static_cast<std::int64_t>(kBoardLayoutLimit);
    return value >= -limit && value <= limit;
}

std::int64_t EvenDown(std::int64_t value) { return (value & 1) != 0 ? value - 1 : value; }

std::int64_t EvenUp(std::int64_t value) { return (value & 1) != 0 ? value + 1 : value; }

}  // namespace

std::int32_t MakeEvenDown(std::int32_t value) { return (value & 1) != 0 ? value - 1 : value; }

std::int32_t MakeEvenUp(std::int32_t value) { return (value & 1) != 0 ? value + 1 : value; }

std::int32_t StretchedWidth(float rawWidth, float scaleX) {
    const float product = std::rint(scaleX * rawWidth);
    // Tested before the clamp, since fmin ignores a NaN operand and would turn it into the limit.
    if (std::isnan(product)) return 0;
    return static_cast<std::int32_t>(std::fmax(-kBoardLayoutLimit, std::fmin(product, kBoardLayoutLimit)));
}

BoardLayout ComputeBoardLayout(const BoardLayoutInput& in) {
    BoardLayout out;
    // Also keeps the division by columns below away from zero; outOfRange stays false.
    if (in.columns < 1) return out;
    BoardLayout refused;
    refused.outOfRange = true;
    // The integer steps run in 64 bits on values within the limit, so none can overflow;
    // the results are checked against the limit before they are kept.
    const std::optional<std::int64_t> rawW = Whole(std::rint(in.scaleX * in.rawWidth));
    const std::optional<std::int64_t> rawH = Whole(std::ceil(in.topY - in.bottomY));
    const std::optional<std::int64_t> floorTop = Whole(std::floor(in.topY));
    if (!rawW || !rawH || !floorTop || !std::isfinite(in.bottomY)) return refused;
    // For rawWidth 720, scaleX 1, topY 500, bottomY -400, 10 columns and 5 rows: W 720, H 900, T
    // 50, S 72, pitch 68, boardY -414, U -450, drawFirstY -28, leftX 324.
    const std::int64_t W = EvenDown(*rawW);
    const std::int64_t H = EvenUp(*rawH);
    const std::int64_t T = EvenUp(*floorTop - H / 2);
    const std::optional<std::int64_t> rawS =
        Whole(std::ceil(static_cast<float>(W) / static_cast<float>(in.columns)));
    if (!rawS) return refused;
    const std::int64_t S = EvenUp(*rawS);
    // A width of 30 over 10 columns gives 3, made even 4, and so no pitch: invalid, but not out of
    // range.
    if (S - 4 <= 0) return out;
    const std::optional<std::int64_t> G = Whole(std::ceil(in.bottomY + static_cast<float>(S / 2 - T)));
    const std::optional<std::int64_t> rawU = Whole(std::ceil(in.bottomY - static_cast<float>(T)));
    if (!G || !rawU) return refused;
    const std::int64_t U = EvenUp(*rawU);
    const std::int64_t firstY = EvenDown(static_cast<std::int64_t>(in.rows) * (S - 4) + (U + 2) + 80);
    // Evening and offsets can step past the limit after Whole accepted a value: a rawU of 16777216
    // makes U + 2 16777218.
    for (std::int64_t result : {W, H, T, S, EvenDown(*G), U + 2, H - 4, firstY, W / 2 - S / 2})
        if (!InRange(result)) return refused;
    const auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
    out.valid = true;
    out.width = i32(W);
    out.height = i32(H);
    out.top = i32(T);
    out.cellSize = i32(S);
    out.pitch = i32(S - 4);
    out.boardY = i32(EvenDown(*G));
    out.drawArea = BoardRect{i32(-W / 2), i32(U + 2), i32(W), i32(H - 4)};
    out.drawFirstY = i32(firstY);
    out.leftX = i32(W / 2 - S / 2);
    return out;
}
