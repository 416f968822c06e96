/*
 * Pins down the exact sequences and ranges of a seeded random generator whose integer and float
 * draws all advance one global state. Tests seed it, draw, and then compare values or the state
 * read back through g_seed. Because the state is shared, the order and number of draws matter to
 * each expected value.
 */
#include "foundation/kv_rand.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>

namespace {

class kv_randTest : public ::testing::Test {
protected:
    // The state outlives a test, so it is set to 1 before and after each one; the fixed numbers
    // below depend on that start.
    void SetUp() override { kv_rand::g_srand(1); }
    void TearDown() override { kv_rand::g_srand(1); }

    // The 15 bits a draw from state s gives, and the state after it.
    static std::int32_t NextR(std::uint32_t& s) {
        // Unsigned arithmetic wraps modulo 2^32 by definition. From state 1 the new state is
        // 1103527590, and its bits 16 to 30 give 16838.
        s = s * 1103515245u + 12345u;
        return static_cast<std::int32_t>((s >> 16) & 0x7FFF);
    }
};

TEST_F(kv_randTest, SeedOneGivesThePublishedSequence) {
    EXPECT_EQ(kv_rand::g_rand(0, 32768), 16838);
    EXPECT_EQ(kv_rand::g_rand(0, 32768), 5758);
    EXPECT_EQ(kv_rand::g_rand(0, 32768), 10113);
    // Seeding replays it.
    kv_rand::g_srand(1);
    EXPECT_EQ(kv_rand::g_seed(), 1u);
    EXPECT_EQ(kv_rand::g_rand(0, 32768), 16838);
}

TEST_F(kv_randTest, MaxIsTheNumberOfValues) {
    std::set<int> fiveToSeven, fromNegative;
    for (int i = 0; i < 200; ++i) {
        // The second argument is a count, so 5 and 3 give 5 to 7; a negative count works by its
        // magnitude.
        fiveToSeven.insert(kv_rand::g_rand(5, 3));
        fromNegative.insert(kv_rand::g_rand(0, -4));
    }
    EXPECT_EQ(fiveToSeven, (std::set<int>{5, 6, 7}));
    EXPECT_EQ(fromNegative, (std::set<int>{0, 1, 2, 3}));

    // max 0: r itself.
    std::uint32_t s = 77;
    kv_rand::g_srand(77);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(kv_rand::g_rand(0, 0), NextR(s));
    EXPECT_EQ(kv_rand::g_seed(), s);
}

TEST_F(kv_randTest, SecondGeneratorSharesTheState) {
    // The new state 58598 over 233280 is about 0.251, which across 0 to 10 comes to 2. Here the
    // second argument is an exclusive upper bound.
    EXPECT_EQ(kv_rand::g_rand2(0, 10), 2);
    EXPECT_EQ(kv_rand::g_seed(), 58598u);
    for (int i = 0; i < 1000; ++i) {
        const int v = kv_rand::g_rand2(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        ASSERT_LT(kv_rand::g_seed(), 233280u);
    }
}

TEST_F(kv_randTest, FloatDrawScalesOneIntegerDraw) {
    // From state 1 the draw is r = 16838; lo = ceil (min x 32768 / max).
    const struct {
        float min, max, expected;
    } cases[] = {
        {1.0f, 2.0f, (16384 + 16838) * 2.0f / 32768.0f},
        {-1.0f, 2.0f, (-16384 + 16838) * 2.0f / 32768.0f},
        {0.3f, 1.0f, (9831 + 16838) / 32768.0f},
    };
    // For min 1 and max 2, (16384 + 16838) x 2 / 32768 is about 2.03, so max sets the scale and
    // does not cap the result.
    for (const auto& c : cases) {
        kv_rand::g_srand(1);
        EXPECT_FLOAT_EQ(kv_rand::g_rand(c.min, c.max), c.expected) << c.min << ", " << c.max;
    }
}

TEST_F(kv_randTest, FloatDrawWithMaxZeroAdvancesOnceAndGivesZero) {
    kv_rand::g_rand(0, 1);
    const std::uint32_t afterOne = kv_rand::g_seed();
    for (float min : {5.0f, 0.0f, -3.0f}) {
        kv_rand::g_srand(1);
        const float v = kv_rand::g_rand(min, 0.0f);
        EXPECT_EQ(v, 0.0f);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(kv_rand::g_seed(), afterOne);
    }
}

TEST_F(kv_randTest, FloatFormsStayInTheirRanges) {
    bool sawTop = false;
    for (int i = 0; i < 100000; ++i) {
        // Starting at -1 makes the range check below fail if the call leaves n unwritten.
        int n = -1;
        const float tenK = kv_rand::g_rand_10kf(n);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 10000);
        ASSERT_GT(tenK, 0.0f);
        ASSERT_FLOAT_EQ(tenK, n / 10000.0f);
        sawTop = sawTop || n == 10000;

        const float range = kv_rand::g_float_range(1.0f);
        ASSERT_GE(range, -1.0f);
        ASSERT_LT(range, 1.0f);
        const float zeroTo = kv_rand::g_float0(2.0f);
        ASSERT_GE(zeroTo, 0.0f);
        ASSERT_LT(zeroTo, 2.0f);
    }
    EXPECT_TRUE(sawTop);
}

TEST_F(kv_randTest, ExtremeArgumentsStayDefined) {
    // Sums wrap and conversions saturate instead of overflowing (checked by the sanitizer build).
    std::uint32_t s = 1;
    const int r = NextR(s);
    // INT_MAX + 16838 does not fit in an int, so the expected value is added unsigned and
    // converted back.
    EXPECT_EQ(kv_rand::g_rand(INT_MAX, 0), static_cast<std::int32_t>(static_cast<std::uint32_t>(INT_MAX) + r));
    kv_rand::g_rand2(INT_MIN, INT_MAX);
    kv_rand::g_rand2(INT_MAX, INT_MIN);
    kv_rand::g_rand(1e30f, 1e-30f);
    kv_rand::g_rand(-1e30f, 1e-30f);
    kv_rand::g_rand(NAN, 1.0f);
    kv_rand::g_rand(INT_MIN, INT_MIN);
    EXPECT_NE(kv_rand::g_seed(), 1u);
}

}  // namespace
