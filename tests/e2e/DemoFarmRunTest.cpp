// tarvel builds the demo's farm in "demo_farm" only: the scenes before it have no map
// parent and get no farm; in "demo_farm" the farm scene wakes under the map parent, and the
// add-on "demo.farm" drives it through the script module "TrafficScene". The farm's update
// dispatcher is made by its load step.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Count;
using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

class DemoFarmRun : public e2e::ScratchRun {};

TEST_F(DemoFarmRun, TheFarmIsBuiltUnderTheMapParentOfDemoFarmAndTheScriptsDriveIt) {
    const Result r = RunTarvel({"--frames", "600", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(LinesInOrder(r.output, {
                                           "SceneLoad demo_a done : time=",
                                           "[TrafficScene] no map parent: no farm in this scene",
                                           "SceneLoad demo_b done : time=",
                                           "[demo.scenes] load demo_farm",
                                           "[AwakeNote] farm map parent at GameNode/CameraTarget/MapParent",
                                           "[AwakeNote] farm scene at GameNode/CameraTarget/MapParent/TrafficScene",
                                           "SceneLoad demo_farm done : time=",
                                           "[demo.scenes] demo_farm loaded, progress 1.00",
                                           "[demo.farm] farm up",
                                       }));
    EXPECT_EQ(Count(r.output, "[TrafficScene] no map parent"), 2u) << r.output;
    EXPECT_EQ(Count(r.output, "[AwakeNote] farm scene at "), 1u) << r.output;
    EXPECT_EQ(r.output.find("[TemplatePool] failed load asset"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("CustrlUpdater.Init stands ready"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[TrafficScene] no "), r.output.find("[TrafficScene] no map parent")) << r.output;
}

}  // namespace
