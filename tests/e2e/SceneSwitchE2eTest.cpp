// tarvel switches the demo content from scene "demo_a" to scene "demo_b": the demo's scene
// add-on starts the first switch and, from a frame timer, the second once the first is
// done; each scene's templates wake under the roots "GUI" and "GameNode". After "demo_b" it
// switches to the farm scene "demo_farm": its map camera caps the render resolution as it
// wakes (the default 720x1280 screen keeps its size) and the map parent wakes at the path
// the farm is built under.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Count;
using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

class SceneSwitchRun : public e2e::ScratchRun {};

TEST_F(SceneSwitchRun, TheDemoSwitchesFromDemoAToDemoBThenToTheFarm) {
    const Result r = RunTarvel({"--frames", "600", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(LinesInOrder(r.output, {
                                           "[demo.scenes] load demo_a",
                                           "[AwakeNote] demo_a gui at GUI/panel_a",
                                           "[AwakeNote] demo_a board at GameNode/board_a",
                                           "SceneLoad demo_a done : time=",
                                           "[demo.scenes] scene loaded, progress 1.00; load demo_b",
                                           "[AwakeNote] demo_b gui at GUI/panel_b",
                                           "[AwakeNote] demo_b title at GUI/panel_b/title",
                                           "[AwakeNote] demo_b board at GameNode/board_b",
                                           "[AwakeNote] demo_b stars at GameNode/stars_b",
                                           "SceneLoad demo_b done : time=",
                                           "[demo.scenes] demo_b loaded, progress 1.00",
                                       }));
    EXPECT_EQ(r.output.find("failed load async asset"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Bad scene json file"), std::string::npos) << r.output;
    // Then the farm.
    EXPECT_TRUE(LinesInOrder(r.output, {
                                           "[AwakeNote] demo_b stars at GameNode/stars_b",
                                           "SceneLoad demo_b done : time=",
                                           "[demo.scenes] demo_b loaded, progress 1.00",
                                           "[demo.scenes] load demo_farm",
                                           "SetResolution w 720 h 1280",
                                           "[AwakeNote] farm map parent at GameNode/CameraTarget/MapParent",
                                           "SceneLoad demo_farm done : time=",
                                           "[demo.scenes] demo_farm loaded, progress 1.00",
                                       }));
    EXPECT_EQ(Count(r.output, "SetResolution w "), 1u) << r.output;
    // The farm's update dispatcher is made while loading, not left as a seam.
    EXPECT_EQ(r.output.find("CustrlUpdater.Init stands ready"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Kestrel.SpriteAnim"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Template 'CameraTarget'"), std::string::npos) << r.output;
}

}  // namespace
