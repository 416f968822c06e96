// tarvel unloads the demo HUD's lazy atlas: the badge sprite of "ui/demo-lazy" registers the
// atlas with the texture pool when the HUD panel first draws it; "demo.hud" hides the badge
// at a set frame, the panel's draw calls change, and the texture pool's first sweep (its
// routine steps from 30 s on) unloads the atlas. The sprite atlas cache is built, so its
// load step is no seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

class LazyAtlasRun : public e2e::ScratchRun {};

TEST_F(LazyAtlasRun, TheHudsLazyAtlasRegistersAtItsFirstDrawAndUnloadsAfterItsBadgeIsHidden) {
    const std::vector<std::string> args = {"--frames", "2400", "--data", Data(), "--seed", "7",
                                           "--start-time", "1800000000", "--log"};
    const Result r = RunTarvel(args);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(LinesInOrder(r.output, {
                                           "[demo.hud] shown true, strata DIALOG",
                                           "AssetPool_Texture UIAtlas Register: demo-lazy",
                                           "[demo.hud] lazy badge hidden",
                                           "UIAtlas UnloadData: demo-lazy",
                                           "[tarvel] ran 2400 frames",
                                       }));
    EXPECT_EQ(r.output.find("AssetPool_Texture UIAtlas Register: demo-lazy"),
              r.output.rfind("AssetPool_Texture UIAtlas Register: demo-lazy"));
    EXPECT_EQ(r.output.find("UIAtlas UnloadData: demo-lazy"), r.output.rfind("UIAtlas UnloadData: demo-lazy"));
    EXPECT_EQ(r.output.find("AssetPoolSprite.Init stands ready"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;

    // The same run again on fresh data (the first run left its farm save), byte for byte.
    EXPECT_TRUE(RunsAlikeOnFreshData(args, r));
}

}  // namespace
