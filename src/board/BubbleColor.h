// Bubble colours and the colour values a record's `c` holds.
//
// `BubbleColor` is the enumeration of the seven colours; colour values themselves are
// stored and compared as 32-bit integers (the record's `c`, the widget's matchedColor), and
// BubbleColorValue gives the rules for them:
//  - 0 to 6: one colour;
//  - 99: random; placing a level record on the board replaces it with a colour of the
//    level's list;
//  - 10 to 76 with a units digit of 0 to 6: two colours, c = 10 x (first + 1) + second.
//    The first colour (c / 10 - 1) gives the overlay sprite, the second (c mod 10) the main
//    sprite; such a bubble matches either colour. Other values from 10 to 98 are not colour
//    values;
//  - 100 and above: not a colour.
// For ice and wood pieces `c` is the shape instead.
#pragma once

#include <cstdint>

enum class BubbleColor : std::uint8_t {
    Red = 0,
    Green = 1,
    Blue = 2,
    Yellow = 3,
    Pink = 4,
    Orange = 5,
    Cyan = 6,
    ColorMax = 7,  // the number of colours, never the colour of a bubble
};

class BubbleColorValue {
public:
    BubbleColorValue() = delete;

    static constexpr std::int32_t Random = 99;
    static constexpr std::int32_t Count = static_cast<std::int32_t>(BubbleColor::ColorMax);

    static constexpr std::int32_t ToValue(BubbleColor color) { return static_cast<std::int32_t>(color); }

    // 0 to 6.
    static constexpr bool IsSingle(std::int32_t c) { return c >= 0 && c < Count; }

    // 10 to 76 with a units digit of 0 to 6.
    static constexpr bool IsTwoColor(std::int32_t c) { return c >= 10 && c <= 76 && c % 10 < Count; }

    // 10 x (first + 1) + second; -1 when either is not a single colour.
    static constexpr std::int32_t MakeTwoColor(std::int32_t first, std::int32_t second) {
        return IsSingle(first) && IsSingle(second) ? 10 * (first + 1) + second : -1;
    }

    // The overlay colour of a two-colour value (c / 10 - 1); -1 for any other value.
    static constexpr std::int32_t FirstColor(std::int32_t c) { return IsTwoColor(c) ? c / 10 - 1 : -1; }

    // The main colour of a two-colour value (c mod 10); -1 for any other value.
    static constexpr std::int32_t SecondColor(std::int32_t c) { return IsTwoColor(c) ? c % 10 : -1; }

    // The colour a bubble matches with as one colour: c when c is below 10, else -1 (two
    // colours, random).
    static constexpr std::int32_t MatchedColor(std::int32_t c) { return c < 10 ? c : -1; }
};
