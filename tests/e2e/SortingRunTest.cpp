// tarvel sorts the demo HUD's effect behind its red sprite: the effect's sprite renderer
// takes its sprite from the sheet template "addons/atlas/DEMO" through the sprite atlas
// cache (of its two sprites named "star" the later one), and its SortedBehavior (adjust
// -1) puts the renderer's material one queue below the red sprite's draw call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

class SortingRun : public e2e::ScratchRun {};

TEST_F(SortingRun, TheHudEffectDrawsOneQueueBelowTheRedSpritesDrawCall) {
    const std::vector<std::string> args = {"--frames", "300", "--data", Data(), "--log"};
    const Result r = RunTarvel(args);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(LinesInOrder(r.output, {
                                           "[demo.hud] shown true, strata DIALOG",
                                           "[SortingNote] sprite star of DEMO: x 48 y 0 8 x 8",
                                           "[SortingNote] effect queue 2999 behind draw call 3000 (material 2999)",
                                       }))
        << r.output;
    // Applied once: the red sprite's draw call keeps its queue while the badge comes and goes.
    const std::string queue = "[SortingNote] effect queue";
    EXPECT_EQ(r.output.find(queue), r.output.rfind(queue)) << r.output;
    EXPECT_EQ(r.output.find("GetAtlas["), std::string::npos);
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
}

}  // namespace
