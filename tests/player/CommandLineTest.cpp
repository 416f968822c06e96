/*
 * Checks that the command line parser turns an argument list into options, or gives no result and
 * fills the caller's error string. One test sets the fields through a full argument list and looks
 * at the defaults, one follows directory paths through their clean-up, and one pairs bad arguments
 * with their messages. The messages are compared in full, so a change of wording in the parser
 * needs the same change here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/CommandLine.h"

using player::ParseCommandLine;

TEST(CommandLine, ParsesEveryOption) {
    std::string error;
    auto o = ParseCommandLine({"--content", "c", "--data=d", "--mode", "updater", "--frames", "60", "--input", "in.txt", "--activity", "act.txt",
                               "--seed", "-7", "--start-time", "1700000000.5", "--screen", "640x960", "--realtime",
                               "--log"},
                              error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->content, "c");
    // Given as "--data=d": a value may be attached with '=' or follow as the next argument.
    EXPECT_EQ(o->data, "d");
    EXPECT_EQ(o->mode, player::StartMode::Updater);
    EXPECT_EQ(o->frames, 60);
    EXPECT_EQ(o->input, "in.txt");
    EXPECT_EQ(o->activity, "act.txt");
    EXPECT_EQ(o->seed, -7);
    // Seconds with a fraction become whole milliseconds: 1700000000.5 gives 1700000000500.
    EXPECT_EQ(o->startUnixMilliseconds, 1700000000500LL);
    EXPECT_EQ(o->screenWidth, 640);
    EXPECT_EQ(o->screenHeight, 960);
    EXPECT_TRUE(o->realtime);
    EXPECT_TRUE(o->log);
    EXPECT_FALSE(o->help);

    auto defaults = ParseCommandLine({}, error);
    ASSERT_TRUE(defaults);
    // No frame count is a state of its own, distinct from a count of 0.
    EXPECT_FALSE(defaults->frames);
    EXPECT_EQ(defaults->mode, player::StartMode::Develop);
}

TEST(CommandLine, TheDirectoriesAreNormalisedOnce) {
    struct Case {
        const char* typed;
        const char* normal;
    };
    // The root keeps its slash, as it would otherwise become empty, and an empty path stays empty
    // and does not turn into ".".
    for (const Case& c : {Case{"dir", "dir"}, Case{"dir/", "dir"}, Case{"dir/.", "dir"}, Case{"dir/./", "dir"},
                          Case{"a/../dir//", "dir"}, Case{"/abs/dir/", "/abs/dir"}, Case{"/", "/"}, Case{"", ""}}) {
        SCOPED_TRACE(c.typed);
        std::string error;
        auto o = ParseCommandLine({"--content", c.typed, "--data", c.typed}, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->content.string(), c.normal);
        EXPECT_EQ(o->data.string(), c.normal);
    }
}

TEST(CommandLine, RejectsBadArgumentsWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // "10x" fails because the whole value must be a number. "0x10" has the right form but a width
    // of 0.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unknown option 'stray'"},
        {{"--frames"}, "option '--frames' needs a value"},
        {{"--frames", "-1"}, "--frames needs a whole number of frames, not '-1'"},
        {{"--frames", "10x"}, "--frames needs a whole number of frames, not '10x'"},
        {{"--seed", "1.5"}, "--seed needs a whole number, not '1.5'"},
        {{"--mode", "play"}, "unknown mode 'play' (develop, updater or browse)"},
        {{"--screen", "720"}, "--screen needs WIDTHxHEIGHT in pixels, not '720'"},
        {{"--screen", "0x10"}, "--screen needs WIDTHxHEIGHT in pixels, not '0x10'"},
        {{"--start-time", "soon"}, "--start-time needs Unix seconds, not 'soon'"},
        {{"--log=yes"}, "option '--log' takes no value"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the case before cannot pass for this one.
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error)) << c.args[0];
        EXPECT_EQ(error, c.reason);
    }
}
