/*
 * Pins down the behaviour of a small value type holding two signed 32-bit coordinates: packing
 * into one 64-bit word, clamping, subtraction, comparison, hashing, printing, distance and
 * direction. Each test builds its own points and keeps no state between tests. The packing and
 * direction cases run from tables with a trace naming the point, so a failure tells which row
 * broke. Extreme coordinates recur because a difference of two 32-bit values needs more than 32
 * bits.
 */
#include "board/BlockPoint.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "BoardGeometryFixture.h"

namespace {

// The word is y in the upper 32 bits and the raw bits of x in the lower 32. For {3, -1} the upper
// half is all ones and the lower half is 3, which gives 0xFFFFFFFF00000003.
TEST(BlockPointTest, PacksIntoOneWordWithXInTheLowHalf) {
    struct Case {
        BlockPoint point;
        std::uint64_t bits;
    };
    const Case cases[] = {
        {{0, 0}, 0x0000000000000000ull},
        {{3, 7}, 0x0000000700000003ull},
        {{-1, 2}, 0x00000002FFFFFFFFull},
        {{3, -1}, 0xFFFFFFFF00000003ull},
        {{-1, -1}, 0xFFFFFFFFFFFFFFFFull},
        {{INT32_MIN, INT32_MAX}, 0x7FFFFFFF80000000ull},
        {{INT32_MAX, INT32_MIN}, 0x800000007FFFFFFFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.ToString());
        const std::int64_t word = c.point.ToInt64();
        // The packed word is signed, so it is compared as unsigned to match the hexadecimal
        // literals bit for bit.
        EXPECT_EQ(static_cast<std::uint64_t>(word), c.bits);
        EXPECT_EQ(BlockPoint::FromInt64(word), c.point);
    }
    // A negative x must not bleed into y through sign extension, nor y into x.
    EXPECT_EQ(BlockPoint::FromInt64(-1), BlockPoint(-1, -1));
    // As a 64-bit number this is positive, yet its low half is all ones, so x must read back as -1
    // while y stays 0.
    EXPECT_EQ(BlockPoint::FromInt64(0xFFFFFFFFll), BlockPoint(-1, 0));
    EXPECT_EQ(BlockPoint::FromInt64(static_cast<std::int64_t>(0xFFFFFFFF00000000ull)), BlockPoint(0, -1));
}

TEST(BlockPointTest, ConstructsSetsAndClamps) {
    EXPECT_EQ(BlockPoint::Empty, BlockPoint(0, 0));
    EXPECT_EQ(BlockPoint(), BlockPoint::Empty);
    // The four-argument form limits both coordinates to the same inclusive range: -5 rises to 0
    // and 12 falls to 9.
    EXPECT_EQ(BlockPoint(-5, 12, 0, 9), BlockPoint(0, 9));
    EXPECT_EQ(BlockPoint(4, 5, 0, 9), BlockPoint(4, 5));

    BlockPoint p(1, 2);
    p.X(7);
    p.Y(-3);
    EXPECT_EQ(p.X(), 7);
    EXPECT_EQ(p.Y(), -3);
    p.Set(BlockPoint(8, 9));
    EXPECT_EQ(p, BlockPoint(8, 9));
    p.Set(-2, 4);
    EXPECT_EQ(p, BlockPoint(-2, 4));
}

TEST(BlockPointTest, SubtractsAndSetsFromOffset) {
    EXPECT_EQ(BlockPoint(5, 3) - BlockPoint(7, 1), BlockPoint(-2, 2));

    BlockPoint p;
    p.SetFromOffset({5, 3}, {7, 1});
    EXPECT_EQ(p, BlockPoint(-2, 2));
    // The limits apply to the difference, not to the inputs: 5 - 7 = -2 becomes -1, and 30 - 1 =
    // 27 + 2 = 29 becomes 1.
    p.SetFromOffset({5, 30}, {7, 1}, -1, 1);
    EXPECT_EQ(p, BlockPoint(-1, 1));
    p.SetFromOffset({5, 3}, {5, 3}, -1, 1);
    EXPECT_EQ(p, BlockPoint(0, 0));
}

TEST(BlockPointTest, ComparesHashesAndPrints) {
    const BlockPoint a(3, 7);
    EXPECT_TRUE(a == BlockPoint(3, 7));
    EXPECT_TRUE(a != BlockPoint(7, 3));
    EXPECT_TRUE(a != BlockPoint(3, 8));
    // A null pointer compares unequal instead of being dereferenced.
    EXPECT_FALSE(a.Equals(nullptr));
    const BlockPoint same(3, 7), other(3, 6);
    EXPECT_TRUE(a.Equals(&same));
    EXPECT_FALSE(a.Equals(&other));
    EXPECT_TRUE(BlockPoint::EqualityCompareFunc(a, same));
    EXPECT_FALSE(BlockPoint::EqualityCompareFunc(a, other));

    // The hash is x XOR y, here 4. It is symmetric, so (7,3) hashes the same and only equality
    // tells the two apart.
    EXPECT_EQ(a.GetHashCode(), 3 ^ 7);
    EXPECT_EQ(BlockPoint(-1, 5).GetHashCode(), -1 ^ 5);

    EXPECT_EQ(a.ToString(), "[3,7]");
    EXPECT_EQ(BlockPoint(-12, 0).ToString(), "[-12,0]");
}

TEST(BlockPointTest, DistanceAndAdjacency) {
    EXPECT_FLOAT_EQ(BlockPoint(2, 2).DistanceTo({3, 3}), 1.41421356f);
    EXPECT_FLOAT_EQ(BlockPoint(0, 0).DistanceTo({3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(BlockPoint(4, 4).DistanceTo({4, 4}), 0.0f);
    // Far-apart points: the differences are taken without overflow.
    EXPECT_FLOAT_EQ(BlockPoint(INT32_MIN, 0).DistanceTo({INT32_MAX, 0}), 4294967295.0f);

    // Adjacent means exactly one step along exactly one axis.
    EXPECT_TRUE(BlockPoint(2, 2).Adjacent({3, 2}));
    EXPECT_TRUE(BlockPoint(2, 2).Adjacent({2, 1}));
    EXPECT_FALSE(BlockPoint(2, 2).Adjacent({3, 3}));  // a diagonal step
    EXPECT_FALSE(BlockPoint(2, 2).Adjacent({2, 2}));
    EXPECT_FALSE(BlockPoint(2, 2).Adjacent({4, 2}));
}

TEST(BlockPointTest, DirectionToTellsWhereThisPointLiesFromTheOther) {
    struct Case {
        BlockPoint from, to;
        CardinalDirection expected;
    };
    const Case cases[] = {
        {{5, 3}, {5, 9}, CardinalDirection::N},  // a smaller row index is N
        {{5, 3}, {5, 3}, CardinalDirection::None},
        {{6, 2}, {5, 3}, CardinalDirection::NE},
        {{9, 3}, {5, 3}, CardinalDirection::E},
        {{6, 8}, {5, 3}, CardinalDirection::SE},
        {{5, 4}, {5, 3}, CardinalDirection::S},
        {{0, 9}, {5, 3}, CardinalDirection::SW},
        {{4, 3}, {5, 3}, CardinalDirection::W},
        {{4, 2}, {5, 3}, CardinalDirection::NW},
        // Differences beyond the 32-bit range still give their sign.
        {{INT32_MIN, 0}, {INT32_MAX, 0}, CardinalDirection::W},
        {{0, INT32_MAX}, {0, INT32_MIN}, CardinalDirection::S},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.ToString() + " to " + c.to.ToString());
        EXPECT_EQ(c.from.DirectionTo(c.to), c.expected);
    }
    EXPECT_EQ(static_cast<int>(CardinalDirection::None), -1);
    EXPECT_EQ(static_cast<int>(CardinalDirection::NW), 7);
}

}  // namespace
