// The game defines read from the define table: the constants of OnGameStart and the
// whole-text integer and float readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "farm/GameDefine.h"
#include "masterdata/MBData.h"

namespace {

using Plumo::mb_data_define;

class GameDefineTest : public ::testing::Test {
protected:
    void TearDown() override {
        mb_data_define::GetView().Reset(0);
        GameDefine::Reset();
    }
    // The define table of these rows (ascending ids).
    static void Rows(const std::vector<std::pair<std::int32_t, std::string>>& rows) {
        auto& view = mb_data_define::GetView();
        view.Reset(static_cast<std::int32_t>(rows.size()));
        for (const auto& [id, value] : rows) {
            auto row = std::make_unique<mb_data_define>();
            row->id = id;
            row->value = value;
            view.Add(std::move(row));
        }
    }
};

TEST_F(GameDefineTest, OnGameStartReadsTheDefineRows) {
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
    Rows({{1, "12"}, {2, "+7"}, {3, "-3"}, {4, "12abc"}, {5, " 1"}, {6, ""}, {7, "2.5"}, {8, "99999999999"}});
    const std::vector<std::pair<std::int32_t, std::int32_t>> ints = {{1, 12}, {2, 7}, {3, -3}, {4, 0},
                                                                     {5, 0},  {6, 0}, {7, 0},  {8, 0}, {9, 0}};
    for (const auto& [id, value] : ints) EXPECT_EQ(GameDefine::GetInt(id), value) << id;
    EXPECT_FLOAT_EQ(GameDefine::GetFloat(7), 2.5f);
    EXPECT_FLOAT_EQ(GameDefine::GetFloat(3), -3.0f);
    EXPECT_EQ(GameDefine::GetFloat(4), 0.0f);
    EXPECT_EQ(GameDefine::GetFloat(9), 0.0f);
}

}  // namespace
