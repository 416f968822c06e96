/*
 * Checks how a bubble record of four integers travels to and from JSON, through both the nlohmann
 * conversion and the project's own mapper. Writing is strict about member order, while reading
 * accepts any order and fills gaps with zero. Bad input must throw without altering the target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/Bubble.h"
#include "foundation/JsonHelper.h"
#include "foundation/JsonMapper.h"

namespace {

using BubbleData::Bubble;
using Json = nlohmann::ordered_json;

TEST(BubbleRecord, JsonRoundTripKeepsEveryFieldInOrder) {
    // The last record uses the 32-bit extremes. The minimum is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const Bubble records[] = {{0, 0, 0, 0}, {3, 12, 11, 0}, {9, 0, 99, 2007}, {-1, -2, -2147483647 - 1, 2147483647}};
    for (const Bubble& b : records) {
        const Json j = b;
        const std::string text = j.dump();
        SCOPED_TRACE(text);
        // The expected text is assembled by hand, so member order and the absence of spaces are
        // both part of the check.
        EXPECT_EQ(text, "{\"x\":" + std::to_string(b.x) + ",\"y\":" + std::to_string(b.y) +
                            ",\"c\":" + std::to_string(b.c) + ",\"t\":" + std::to_string(b.t) + "}");
        EXPECT_EQ(Json::parse(text).get<Bubble>(), b);
        // The field mapper writes the same text.
        EXPECT_EQ(JsonMapper::Write(b), text);
    }
}

TEST(BubbleRecord, ReadingAcceptsAnyMemberOrderAndDefaultsMissingMembersToZero) {
    EXPECT_EQ(Json::parse(R"({"t":14,"c":3,"y":5,"x":2})").get<Bubble>(), Bubble(2, 5, 3, 14));
    EXPECT_EQ(Json::parse(R"({"x":4,"extra":"ignored"})").get<Bubble>(), Bubble(4, 0, 0, 0));
    EXPECT_EQ(Json::parse("{}").get<Bubble>(), Bubble());
}

TEST(BubbleRecord, BadMembersFailAndLeaveTheRecordUnchanged) {
    const char* bad[] = {
        R"({"x":1,"y":"2"})",        // text, not a number
        R"({"x":1.5})",              // not whole
        R"({"c":3000000000})",       // does not fit 32 bits
        R"({"t":-2147483649})",
        R"({"x":null})",
        R"([1,2,3,4])",              // not an object
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Distinct non-zero values make a partial write visible. In the first case x is valid and
        // only y fails, so x must still be 7 afterwards.
        Bubble b(7, 8, 9, 10);
        EXPECT_THROW(from_json(Json::parse(text), b), JsonMapError);
        EXPECT_EQ(b, Bubble(7, 8, 9, 10));
    }
}

// The shape of a level's bubble list as the packages hold it.
TEST(BubbleRecord, ListOfALevelPackage) {
    const std::string text = R"({"target":[{"x":0,"y":1,"c":11,"t":0},{"x":5,"y":0,"c":2,"t":1},{"t":2000}]})";
    const auto list = JsonHelper::GetJsonArray<Bubble>(text);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, (std::vector<Bubble>{{0, 1, 11, 0}, {5, 0, 2, 1}, {0, 0, 0, 2000}}));
    // The last record was read from its type alone, yet all four members are written, so the
    // output is longer than the input.
    EXPECT_EQ(JsonHelper::Serialize(*list, false),
              R"({"target":[{"x":0,"y":1,"c":11,"t":0},{"x":5,"y":0,"c":2,"t":1},{"x":0,"y":0,"c":0,"t":2000}]})");
}

}  // namespace
