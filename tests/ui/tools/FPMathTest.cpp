// The angle and saturating maths: exact angles of the compass points, truncation toward
// zero, the saturating 64-bit add and clamp, and the shuffle seeded from the engine clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "engine/Runtime.h"
#include "engine/Time.h"
#include "ui/tools/FPMath.h"

namespace {

// Checks FPMath's functions by value, mostly without any engine state; the shuffle test alone
// makes a Runtime, because the shuffle's seed comes from its clock. The truncating functions scale
// a float, convert it to a 32-bit integer and divide again, so the limits and the NaN rule of that
// conversion show up in their results too. Results that must be exact are compared with EXPECT_EQ,
// while sines and cosines get a small tolerance.
constexpr std::int64_t kMaxLong = std::numeric_limits<std::int64_t>::max();
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

TEST(FPMath, AnglesRunClockwiseFromUpAndAreExactAtTheCompassPoints) {
    struct Case {
        float x, y, degrees;
    };
    // Angles stay within a full turn and do not go negative: (-1, 1) gives 315, not -45. The zero
    // vector has no direction and gives 90.
    const Case cases[] = {
        {0, 0, 90},  {0, 1, 0},     {1, 0, 90},     {1, 1, 45},     {-1, -1, 225},
        {0, -1, 180}, {-1, 0, 270}, {-1, 1, 315},   {2, -2, 135},
    };
    for (const Case& c : cases) EXPECT_EQ(FPMath::GetAngle(c.x, c.y), c.degrees) << c.x << "," << c.y;
    // 26.5650... truncated to two decimals.
    EXPECT_FLOAT_EQ(FPMath::GetAngle(1, 2), 26.56f);
    // The 3D form takes x and z, the 2D form x and y.
    EXPECT_EQ(FPMath::GetAngle(engine::Vector3{1, 99, 1}), 45.0f);
    EXPECT_EQ(FPMath::GetAngle(engine::Vector3{0, 5, -1}), 180.0f);
    EXPECT_EQ(FPMath::GetAngle(engine::Vector2{-1, 0}), 270.0f);
}

TEST(FPMath, SineCosineTakeDegreesAndTheDirectionTakesRadians) {
    EXPECT_NEAR(FPMath::Sin(90), 1.0f, 1e-6f);
    EXPECT_NEAR(FPMath::Sin(30), 0.5f, 1e-6f);
    EXPECT_NEAR(FPMath::Cos(180), -1.0f, 1e-6f);
    EXPECT_NEAR(FPMath::Cos(60), 0.5f, 1e-6f);

    // The result is (sin, 0, cos) of the angle, so a quarter turn points along x and zero along z.
    // The quarter turn needs a tolerance because a float cannot hold pi / 2 exactly.
    const engine::Vector3 right = FPMath::GetDirection(3.1415927f / 2);
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
    EXPECT_EQ(right.y, 0.0f);
    EXPECT_NEAR(right.z, 0.0f, 1e-6f);
    const engine::Vector3 up = FPMath::GetDirection(0);
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.z, 1.0f);
    EXPECT_EQ(FPMath::GetDirection_dir.y, 0.0f);
}

TEST(FPMath, TruncationGoesTowardZero) {
    // 2.5678 * 10 = 25.678, cut to 25 and divided again to 2.5.
    EXPECT_EQ(FPMath::GetFloat1(2.5678f), 2.5f);
    EXPECT_EQ(FPMath::GetFloat2(2.5678f), 2.56f);
    EXPECT_EQ(FPMath::GetFloat3(2.5678f), 2.567f);
    // Rounding down instead of toward zero would give -2.6 here.
    EXPECT_EQ(FPMath::GetFloat1(-2.5678f), -2.5f);
    EXPECT_EQ(FPMath::GetFloat2(-2.5678f), -2.56f);
    EXPECT_EQ(FPMath::GetFloat3(-2.5678f), -2.567f);
}

TEST(FPMath, FloatToIntSaturatesAndNaNGivesZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(FPMath::ToInt32(nan), 0);
    EXPECT_EQ(FPMath::ToInt32(inf), kMaxInt);
    EXPECT_EQ(FPMath::ToInt32(-inf), kMinInt);
    // 2147483648 is one more than the largest int, and a plain cast of it would be undefined
    // behaviour. Its negative on the next line is exactly the smallest int and fits.
    EXPECT_EQ(FPMath::ToInt32(2147483648.0f), kMaxInt);
    EXPECT_EQ(FPMath::ToInt32(-2147483648.0f), kMinInt);
    EXPECT_EQ(FPMath::ToInt32(-7.9f), -7);
    EXPECT_EQ(FPMath::GetFloat2(nan), 0.0f);
    // 1e10 * 1000 is far above the int range, so the scaled value stops at the largest int before
    // it is divided.
    EXPECT_EQ(FPMath::GetFloat3(1e10f), static_cast<float>(kMaxInt) / 1000.0f);
    EXPECT_EQ(FPMath::GetFloat1(-1e10f), static_cast<float>(kMinInt) / 10.0f);
    EXPECT_EQ(FPMath::GetAngle(nan, 1), 0.0f);
}

TEST(FPMath, ClampAddLongSaturatesAsStated) {
    struct Case {
        std::int64_t value, num, result;
    };
    // A negative sum is judged by the sign of num: 50 - 80 = -30 with a negative num gives 0,
    // while with a positive num it counts as an overflow and gives the largest long.
    const Case cases[] = {
        {kMaxLong - 7, 100, kMaxLong},
        {50, -80, 0},
        {50, -30, 20},
        // The sum is negative and num positive: the largest long, as stated.
        {-10, 5, kMaxLong},
        {kMaxLong, kMaxLong, kMaxLong},
        {0, 0, 0},
        {7, 0, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(FPMath::ClampAddLong(c.value, c.num), c.result) << c.value << " + " << c.num;
}

TEST(FPMath, ClampLongRaisesThenLowers) {
    // The bounds are crossed: 5 is raised to 10, then lowered to 3, so the upper bound wins.
    // std::clamp is undefined for such bounds.
    EXPECT_EQ(FPMath::ClampLong(5, 10, 3), 3);
    EXPECT_EQ(FPMath::ClampLong(-1, 0, 10), 0);
    EXPECT_EQ(FPMath::ClampLong(11, 0, 10), 10);
    EXPECT_EQ(FPMath::ClampLong(5, 0, 10), 5);
}

TEST(FPMath, ShuffleKeepsTheItemsAndRepeatsOnTheVirtualClock) {
    engine::Runtime runtime;
    std::vector<int> empty;
    FPMath::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{42};
    FPMath::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{42});

    std::vector<int> sorted(20);
    std::iota(sorted.begin(), sorted.end(), 0);
    std::vector<int> a = sorted, b = sorted;
    FPMath::Shuffle(a);
    // No frame runs between the two shuffles, so both take their seed from the same tick.
    FPMath::Shuffle(b);
    EXPECT_EQ(a, b) << "same tick count, same order";
    EXPECT_NE(a, sorted);
    std::vector<int> back = a;
    std::sort(back.begin(), back.end());
    // Sorting brings back the start list, so no item was lost or doubled.
    EXPECT_EQ(back, sorted);

    // A later tick seeds another order.
    for (int i = 0; i < 3; ++i) runtime.RunFrame();
    // Starts from the sorted list again, so that only the seed differs from the first shuffle.
    std::vector<int> c = sorted;
    FPMath::Shuffle(c);
    EXPECT_NE(c, a);
}

}  // namespace
