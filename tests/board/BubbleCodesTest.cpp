/*
 * Fixes the integer coding of bubble colours, in which one number stands for a single colour, a
 * pair of colours or neither. One test splits chosen values, another builds every pair and splits
 * it again, and the last ties the enumeration to the same numbers. Together they keep MakeTwoColor
 * and the splitting functions inverse to each other.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "board/BubbleColor.h"
#include "board/BubbleType.h"

namespace {

using V = BubbleColorValue;

// Colour values and how they split: one colour, two colours, random and the invalid ones.
TEST(BubbleCodes, ColorValuesSplitAsTheRecordStoresThem) {
    struct Case {
        std::int32_t c;
        bool single, twoColor;
        std::int32_t first, second, matched;
    };
    // A pair is stored as (first + 1) * 10 + second, so 75 splits into 7 - 1 = 6 and 5.
    // MatchedColor is looser than IsSingle: it returns 7 and 9 unchanged although neither is a
    // single colour, and gives -1 for pairs.
    const Case cases[] = {
        {0, true, false, -1, -1, 0},     {6, true, false, -1, -1, 6},
        {7, false, false, -1, -1, 7},    {9, false, false, -1, -1, 9},
        {10, false, true, 0, 0, -1},     {11, false, true, 0, 1, -1},   // Red overlay, Green main
        {16, false, true, 0, 6, -1},     {17, false, false, -1, -1, -1}, // units 7: not a colour
        {30, false, true, 2, 0, -1},     {75, false, true, 6, 5, -1},
        {76, false, true, 6, 6, -1},     {77, false, false, -1, -1, -1},
        {80, false, false, -1, -1, -1},  {98, false, false, -1, -1, -1},
        {99, false, false, -1, -1, -1},  {100, false, false, -1, -1, -1},
        {-1, false, false, -1, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c);
        EXPECT_EQ(V::IsSingle(k.c), k.single);
        EXPECT_EQ(V::IsTwoColor(k.c), k.twoColor);
        EXPECT_EQ(V::FirstColor(k.c), k.first);
        EXPECT_EQ(V::SecondColor(k.c), k.second);
        EXPECT_EQ(V::MatchedColor(k.c), k.matched);
    }
    EXPECT_EQ(V::Random, 99);
    EXPECT_EQ(V::Count, 7);
}

TEST(BubbleCodes, EveryColorPairMakesATwoColorValueThatSplitsBack) {
    int made = 0;
    for (std::int32_t first = 0; first < V::Count; ++first) {
        for (std::int32_t second = 0; second < V::Count; ++second) {
            const std::int32_t c = V::MakeTwoColor(first, second);
            ASSERT_TRUE(V::IsTwoColor(c)) << c;
            EXPECT_EQ(V::FirstColor(c), first);
            EXPECT_EQ(V::SecondColor(c), second);
            ++made;
        }
    }
    // Seven first colours times seven second colours; the count proves that the loops really ran.
    EXPECT_EQ(made, 49);
    // The level editor's fusion: red on blue gives 30, cyan on orange 75.
    EXPECT_EQ(V::MakeTwoColor(V::ToValue(BubbleColor::Blue), V::ToValue(BubbleColor::Red)), 30);
    EXPECT_EQ(V::MakeTwoColor(V::ToValue(BubbleColor::Cyan), V::ToValue(BubbleColor::Orange)), 75);
    // Indexes outside 0 to 6 must be refused, since plain arithmetic would turn (0, -1) into 9.
    EXPECT_EQ(V::MakeTwoColor(7, 0), -1);
    EXPECT_EQ(V::MakeTwoColor(0, -1), -1);
}

TEST(BubbleCodes, ColorEnumerationIsOneByte) {
    static_assert(sizeof(BubbleColor) == 1);
    EXPECT_EQ(V::ToValue(BubbleColor::Red), 0);
    EXPECT_EQ(V::ToValue(BubbleColor::Cyan), 6);
    // The end marker equals V::Count, so it is not itself a usable colour.
    EXPECT_EQ(V::ToValue(BubbleColor::ColorMax), 7);
}

}  // namespace
