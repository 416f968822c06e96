// An add-on sets infinite, not-a-number and 1e308 scales and positions on the objects that
// hold the board (tests/fixtures/hostile-numbers/scene.bytes, in place of "demo.scene"):
// held before the board lays itself out, they make the layout refused with a warning and
// the run goes on to its end; set during play, the level plays to its end with the layout
// it had, the same shot and the same score as without them. No run ends on a signal or a
// sanitizer report.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RunTarvel.h"

namespace {

class HostileNumbersRun : public e2e::ScratchRun {
protected:
    // Runs the demo's first level with the taps of the README's example and the hostile
    // add-on holding `value` (a Lua expression).
    e2e::Result Run(const std::string& value, bool beforeLevel) {
        std::ifstream in(std::filesystem::path(TARVEL_FIXTURES_DIR) / "hostile-numbers" / "scene.bytes");
        std::ostringstream script;
        script << "local value = " << value << "\nlocal beforeLevel = " << (beforeLevel ? "true" : "false") << "\n"
               << in.rdbuf();
        const std::filesystem::path file = mDir / "data" / "res" / "lua" / "src" / "app" / "scene.bytes";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << script.str();
        // Older than the virtual clock's start, so the add-on reloader takes it as it is.
        std::filesystem::last_write_time(
            file, std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1735689600}}));
        std::ofstream(mDir / "tap.txt") << "90 touch 0 began 360 900\n92 touch 0 ended 360 900\n";
        return e2e::RunTarvel({"--frames", "360", "--data", Data(), "--log", "--level", "demo:1:5", "--input",
                               (mDir / "tap.txt").string()});
    }
};

const char* const kValues[] = {"math.huge", "0/0", "1e308"};

TEST_F(HostileNumbersRun, BeforeTheLayoutTheLayoutIsRefusedWithAWarningAndTheRunGoesOn) {
    for (const char* value : kValues) {
        SCOPED_TRACE(value);
        const e2e::Result run = Run(value, true);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
        // Without a layout the board has no touch area, so the taps shoot nothing; the level
        // stays in play until the run ends.
        EXPECT_TRUE(e2e::LinesInOrder(run.output, {
                                                      "[hostile] the root holds ",
                                                      "[Warning] [CrossBoard] DoSticker: a stretched width of 640 x 1 "
                                                      "between marker heights NaN and NaN is not a finite measure in "
                                                      "range; the layout is kept",
                                                      "level: frame 6: puzzle scene templates/puzzle instantiated",
                                                      "[hostile] the root is put back at frame ",
                                                      "event ZANDOR_PUZZLE_READY 700",
                                                      "ran 360 frames",
                                                      "end: state PLAY, moves 3, score 0",
                                                  }));
    }
}

TEST_F(HostileNumbersRun, DuringPlayTheLevelPlaysToItsEndWithTheLayoutItHad) {
    for (const char* value : kValues) {
        SCOPED_TRACE(value);
        const e2e::Result run = Run(value, false);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("the layout is kept"), std::string::npos) << run.output;
        // The same shot and the same clear as without the add-on (README's example).
        EXPECT_TRUE(e2e::LinesInOrder(run.output, {
                                                      "event ZANDOR_PUZZLE_READY 700",
                                                      "[hostile] the holder and the root hold ",
                                                      "[hostile] the holder and the root are put back",
                                                      "shot landed (4,1) path 23 points, moves left 2",
                                                      "ran 360 frames",
                                                      "end: state FINAL, moves 0, score 1030",
                                                  }));
    }
}

}  // namespace
