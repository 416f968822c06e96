// Runs the tarvel program itself and checks its exit status and output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;

using TarvelRun = e2e::ScratchRun;

TEST_F(TarvelRun, HelpPrintsTheCommandLine) {
    Result r = RunTarvel({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("usage: tarvel"), std::string::npos);
    EXPECT_NE(r.output.find("--start-time"), std::string::npos);
}

// The second run differs only in lacking the log switch, which shows that the "[tarvel]" lines
// depend on it. It reuses the data directory the first run left behind.
TEST_F(TarvelRun, HeadlessRunOfSixtyFramesOnTheDemoContent) {
    Result r = RunTarvel({"--frames", "60", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("[Log] [tarvel] ran 60 frames"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(Data()));

    Result quiet = RunTarvel({"--frames", "60", "--data", Data()});
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("[tarvel]"), std::string::npos) << quiet.output;
}

TEST_F(TarvelRun, BadCommandLinesExitWithStatusTwo) {
    // The first line is well formed and the second is not, so the expected "input.txt:2" also pins
    // that lines are counted from 1. Each temporary stream closes at its semicolon, so the text is
    // on disk before the program starts.
    std::ofstream(mDir / "input.txt") << "0 key Escape down\n3 key Fnord down\n";
    std::ofstream(mDir / "activity.txt") << "soon eea 1\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Messages are matched as substrings, without the leading directories, because the scratch
    // path is not fixed. The program's error output is merged into the result, so either stream
    // will do.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--content", (mDir / "missing").string()}, "does not exist"},
        {{"--data", Data(), "--input", (mDir / "input.txt").string()}, "input.txt:2: unknown key 'Fnord'"},
        {{"--data", Data(), "--input", (mDir / "absent.txt").string()}, "absent.txt"},
        {{"--data", Data(), "--activity", (mDir / "activity.txt").string()}, "activity.txt"},
    };
    for (const Case& c : cases) {
        Result r = RunTarvel(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(TarvelRun, TwoRunsWithTheSameArgumentsGiveIdenticalOutput) {
    // The input file sits beside the data directory, not in it, so it survives when the data
    // directory is removed before the second run.
    std::ofstream(mDir / "input.txt") << "2 touch 0 began 100 200\n5 touch 0 ended 120 260\n9 key Escape down\n";
    // Seed and start time are given explicitly so that both runs receive the same values.
    std::vector<std::string> args = {"--frames", "120", "--data", Data(), "--seed", "42", "--start-time",
                                     "1800000000", "--input", (mDir / "input.txt").string(), "--log"};
    Result first = RunTarvel(args);
    EXPECT_EQ(first.status, 0) << first.output;
    // Two empty outputs would compare equal, so the first must have printed something for the
    // comparison to mean anything.
    EXPECT_FALSE(first.output.empty());
    // On fresh data: the first run left its farm save, which the second would read.
    EXPECT_TRUE(RunsAlikeOnFreshData(args, first));
}

}  // namespace
