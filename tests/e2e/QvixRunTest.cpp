// tarvel runs the demo HUD frame through the scene switches: the add-on started from
// "appload" creates "DemoHud", shows it in the dialog strata, follows both scenes, takes a
// snapshot on "demo_b" and closes the frame.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

class QvixRun : public e2e::ScratchRun {};

TEST_F(QvixRun, TheDemoHudFollowsBothScenesAndCloses) {
    const Result r = RunTarvel({"--frames", "600", "--screen", "720x1280", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(LinesInOrder(r.output, {
                                           "[tarvel] UI root root/uiroot resident",
                                           "[demo.hud] hud == Qvix.DemoHud: true",
                                           "[demo.hud] shown true, strata DIALOG",
                                           "[demo_hud] SCENE_LOAD_FINISHED demo_a",
                                           "[demo_hud] SCENE_LOAD_FINISHED demo_b",
                                           "[demo_hud] snapshot 200x100",
                                           "[demo_hud] destroyed",
                                           "[demo_hud] Qvix.DemoHud == nil: true",
                                       }));
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
}

}  // namespace
