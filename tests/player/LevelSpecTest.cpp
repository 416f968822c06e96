// The --level argument: PACKAGE:N[:INDEX], the index defaulting to N.
#include <gtest/gtest.h>

#include "player/CommandLine.h"
#include "player/LevelRunner.h"

namespace {

TEST(LevelSpecTest, PackageLevelAndIndex) {
    auto spec = player::ParseLevelSpec("demo:1:5");
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->package, "demo");
    EXPECT_EQ(spec->number, 1);
    EXPECT_EQ(spec->index, 5);
    spec = player::ParseLevelSpec("NOVICE:12");
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->package, "NOVICE");
    EXPECT_EQ(spec->number, 12);
    // Only two parts were given, so the index is the same 12 as the number.
    EXPECT_EQ(spec->index, 12);
    // Each string breaks one rule: a package and a number are required, both numbers start at 1, a
    // colon must be followed by a value, three parts are the limit, and 99999999999 overflows 32
    // bits.
    for (const char* bad : {"", "demo", "demo:", ":1", "demo:0", "demo:-2", "demo:1:", "demo:1:0", "demo:x", "demo:1:2:3",
                            "demo:99999999999"})
        EXPECT_FALSE(player::ParseLevelSpec(bad)) << bad;

    std::string error;
    auto options = player::ParseCommandLine({"--level", "demo:2"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->level, "demo:2");
    // A bad level fails the whole command line, and the message shows the expected form.
    EXPECT_FALSE(player::ParseCommandLine({"--level", "demo"}, error));
    EXPECT_NE(error.find("PACKAGE:N[:INDEX]"), std::string::npos);
}

}  // namespace
