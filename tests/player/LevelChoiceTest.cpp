// The --level argument: PACKAGE:N[:INDEX], the index defaulting to N.
#include <gtest/gtest.h>

#include "player/CommandLine.h"
#include "player/LevelRunner.h"

namespace {

TEST(LevelChoiceTest, PackageLevelAndIndex) {
    auto choice = player::ParseLevelChoice("demo:1:5");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->package, "demo");
    EXPECT_EQ(choice->number, 1);
    EXPECT_EQ(choice->index, 5);
    choice = player::ParseLevelChoice("NOVICE:12");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->package, "NOVICE");
    EXPECT_EQ(choice->number, 12);
    // With no third part the index takes the level number, here 12.
    EXPECT_EQ(choice->index, 12);
    // Refused are missing or empty parts, numbers below 1, text in place of a number, a fourth
    // part, and 99999999999, which does not fit in 32 bits.
    for (const char* bad : {"", "demo", "demo:", ":1", "demo:0", "demo:-2", "demo:1:", "demo:1:0", "demo:x", "demo:1:2:3",
                            "demo:99999999999"})
        EXPECT_FALSE(player::ParseLevelChoice(bad)) << bad;

    std::string error;
    auto options = player::ParseCommandLine({"--level", "demo:2"}, error);
    ASSERT_TRUE(options) << error;
    // The option keeps the text as typed, though its form is already checked while parsing, as the
    // next case shows.
    EXPECT_EQ(options->level, "demo:2");
    EXPECT_FALSE(player::ParseCommandLine({"--level", "demo"}, error));
    EXPECT_NE(error.find("PACKAGE:N[:INDEX]"), std::string::npos);
}

}  // namespace
