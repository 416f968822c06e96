// tarvel runs the load sequence on the demo content: the basic set-up, the loading script's
// Load and its ticker, then the start of the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

using LoadSequenceRun = e2e::ScratchRun;

TEST_F(LoadSequenceRun, TheDemoLoadsInOrderAndStarts) {
    const e2e::Result run = e2e::RunTarvel({"--frames", "20", "--data", Data(), "--log"});
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(e2e::LinesInOrder(run.output, {
                                                      "GameApp Awake",
                                                      "[AssetBundleManager]init done",
                                                      "[GameAppLoad] basic init done",
                                                      "Perf [vorn start]",
                                                      "[MBLoader] define : 10 rows",
                                                      "[appload] Load posted 2 requests",
                                                      "[appload] 2 requests done, PoolManager_LoadData: true",
                                                      "GameAppLoad: total time : ",
                                              }));
    EXPECT_EQ(run.output.find("nothing installed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Commit null"), std::string::npos) << run.output;
}

TEST_F(LoadSequenceRun, BrowseModeRunsNoLoadSequence) {
    const e2e::Result run = e2e::RunTarvel({"--frames", "10", "--mode", "browse", "--data", Data(), "--log"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[GameAppLoad]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GameAppLoad: total time"), std::string::npos) << run.output;
}

}  // namespace
