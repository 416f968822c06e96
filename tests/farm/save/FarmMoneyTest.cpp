// Farm money on the save document: saturating additions, the once-a-minute money flush,
// prices by level, production rates and parking places from the level rows, the income per
// minute and the offline income.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "farm/save/SaveFixture.h"

namespace {

using savetest::SaveFixture;

// Checks how money is added, saved and earned on the save document, with the fixture supplying the
// tables, the clock and a count of writes. Additions go to the document in memory at once, while
// the write to storage waits for a forced call or for more than a minute since the last write.
// Levels choose table rows that give prices and rates, the rates and prices give the income per
// minute, and that income times the minutes away gives the offline income. Results stay between
// zero and the largest value of their type.
class FarmMoneyTest : public SaveFixture {};

TEST_F(FarmMoneyTest, AdditionsSaturateAtZeroAndAtTheLargestValue) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t money, add, expected;
    };
    // The pair 0 and kMax lands exactly on the limit without passing it, while kMax and 1 would
    // overflow if the sum were formed before the check.
    for (const Case& c : std::vector<Case>{{3000, -5000, 0}, {kMax, 1, kMax}, {1000, 24, 1024}, {0, kMax, kMax}}) {
        Doc().mDollars = c.money;
        Doc().AddDollars(c.add);
        EXPECT_EQ(Doc().GetIsDollars(), c.expected) << c.money << " + " << c.add;
    }
}

TEST_F(FarmMoneyTest, UnforcedAdditionsWriteOnlyMoreThanAMinuteAfterTheLastWrite) {
    LocalSave::OnBeginScene();
    LocalSave::AddDollars(1, true);  // forced: writes at once and restarts the minute
    EXPECT_EQ(Writes(), 1u);
    Advance(30'000);
    LocalSave::AddDollars(2, false);
    Advance(30'000);
    LocalSave::AddDollars(3, false);  // 60 s: not more than a minute
    EXPECT_EQ(Writes(), 1u);
    Advance(1'000);
    LocalSave::AddDollars(4, false);  // 61 s
    EXPECT_EQ(Writes(), 2u);
    // The write carries all the money held in memory, not just the last addition: 1000 at the
    // start plus 1 + 2 + 3 + 4.
    EXPECT_EQ(Stored(Main())["Dollars"], 1010);
    Advance(1'000);
    LocalSave::AddDollars(5, false);
    EXPECT_EQ(Writes(), 2u);
    LocalSave::AddDollars(6, true);
    EXPECT_EQ(Writes(), 3u);
    // The forced write restarted the minute: 60 s after it (61 s after the unforced one)
    // does not write, 61 s after it does.
    Advance(60'000);
    LocalSave::AddDollars(7, false);
    EXPECT_EQ(Writes(), 3u);
    Advance(1'000);
    LocalSave::AddDollars(8, false);
    EXPECT_EQ(Writes(), 4u);
}

TEST_F(FarmMoneyTest, TheMinuteIsMeasuredAcrossTheWrapOfTheTickCounter) {
    LocalSave::OnBeginScene();
    const std::int32_t now = engine::Time::SystemTickCount();
    // The subtraction is done unsigned because a signed one could overflow near the wrap, which is
    // undefined in C++. The result is a tick 61 s in the past even if the counter wrapped in
    // between.
    Doc().mDollarsSaveTick = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - 61'000u);
    LocalSave::AddDollars(1, false);
    EXPECT_EQ(Writes(), 1u);
    // The difference has to be read as signed: -5000 is not more than a minute, but as an unsigned
    // number it would be 4294962296 and force a write.
    Doc().mDollarsSaveTick = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) + 5'000u);  // ahead: no write
    LocalSave::AddDollars(1, false);
    EXPECT_EQ(Writes(), 1u);
}

TEST_F(FarmMoneyTest, PricesComeFromTheGradeRowOfTheLevel) {
    Doc().mFruitsLevel = 4;
    Doc().mJuicesLevel = 2;
    EXPECT_EQ(Doc().GetFruitsPrice(), 26);
    EXPECT_EQ(Doc().GetJuicesPrice(), 18);
    // Levels beyond the last grade row give a price of 0 rather than the last known price. The
    // largest int also checks that looking up the row copes with an extreme level.
    Doc().mJuicesLevel = 9;
    Doc().mFruitsLevel = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(Doc().GetJuicesPrice(), 0);
    EXPECT_EQ(Doc().GetFruitsPrice(), 0);
}

TEST_F(FarmMoneyTest, RatesSumTheRowsUpToTheLevelAndAddOneLevelsRow) {
    Doc().mFruitsAdLevel = 3;
    Doc().UpdateCarsToProduce(true);
    EXPECT_EQ(Doc().mCarsToProducePerSecond, 4);  // 2 + 1 + 1
    Doc().mFruitsAdLevel = 4;
    Doc().UpdateCarsToProduce(false);
    EXPECT_EQ(Doc().mCarsToProducePerSecond, 5);
    Doc().mFruitsAdLevel = 9;  // no row: nothing added
    Doc().UpdateCarsToProduce(false);
    EXPECT_EQ(Doc().mCarsToProducePerSecond, 5);
    // With true the rate is rebuilt from the rows and replaces the old value, so it is 6 and not 5
    // + 6. With false only the row of the current level is added, so each level must be added
    // once.
    Doc().UpdateCarsToProduce(true);
    EXPECT_EQ(Doc().mCarsToProducePerSecond, 6);

    Doc().mJuicesAdLevel = 2;
    Doc().UpdatePeopleToProduce(true);
    EXPECT_EQ(Doc().mPeopleToProducePerSecond, 3);
    Doc().mParkingsLevel = 3;
    Doc().UpdateParkingsCount(true);
    EXPECT_EQ(Doc().mParkingsCount, 4);
    Doc().mParkingsLevel = 0;
    Doc().UpdateParkingsCount(true);
    EXPECT_EQ(Doc().mParkingsCount, 0);
}

TEST_F(FarmMoneyTest, TheIncomeOfANewFarmIs24AMinuteAndLargeProductsAreClamped) {
    Doc().UpdateDollarsPerSecond();
    // The fruits give 660 / 55 = 12 and the juices 780 / 65 = 12.
    EXPECT_EQ(Doc().mDollarsPerSecond, 24);  // (1 x 11 x 60) / 55 + (1 x 13 x 60) / 65

    Doc().mCarsToProducePerSecond = 1;  // fewer cars than boxes: the cars count
    Doc().mFruitsList = {51001, 51002};
    Doc().UpdateDollarsPerSecond();
    EXPECT_EQ(Doc().mDollarsPerSecond, 24);

    savetest::FillTable(&Plumo::mb_data_fruit_grade::price, {{310001, std::numeric_limits<std::int32_t>::max()}});
    // Now the two boxes are the smaller number. 2 x 2147483647 x 60 / 55 is about 4.69 billion,
    // which no longer fits 32 bits, so the result stops at the largest int.
    Doc().mCarsToProducePerSecond = std::numeric_limits<std::int32_t>::max();
    Doc().UpdateDollarsPerSecond();
    EXPECT_EQ(Doc().mDollarsPerSecond, std::numeric_limits<std::int32_t>::max());
}

TEST_F(FarmMoneyTest, OfflineIncomeCountsAtMostSevenDaysFromTheLastWrite) {
    struct Case {
        std::int64_t away;
        std::int32_t perMinute, expected;
    };
    const std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
    // Only whole minutes count, so 59 s earn nothing. Ten days, 864000 s, are cut to seven: 604800
    // / 60 = 10080 minutes, times 30 is 302400. A last write 500 s in the future earns 0 instead
    // of taking money away, and the last row goes past 32 bits and is clamped.
    for (const Case& c : std::vector<Case>{{59, 30, 0},
                                           {60, 30, 30},
                                           {120, 30, 60},
                                           {864000, 30, 302400},
                                           {-500, 30, 0},
                                           {604800, kMax32, kMax32}}) {
        Doc().mDollarsPerSecond = c.perMinute;
        Doc().mLastOffline = static_cast<std::int32_t>(kv_gameware::GetCurTime() - c.away);
        Doc().UpdateDollarsOffline();
        EXPECT_EQ(Doc().mDollarsOffline, c.expected) << c.away << " s at " << c.perMinute;
    }
}

}  // namespace
