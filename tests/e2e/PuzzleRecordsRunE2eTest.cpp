// Levels with records the board cannot hold, played by `tarvel --level` from a replacement
// package in the data directory: demo level 1 with one bad record added, shot straight up
// at frame 90 (the tap of the worked runs). The bad record is skipped with its log line,
// and the level still plays, books its shot and clears.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunTarvel.h"

namespace {

using e2e::Count;

class PuzzleRecordsRun : public e2e::ScratchRun {
protected:
    // Plays level 1 of a package "faults" whose one level is demo level 1 with the cell
    // objects `before` and `after` (JSON list items) around its two reds, with the
    // straight-up tap.
    e2e::Result Play(const std::string& before, const std::string& after) {
        const std::filesystem::path packages = mDir / "data" / "res" / "bubble-package";
        std::filesystem::create_directories(packages);
        std::ofstream(packages / "faults_package.json")
            << R"({"target": [{"key": "faults-1", "bubbles": [)" << before
            << R"({"x": 4, "y": 0, "c": 0, "t": 0}, {"x": 5, "y": 0, "c": 0, "t": 0})" << after
            << R"(], "boardCondition": {"color": [0, 1], "startColor": [0, 1], "starScore": [10, 20, 30],)"
            << R"( "moveCount": 3}}]})";
        const std::filesystem::path input = mDir / "input.txt";
        std::ofstream(input) << "90 touch 0 began 360 900\n92 touch 0 ended 360 900\n";
        return e2e::RunTarvel(
            {"--frames", "360", "--data", Data(), "--log", "--level", "faults:1:5", "--input", input.string()});
    }
};

// The gatekeeper count is what the board holds: a gatekeeper record in column 10 is refused,
// one displaced from its cell by a later record is gone, and either way the level plays as
// a colour level instead of counting as cleared from the start.
TEST_F(PuzzleRecordsRun, ARefusedOrDisplacedGatekeeperLeavesALevelThatPlaysAndEnds) {
    struct Case {
        const char* what;
        std::string before, after, logged, end;
    };
    const std::vector<Case> cases{
        {"column 10", "", R"(, {"x": 10, "y": 0, "c": 0, "t": 6})", "the cell lies outside the board",
         "end: state FINAL, moves 0, score 1030"},
        // The red that displaced it pops with the others.
        {"displaced", R"({"x": 3, "y": 0, "c": 0, "t": 6}, {"x": 3, "y": 0, "c": 0, "t": 0}, )", "",
         "replaces bubble[3,0]", "end: state FINAL, moves 0, score 1040"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const e2e::Result run = Play(c.before, c.after);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Count(run.output, c.logged), 1u) << run.output;
        EXPECT_TRUE(e2e::LinesInOrder(run.output, {"GameStart", "state PLAY, shooter Stay", "sound 643",
                                                   "shot landed (4,1) path 23 points, moves left 2",
                                                   "event ZANDOR_PUZZLE_CLEARSTART", "event ZANDOR_PUZZLE_CLEARED",
                                                   c.end}));
        EXPECT_EQ(Count(run.output, "event ZANDOR_PUZZLE_CLEARED"), 1u) << run.output;
    }
}

// A balloon anchored in the slot past a short row's end is skipped with one log line: no
// anchor and no placeholders are left to hold the level open, and it clears.
TEST_F(PuzzleRecordsRun, ABalloonAnchoredPastAShortRowsEndIsSkippedAndTheLevelClears) {
    const e2e::Result run = Play("", R"(, {"x": 9, "y": 1, "c": 2, "t": 14})");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "[CrossBoard] Create [9,0]: the slot past a short row's end is not a cell; skipped"),
              1u)
        << run.output;
    EXPECT_EQ(Count(run.output, "[Warning]"), 1u) << run.output;
    // The balloon's row counts for the highest row, so the reds lie on board row 1 and the
    // shot meets them at (4,2).
    EXPECT_TRUE(e2e::LinesInOrder(run.output, {"GameStart", "sound 643", "shot landed (4,2) path 21 points, moves left 2",
                                               "score 30 (+10)", "event ZANDOR_PUZZLE_CLEARED",
                                               "end: state FINAL, moves 0, score 1030"}));
    EXPECT_EQ(Count(run.output, "event ZANDOR_PUZZLE_CLEARED"), 1u) << run.output;
}

}  // namespace
