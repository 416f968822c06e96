// The demo's drag frame in a run: a scripted touch drags its item from its home onto the
// drop target; the frame's add-on hears the lift and the release with both names, and a
// frame later the item is back at its station with z 0; two runs give the same log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunTarvel.h"

namespace {

class DemoDragRun : public e2e::ScratchRun {
protected:
    // The item's centre is the pixel (240, 60) on the default screen, the target's
    // (460, 50): down on the item, across in steps, up over the target.
    std::string Input() {
        const auto file = mDir / "drag-input.txt";
        std::ofstream(file) << "100 touch 0 began 240 60\n"
                               "101 touch 0 moved 260 60\n"
                               "102 touch 0 moved 320 58\n"
                               "103 touch 0 moved 380 55\n"
                               "104 touch 0 moved 440 52\n"
                               "105 touch 0 moved 480 50\n"
                               "106 touch 0 ended 480 50\n";
        return file.string();
    }
    std::vector<std::string> Args(const std::string& data) {
        return {"--frames", "200", "--data", data, "--log", "--input", Input()};
    }
};

TEST_F(DemoDragRun, AScriptedTouchDropsTheItemOnTheTargetAndItGoesHome) {
    const e2e::Result a = e2e::RunTarvel(Args(Data()));
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_TRUE(e2e::LinesInOrder(a.output, {
                                                "[demo_drag] loaded, item at (0, 0, 0) under home",
                                                "[demo.drag] DemoDrag created true",
                                                // Lifted under the drag root, where it was.
                                                "[demo_drag] lifted item to (-120, -580, 0) under dragRoot",
                                                "[demo_drag] released item on target",
                                                "[demo_drag] item at (0, 0, 0) under home",
                                            }));
    EXPECT_EQ(a.output.find("[demo_drag] released", a.output.find("[demo_drag] released") + 1), std::string::npos)
        << a.output;
    EXPECT_EQ(a.output.find("[Error]"), std::string::npos) << a.output;

    EXPECT_TRUE(RunsAlikeOnFreshData(Args(Data()), a));
}

}  // namespace
