// The record checks at board build: which records are refused and why, and that each
// refusal is one log line.
#include <gtest/gtest.h>

#include "puzzle/PuzzleRecordCheck.h"
#include "support/TestSupport.h"

namespace {

using BubbleData::Bubble;

TEST(PuzzleRecordCheckTest, FaultsOfBubbleRecords) {
    const std::vector<std::pair<Bubble, bool>> cases{
        {{0, 0, 0, 0}, true},       {{9, 999, 6, 0}, true},    {{0, 0, 10, 0}, true},    {{0, 0, 76, 0}, true},
        {{0, 0, 99, 0}, true},      {{0, 0, 7, 0}, false},     {{0, 0, 9, 0}, false},    {{0, 0, 77, 0}, false},
        {{0, 0, -1, 0}, false},     {{0, -1, 0, 0}, false},    {{0, 1000, 0, 0}, false}, {{0, 0, 4, 10}, true},
        {{0, 0, 5, 10}, false},     {{0, 0, 3, 1}, true},      {{0, 0, 4, 1}, false},    {{0, 0, 0, 1000}, true},
        {{0, 0, 0, 2010}, true},    {{0, 0, 0, 2011}, false},  {{0, 0, 0, 28}, false},   {{0, 0, 0, 70}, true},
        {{0, 0, 0, 71}, false},     {{0, 0, 0, -1}, false},    {{0, 0, 0, 43}, true},    {{0, 0, 0, 44}, false},
        // A column outside the row is the board's to refuse.
        {{12, 0, 0, 0}, true},
        // Colour types carry a colour of the model: 0-6, two colours (units digit 0-6), 99.
        {{0, 0, 19, 0}, false},     {{0, 0, 27, 0}, false},    {{0, 0, 70, 0}, true},    {{0, 0, 1234, 4}, false},
        {{0, 0, 23, 4}, true},      {{0, 0, 7, 23}, false},    {{0, 0, 6, 23}, true},    {{0, 0, 99, 14}, true},
        {{0, 0, 8, 14}, false},     {{0, 0, 7, 60}, false},    {{0, 0, 0, 50}, true},    {{0, 0, 100, 11}, false},
        {{0, 0, 9, 40}, false},     {{0, 0, 3, 40}, true},
    };
    for (const auto& [record, valid] : cases)
        EXPECT_EQ(PuzzleRecordCheck::Fault(record, true).empty(), valid)
            << record.x << " " << record.y << " " << record.c << " " << record.t;
    // Covers and creators: rows and types only.
    EXPECT_TRUE(PuzzleRecordCheck::Fault({0, 0, 50, 16}, false).empty());
    EXPECT_FALSE(PuzzleRecordCheck::Fault({0, -3, 0, 16}, false).empty());
    EXPECT_FALSE(PuzzleRecordCheck::Fault({0, 0, 0, 29}, false).empty());
    // The board files a record by its type: a colour bubble in another list is checked too;
    // a creator's colour is not read.
    EXPECT_FALSE(PuzzleRecordCheck::Fault({0, 0, 19, 0}, false).empty());
    EXPECT_TRUE(PuzzleRecordCheck::Fault({0, 0, 50, 26}, false).empty());
}

TEST(PuzzleRecordCheckTest, EachSkippedRecordAndColourIsOneLogLine) {
    testsupport::LogCapture log;
    BubbleData::LEVEL level;
    level.num = 4;
    level.bubbles = {{0, 0, 0, 0}, {1, -1, 0, 0}, {2, 5000, 0, 0}, {3, 0, 0, 555}, {4, 0, 8, 0}, {5, 1, 1, 0}};
    level.covers = {{0, 0, 0, 16}, {1, 0, 0, 29}};
    level.creators = {{9, 0, 0, 26}, {9, 1000000, 0, 26}};
    level.boardCondition.color = {0, 7, 2, -1};
    level.boardCondition.startColor = {99, 1};
    EXPECT_EQ(PuzzleRecordCheck::CheckLevel(level), 9);
    EXPECT_EQ(level.bubbles, (std::vector<Bubble>{{0, 0, 0, 0}, {5, 1, 1, 0}}));
    EXPECT_EQ(level.covers, (std::vector<Bubble>{{0, 0, 0, 16}}));
    EXPECT_EQ(level.creators, (std::vector<Bubble>{{9, 0, 0, 26}}));
    EXPECT_EQ(level.boardCondition.color, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(level.boardCondition.startColor, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(log.LinesWith("level 5: ").size(), 9u);
    EXPECT_EQ(log.LinesWith("skipped: row above 999").size(), 2u);
    EXPECT_EQ(log.LinesWith("dropped").size(), 3u);
}

}  // namespace
