// tarvel switches the demo on from "demo_b" to the farm scene "demo_farm": its map camera
// caps the render resolution as it wakes (the default 720x1280 screen keeps its size) and
// the map parent wakes at the path the farm is built under.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Count;
using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

class FarmSceneRun : public e2e::ScratchRun {};

TEST_F(FarmSceneRun, TheDemoSwitchesToTheFarmAfterDemoB) {
    const Result r = RunTarvel({"--frames", "600", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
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
    EXPECT_EQ(r.output.find("Kestrel.SpriteAnim"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Template 'CameraTarget'"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Bad scene json file"), std::string::npos) << r.output;
}

}  // namespace
