// tarvel on the demo content runs the add-on "demo.strings": the constants file read by
// Tarvel.LoadXCode and the game's string functions; then a preloaded template handed out by
// LoadAsset from the preload cache and then by the asset manager, AdMobStatic without the
// ads component, and one ad status report for a status set twice. No script error, and two
// runs print the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

using StringsRun = e2e::ScratchRun;

using e2e::Count;

TEST_F(StringsRun, TheDemoPrintsItsLinesAndTwoRunsAgree) {
    const std::vector<std::string> args = {"--frames", "200", "--data", Data(), "--log"};
    const e2e::Result first = e2e::RunTarvel(args);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(e2e::LinesInOrder(first.output, {
        "[demo.strings] LoadXCode demo/xcode true: BASE=10 ITEM_COIN=100 ITEM_GEM=101 ITEM_NONE=0 LAST=12 "
        "MASK=255 NEXT=15 SCREEN_MAP=4 SCREEN_SHOP=5 SCREEN_START=0",
        "[demo.strings] LoadXCode demo/none false",
        "[demo.strings] splitn a,b,,c: 4 pieces [a] [b] [] [c]",
        "[demo.strings] pack Hi 258 -2: 0201FEFFFFFF, unpack: 258 -2",
        "[demo.strings] merge {0}-{1}: a-7",
        "[demo.strings] merge {0:X4}: 00FF",
        "[demo.strings] merge {0:x}: bee",
        "[demo.strings] merge {0:d3}: -005",
        "[demo.strings] buffer_append/buffer_concat: 4 pieces, x=1, ok=true",
    }));
    EXPECT_TRUE(e2e::LinesInOrder(first.output, {
        "[demo.scenes] load demo_a",
        "SceneLoad demo_a done",
        "[demo.strings] LoadAsset templates/preloaded (preloaded)  (Engine.Object): ",
        "[demo.strings] LoadAsset templates/preloaded (loaded)  (Engine.Object): ",
        ", the same object true",
        "[demo.strings] AdMobStatic 1",
        "[demo.strings] AdMobSetStatus 2 2",
        "[demo.strings] ad status 2 2 0",
        "[demo.strings] AdMobSetStatus 2 2 again",
        "[demo.strings] ad status reports 1",
    }));
    EXPECT_EQ(Count(first.output, "[demo.strings] ad status "), 2u) << "one report and the count";
    EXPECT_EQ(first.output.find("Preload not hit : templates/preloaded"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("[Error]"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("[SafeCall]"), std::string::npos) << first.output;

    // Again on fresh data: the first run left its farm save.
    EXPECT_TRUE(RunsAlikeOnFreshData(args, first));
}

}  // namespace
