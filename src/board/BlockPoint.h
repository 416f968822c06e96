// The address of one board cell: column `x` (0 at the left) and row `y`. On the puzzle board
// row 0 is the ceiling and rows grow downwards; the level editor's board counts rows upwards
// from row 0 at the bottom.
//
// A register-sized value, copied by value. Where one 64-bit word is passed (script calls,
// packed keys), `x` is the low half and `y` the high half (ToInt64 / FromInt64).
#pragma once

#include <cstdint>
#include <string>

// The direction code of BlockPoint::DirectionTo. A point is N of another when its row index
// is smaller (on the puzzle board: higher on the screen), E when its column is larger.
enum class CardinalDirection : std::int32_t {
    None = -1,
    N = 0,
    NE = 1,
    E = 2,
    SE = 3,
    S = 4,
    SW = 5,
    W = 6,
    NW = 7,
};

class BlockPoint {
public:
    std::int32_t x = 0;  // column
    std::int32_t y = 0;  // row

    // The point (0, 0).
    static const BlockPoint Empty;

    constexpr BlockPoint() = default;
    constexpr BlockPoint(std::int32_t X, std::int32_t Y) : x(X), y(Y) {}
    // X and Y each clamped into [Min, Max].
    constexpr BlockPoint(std::int32_t X, std::int32_t Y, std::int32_t Min, std::int32_t Max)
        : x(Clamp(X, Min, Max)), y(Clamp(Y, Min, Max)) {}
    constexpr BlockPoint(const BlockPoint&) = default;
    constexpr BlockPoint& operator=(const BlockPoint&) = default;

    constexpr std::int32_t X() const { return x; }
    constexpr void X(std::int32_t value) { x = value; }
    constexpr std::int32_t Y() const { return y; }
    constexpr void Y(std::int32_t value) { y = value; }

    constexpr void Set(BlockPoint p2) { *this = p2; }
    constexpr void Set(std::int32_t X, std::int32_t Y) {
        x = X;
        y = Y;
    }

    friend constexpr bool operator==(BlockPoint a, BlockPoint b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(BlockPoint a, BlockPoint b) { return !(a == b); }

    // (p1.x - p2.x, p1.y - p2.y), wrapping on 32 bits like every other cell arithmetic that
    // leaves the range.
    friend constexpr BlockPoint operator-(BlockPoint p1, BlockPoint p2) {
        return {Wrap(static_cast<std::int64_t>(p1.x) - p2.x), Wrap(static_cast<std::int64_t>(p1.y) - p2.y)};
    }

    // Becomes p1 - p2.
    constexpr void SetFromOffset(BlockPoint p1, BlockPoint p2) { *this = p1 - p2; }
    // Becomes p1 - p2, each coordinate then clamped into [Min, Max].
    constexpr void SetFromOffset(BlockPoint p1, BlockPoint p2, std::int32_t Min, std::int32_t Max) {
        const BlockPoint d = p1 - p2;
        x = Clamp(d.x, Min, Max);
        y = Clamp(d.y, Min, Max);
    }

    // False for none; equal when both coordinates match.
    constexpr bool Equals(const BlockPoint* other) const { return other != nullptr && *this == *other; }

    // x XOR y.
    constexpr std::int32_t GetHashCode() const { return x ^ y; }

    // "[x,y]", for example "[3,7]".
    std::string ToString() const;

    // Euclidean distance in cell units, single precision.
    float DistanceTo(BlockPoint p2) const;

    // True when the distance is exactly 1: one step along a row or a column. Hex neighbours
    // on a diagonal are not adjacent in this sense.
    bool Adjacent(BlockPoint p2) const { return DistanceTo(p2) == 1.0f; }

    // The direction of the step from p2 towards this point, each axis reduced to -1, 0 or 1:
    // N (0, -1), NE (1, -1), E (1, 0), SE (1, 1), S (0, 1), SW (-1, 1), W (-1, 0),
    // NW (-1, -1); None for the same point.
    CardinalDirection DirectionTo(BlockPoint p2) const;

    // Equality of two points, as the comparer of a pooled point list's search.
    static constexpr bool EqualityCompareFunc(const BlockPoint& a, const BlockPoint& b) { return a == b; }

    // One 64-bit word: x in the low 32 bits, y in the high 32 bits.
    constexpr std::int64_t ToInt64() const {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
                                         static_cast<std::uint32_t>(x));
    }
    static constexpr BlockPoint FromInt64(std::int64_t value) {
        const auto bits = static_cast<std::uint64_t>(value);
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32))};
    }

private:
    static constexpr std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) {
        return v < lo ? lo : (v > hi ? hi : v);
    }
    static constexpr std::int32_t Wrap(std::int64_t v) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
    }
};

inline constexpr BlockPoint BlockPoint::Empty{0, 0};
