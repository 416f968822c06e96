/*
 * Compares formatted strings and normalized values of the int and float helpers against fixed
 * results. Each formatting case passes a number and a pattern and checks the whole string, sign
 * and grouping included. The formatting cases run in a set order: comma grouping is asked for
 * again after space grouping, so a separator left over from an earlier call would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/NumberExtensions.h"

TEST(NumberExtensionsTest, PatternsWithCommaOrSpaceGroups) {
    EXPECT_EQ(IntExtensions::ToDotSeparated(1234567, "N0"), "1,234,567");
    EXPECT_EQ(IntExtensions::ToSpaceSeparated(1234567, "N0"), "1 234 567");
    EXPECT_EQ(IntExtensions::ToSpaceSeparated(-1234567, "#,##0"), "-1 234 567");
    EXPECT_EQ(IntExtensions::ToDotSeparated(999, "N0"), "999");
    EXPECT_EQ(FloatExtensions::ToDotSeparated(1234.5f, "N2"), "1,234.50");
    EXPECT_EQ(FloatExtensions::ToSpaceSeparated(1234.5f, "N2"), "1 234.50");
    EXPECT_EQ(FloatExtensions::ToDotSeparated(2.5f, "N0"), "3");  // halves away from zero
    // the space grouping ends with the call: the next format groups with commas again
    EXPECT_EQ(FloatExtensions::ToDotSeparated(1e6f, "N0"), "1,000,000");
    EXPECT_EQ(IntExtensions::ToDotSeparated(5, "Z"), "");  // unknown format letter, logged
}

TEST(NumberExtensionsTest, NormalizeClampsAndHandlesAnEmptyRange) {
    EXPECT_FLOAT_EQ(IntExtensions::Normalize(5, 0, 10), 0.5f);
    EXPECT_FLOAT_EQ(IntExtensions::Normalize(-5, 0, 10), 0.0f);
    EXPECT_FLOAT_EQ(IntExtensions::Normalize(15, 0, 10), 1.0f);
    // Both differences change sign, so they cancel: (7 - 10) / (0 - 10) = 0.3.
    EXPECT_FLOAT_EQ(IntExtensions::Normalize(7, 10, 0), 0.3f);  // a reversed range still maps
    EXPECT_FLOAT_EQ(IntExtensions::Normalize(3, 3, 3), 1.0f);
    // With equal bounds there is no width to divide by: 3 reaches the bound and gives 1, 2 lies
    // below it and gives 0.
    EXPECT_FLOAT_EQ(IntExtensions::Normalize(2, 3, 3), 0.0f);
    EXPECT_FALSE(std::isnan(IntExtensions::Normalize(std::numeric_limits<int>::min(), 0,
                                                     std::numeric_limits<int>::max())));
}
