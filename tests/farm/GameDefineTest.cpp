// The game defines: the constants of OnGameStart (define rows, fixed values, market levels),
// the whole-text readers and their "*" arrays, and the text comparison.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "farm/GameDefine.h"
#include "masterdata/MBData.h"

namespace {

using Plumo::mb_data_define;
using Plumo::mb_data_farm_market;

// Checks how GameDefine turns the rows of two master data tables into its class-wide constants,
// and how its readers parse a row's text. A test fills a table through Rows or Market, runs
// OnGameStart or calls a reader with a row id, then compares the results. The tables and the
// constants are shared by the whole process, so TearDown empties the one and zeroes the other
// between tests. Loading comes before OnGameStart, since the constants are set during that call
// and do not follow later changes of the rows.
class GameDefineTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Without this, rows and constants would leak into the next test; the check that the fixed
        // values start at zero depends on it.
        mb_data_define::GetView().Reset(0);
        mb_data_farm_market::GetView().Reset(0);
        GameDefine::Reset();
    }
    // The define table of these rows (ascending ids).
    static void Rows(const std::vector<std::pair<std::int32_t, std::string>>& rows) {
        auto& view = mb_data_define::GetView();
        // Reset drops the rows of an earlier call and takes the number about to be added, so a
        // test can call this helper again to swap the whole table.
        view.Reset(static_cast<std::int32_t>(rows.size()));
        for (const auto& [id, value] : rows) {
            auto row = std::make_unique<mb_data_define>();
            row->id = id;
            row->value = value;
            // The view takes ownership of the row, so the pointer is empty after this line and the
            // fields have to be set before it.
            view.Add(std::move(row));
        }
    }
    // The farm market table of these ids, in this order.
    static void Market(const std::vector<std::int32_t>& ids) {
        auto& view = mb_data_farm_market::GetView();
        view.Reset(static_cast<std::int32_t>(ids.size()));
        for (const std::int32_t id : ids) {
            auto row = std::make_unique<mb_data_farm_market>();
            row->id = id;
            // The same in every row, so the differing levels the tests expect can come from the
            // ids alone.
            row->num = 1;
            view.Add(std::move(row));
        }
    }
};

TEST_F(GameDefineTest, OnGameStartReadsTheDefineRows) {
    // The values are all different, so a constant read from the wrong row shows up. Seven arrive
    // as written; row 529 is scaled by 1000, its "4" becoming a radishSpin of 4000.
    Rows({{502, "200"}, {503, "50"}, {504, "100"}, {506, "30"}, {528, "1"}, {529, "4"}, {530, "25"}, {550, "2.5"}});
    GameDefine::OnGameStart();
    EXPECT_EQ(GameDefine::CoinsInit, 200);
    EXPECT_EQ(GameDefine::CoinsDaily, 50);
    EXPECT_EQ(GameDefine::CoinsAds, 100);
    EXPECT_EQ(GameDefine::dragForce, 30);
    EXPECT_EQ(GameDefine::LuckySpin, 1);
    EXPECT_EQ(GameDefine::radishSpin, 4000);
    EXPECT_EQ(GameDefine::attackSpin, 25);
    EXPECT_FLOAT_EQ(GameDefine::BuffBoosterSpin, 2.5f);
    // Run again on other rows, every constant is set afresh; missing rows give 0.
    Rows({{530, "7"}});
    GameDefine::OnGameStart();
    EXPECT_EQ(GameDefine::attackSpin, 7);
    EXPECT_EQ(GameDefine::CoinsInit, 0);
    EXPECT_EQ(GameDefine::BuffBoosterSpin, 0.0f);
}

TEST_F(GameDefineTest, ReadersTakeTheWholeTextOrZero) {
    // Row 8 is beyond the 32-bit maximum of 2147483647 and reads as 0, not as a clamped value. Row
    // 5 fails for its leading space, while the sign in row 2 is accepted. Id 9 is left out on
    // purpose, to cover a missing row.
    Rows({{1, "12"}, {2, "+7"}, {3, "-3"}, {4, "12abc"}, {5, " 1"}, {6, ""}, {7, "2.5"}, {8, "99999999999"}});
    const std::vector<std::pair<std::int32_t, std::int32_t>> ints = {{1, 12}, {2, 7}, {3, -3}, {4, 0},
                                                                     {5, 0},  {6, 0}, {7, 0},  {8, 0}, {9, 0}};
    for (const auto& [id, value] : ints) EXPECT_EQ(GameDefine::GetInt(id), value) << id;
    EXPECT_FLOAT_EQ(GameDefine::GetFloat(7), 2.5f);
    EXPECT_FLOAT_EQ(GameDefine::GetFloat(3), -3.0f);
    // The leading digits of "12abc" are not salvaged: the float reader also gives 0 when any text
    // is left over.
    EXPECT_EQ(GameDefine::GetFloat(4), 0.0f);
    EXPECT_EQ(GameDefine::GetFloat(9), 0.0f);
}

TEST_F(GameDefineTest, TheFixedValuesAreZeroUntilOnGameStartAndAfterReset) {
    // A lambda, so that each call reads the constants afresh; the expected lists below match it by
    // position and length.
    const auto ints = [] {
        return std::vector<std::int32_t>{GameDefine::ParkingExitSpin, GameDefine::DollarsInit,
                                         GameDefine::DollarsSaveSpin, GameDefine::CustrlWaveNum,
                                         GameDefine::CarsWaveNum,     GameDefine::OfflineMinSpin,
                                         GameDefine::OfflineMaxSpin,  GameDefine::JuicesMaxAdLevel,
                                         GameDefine::FruitsMaxAdLevel};
    };
    const auto floats = [] {
        return std::vector<float>{GameDefine::FruitBoxingSpin, GameDefine::JuiceBoxingSpin,
                                  GameDefine::CarMoveSpeed,    GameDefine::CustrlMoveSpeed,
                                  GameDefine::CarsBillSpin,    GameDefine::DrinkSpin,
                                  GameDefine::CustrlAngrySpin, GameDefine::CarAngrySpin,
                                  GameDefine::CustrlWaveToAngrySpin, GameDefine::CarsWaveToAngrySpin,
                                  GameDefine::BoostAdWaitSpin};
    };
    EXPECT_EQ(ints(), std::vector<std::int32_t>(9, 0));
    EXPECT_EQ(floats(), std::vector<float>(11, 0.0f));
    // They do not depend on the define table: an empty one gives them all; an empty market
    // table gives both levels 1.
    GameDefine::OnGameStart();
    EXPECT_EQ(ints(), (std::vector<std::int32_t>{40, 1000, 60000, 12, 12, 60, 604800, 1, 1}));
    EXPECT_EQ(floats(), (std::vector<float>{10, 10, 80, 60, 6, 6, 20, 1, 30, 1, 10}));
    GameDefine::Reset();
    EXPECT_EQ(ints(), std::vector<std::int32_t>(9, 0));
    EXPECT_EQ(floats(), std::vector<float>(11, 0.0f));
}

TEST_F(GameDefineTest, TheMarketRowsGiveTheLargestRateLevels) {
    struct Case {
        std::vector<std::int32_t> ids;
        std::int32_t fruits;
        std::int32_t juices;
    };
    // The level is the id less 710000 for fruits and less 810000 for juices: 710005 gives 5,
    // 810003 gives 3. 819999 still counts as juice level 9999, whereas 820000 and 720000 fall
    // outside their ranges.
    const std::vector<Case> cases = {
        {{710001, 710002, 710005, 810001, 810003}, 5, 3},
        {{}, 1, 1},
        {{710001, 810001}, 1, 1},                            // level 1 rows change nothing
        {{710007, 710003, 819999, 820000, 709999}, 7, 9999},  // table order, the larger stays; others ignored
        {{720000, 800000, 810002}, 1, 2},
    };
    for (const Case& c : cases) {
        Market(c.ids);
        GameDefine::OnGameStart();
        EXPECT_EQ(GameDefine::FruitsMaxAdLevel, c.fruits) << c.ids.size();
        EXPECT_EQ(GameDefine::JuicesMaxAdLevel, c.juices) << c.ids.size();
    }
    // A reload with fewer rows sets both afresh, from 1.
    Market({710002});
    // Called directly, without OnGameStart. The last case left fruits at 1 and juices at 2, so
    // juices dropping to 1 shows that the old maximum is not carried over.
    GameDefine::OnGameMarketAdLevel();
    EXPECT_EQ(GameDefine::FruitsMaxAdLevel, 2);
    EXPECT_EQ(GameDefine::JuicesMaxAdLevel, 1);
}

TEST_F(GameDefineTest, ArraysSplitAtEveryStarAndKeepEmptyPieces) {
    // A text with n stars gives n + 1 pieces: "1.5*-2*" makes three, the last one empty and read
    // as 0, and "*" makes two empty ones.
    Rows({{1, "1*2*x*4"}, {2, "5"}, {3, ""}, {4, "a**b"}, {5, "1.5*-2*"}, {6, "*"}});
    EXPECT_EQ(GameDefine::GetIntArray(1), (std::vector<std::int32_t>{1, 2, 0, 4}));
    EXPECT_EQ(GameDefine::GetIntArray(2), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(GameDefine::GetIntArray(3), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(GameDefine::GetIntArray(6), (std::vector<std::int32_t>{0, 0}));
    // A missing row gives no elements, unlike row 3, whose empty text still gives one. GetString
    // returns "" for a missing row, so only the array readers tell the two apart.
    EXPECT_TRUE(GameDefine::GetIntArray(99).empty());
    EXPECT_EQ(GameDefine::GetFloatArray(5), (std::vector<float>{1.5f, -2.0f, 0.0f}));
    EXPECT_EQ(GameDefine::GetFloatArray(1), (std::vector<float>{1, 2, 0, 4}));
    EXPECT_TRUE(GameDefine::GetFloatArray(99).empty());
    EXPECT_EQ(GameDefine::GetStringArray(4), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(GameDefine::GetStringArray(3), (std::vector<std::string>{""}));
    EXPECT_EQ(GameDefine::GetStringArray(6), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(GameDefine::GetStringArray(99).empty());
    EXPECT_EQ(GameDefine::GetString(4), "a**b");
    EXPECT_EQ(GameDefine::GetString(99), "");
}

TEST_F(GameDefineTest, StringCompareIsOrdinalEquality) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    // The prefix pairs run in both directions, so a comparison that stops at the end of the
    // shorter text would fail; the last pair pins that case matters.
    const std::vector<Case> cases = {
        {"a-walk", "a-walk", true}, {"a", "a-walk", false}, {"a-walk", "a", false}, {"", "", true},
        {"", "a", false},           {"a", "", false},       {"A", "a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GameDefine::StringCompare(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
