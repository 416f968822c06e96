// tarvel --level runs one level of a level package on the demo puzzle scene: the opening
// slide ends with one ready event, play starts in that frame and the shooter is handed
// over; a missing level and a malformed package are logged and the run still ends well;
// the log is the same on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RunTarvel.h"
#include "support/HostileJson.h"

namespace {

using PuzzleLevelRun = e2e::ScratchRun;

using e2e::Count;

// The argument demo:1:5 names package, level and index, and the last two come back in the log as
// "level 1 (index 5)". No touch is scripted, so after 240 frames the level is still in PLAY with
// its 3 moves and score 0.
TEST_F(PuzzleLevelRun, TheDemoLevelOpensWithOneReadyEventThenPlays) {
    const e2e::Result run = e2e::RunTarvel({"--frames", "240", "--data", Data(), "--log", "--level", "demo:1:5"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(e2e::LinesInOrder(run.output, {
                                                  "level: frame ",
                                                  "package demo: 3 levels",
                                                  "level 1 (index 5)",
                                                  "state PENDING, shooter None",
                                                  "sound 655",
                                                  "event ZANDOR_PUZZLE_READY 700",
                                                  "GameStart",
                                                  "state PLAY, shooter Stay",
                                                  "end: state PLAY, moves 3, score 0",
                                              }));
    EXPECT_EQ(Count(run.output, "event ZANDOR_PUZZLE_READY 700"), 1u) << run.output;
    // This count takes in each event whose name starts with ZANDOR_. Together with the exact count
    // above, a total of 1 means the ready event is the only one: no star, clear or fail event came
    // with it.
    EXPECT_EQ(Count(run.output, "event ZANDOR_"), 1u) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
}

// The demo package has 3 levels, so 4 is the first number past its end. The error must not shorten
// the run: the exit status stays 0 and all 120 frames are counted.
TEST_F(PuzzleLevelRun, AMissingLevelIsLoggedAndTheRunEndsWell) {
    const e2e::Result run = e2e::RunTarvel({"--frames", "120", "--data", Data(), "--log", "--level", "demo:4"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[Error] [tarvel] level: package 'demo' has no level 4 (3 levels)"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("event ZANDOR_"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("end: no level played"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ran 120 frames"), std::string::npos) << run.output;
}

TEST_F(PuzzleLevelRun, AMalformedPackageIsLoggedAndTheRunEndsWell) {
    const std::filesystem::path packages = mDir / "data" / "res" / "bubble-package";
    std::filesystem::create_directories(packages);
    // The text is well-formed JSON, so the refusal has to come from the record's content: x is the
    // fraction 1.5. The temporary stream is destroyed at the end of this statement, which flushes
    // and closes the file before tarvel opens it.
    std::ofstream(packages / "broken_package.json") << R"({"target": [{"bubbles": [{"x": 1.5, "y": 0}]}]})";
    const e2e::Result run = e2e::RunTarvel({"--frames", "120", "--data", Data(), "--log", "--level", "broken:1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[Error] [tarvel] level: package 'broken' cannot be read"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("ran 120 frames"), std::string::npos) << run.output;
    // A missing package: an empty package, so no level 1.
    const e2e::Result missing = e2e::RunTarvel({"--frames", "60", "--data", Data(), "--log", "--level", "nothing:1"});
    ASSERT_EQ(missing.status, 0) << missing.output;
    EXPECT_NE(missing.output.find("not found"), std::string::npos) << missing.output;
    EXPECT_NE(missing.output.find("package 'nothing' has no level 1 (0 levels)"), std::string::npos) << missing.output;
}

// The nesting of 100,000 is far beyond the 512 levels named in the expected message, so the reader
// has to stop with an error. A crash on the way down would show as a failed status or a missing
// last frame line.
TEST_F(PuzzleLevelRun, APackageNestedTooDeepIsLoggedAndTheRunEndsWell) {
    const std::filesystem::path packages = mDir / "data" / "res" / "bubble-package";
    std::filesystem::create_directories(packages);
    // A level record with a 100,000-deep array followed by another member.
    std::ofstream(packages / "deep_package.json")
        << R"({"target": [{"bubbles": )" + testsupport::DeepArray(100000) + R"(, "key": "deep"}]})";
    const e2e::Result run = e2e::RunTarvel({"--frames", "120", "--data", Data(), "--log", "--level", "deep:1"});
    // Failure output is cut to 4000 characters here, so a log that quotes the huge package can't
    // flood the report; a shorter log is printed whole.
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 4000);
    EXPECT_NE(run.output.find("[Error] [tarvel] level: package 'deep' cannot be read: "), std::string::npos)
        << run.output.substr(0, 4000);
    EXPECT_NE(run.output.find("deeper than 512 levels"), std::string::npos) << run.output.substr(0, 4000);
    EXPECT_NE(run.output.find("ran 120 frames"), std::string::npos) << run.output.substr(0, 4000);
}

TEST_F(PuzzleLevelRun, TwoRunsGiveTheSameLog) {
    const std::vector<std::string> args{"--frames", "200", "--data", Data(), "--log", "--level", "demo:3"};
    const e2e::Result a = e2e::RunTarvel(args);
    // Clearing the data directory keeps files left by the first run from changing the second. Both
    // runs use the same path, so a path in the log can't differ either.
    std::filesystem::remove_all(Data());
    const e2e::Result b = e2e::RunTarvel(args);
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    // Two logs that both lack the level would also be equal, so this first makes sure the level
    // really opened.
    EXPECT_NE(a.output.find("event ZANDOR_PUZZLE_READY 700"), std::string::npos) << a.output;
    EXPECT_EQ(a.output, b.output);
}

TEST_F(PuzzleLevelRun, ABadLevelArgumentIsAUsageError) {
    // In order: no level number, a level below 1, an empty package name, an index that isn't a
    // number, and a negative level.
    for (const char* bad : {"demo", "demo:0", ":1", "demo:1:x", "demo:-1"}) {
        const e2e::Result run = e2e::RunTarvel({"--frames", "1", "--data", Data(), "--level", bad});
        // EXPECT instead of ASSERT lets the loop go on, so one run of the test reports each
        // argument that is wrongly accepted.
        EXPECT_NE(run.status, 0) << bad;
        EXPECT_NE(run.output.find("--level needs PACKAGE:N[:INDEX]"), std::string::npos) << run.output;
    }
}

}  // namespace
