// A scripted touch and a mouse drag reach the listener on the demo template's button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;

class UiToolkitRun : public e2e::ScratchRun {
protected:
    std::string Input(const std::string& text) {
        const auto file = mDir / "input.txt";
        std::ofstream(file) << text;
        return file.string();
    }
};

TEST_F(UiToolkitRun, AScriptedTouchAndADragReachTheButtonsListener) {
    // The button is 240 x 96 units at (0, -200) under the UI root; on the default
    // 720 x 1280 screen (one pixel a unit) its centre is the pixel (360, 440).
    const std::string input = Input(
        "5 touch 0 began 360 440\n"
        "6 touch 0 ended 365 445\n"
        "# a mouse drag, and a tap beside the button that reaches nothing\n"
        "10 mouse 0 down 300 440\n"
        "11 mouse 0 moved 330 450\n"
        "12 mouse 0 up 340 450\n"
        "14 touch 1 began 100 440\n"
        "15 touch 1 ended 100 440\n");
    const Result r = RunTarvel({"--frames", "20", "--data", (mDir / "data").string(), "--input", input, "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    std::size_t at = 0;
    // A drag ends before its press is released.
    for (const char* event :
         {"press", "release", "click", "press", "drag start", "drag", "drag", "drag end", "release"}) {
        const std::string line = std::string("[tarvel] [UiEventNote] ") + event + " on root/demo/ui/panel/button\n";
        const std::size_t found = r.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << event << " after " << at << "\n" << r.output;
        at = found + line.size();
    }
    EXPECT_EQ(r.output.find("[UiEventNote]", at), std::string::npos) << r.output;
    // The second press dragged: one click only.
    EXPECT_EQ(r.output.find("click", r.output.find("click") + 1), std::string::npos) << r.output;
    // The demo's sprite, label and atlas resolved.
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
}

}  // namespace
