// tarvel runs the load sequence on the demo content: the basic set-up, the loading script's
// Load and its ticker, then the start of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/RunTarvel.h"
#include "platform/JuxPack.h"

namespace {

using LoadSequenceRun = e2e::ScratchRun;

// Each run gets its own data directory through Data(), so files an earlier run left cannot change
// the order seen here. A non-zero exit ends the test at once, as the log of a failed run would
// prove nothing.
TEST_F(LoadSequenceRun, TheDemoLoadsInOrderAndStarts) {
    const e2e::Result run = e2e::RunTarvel({"--frames", "20", "--data", Data(), "--log"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The request count appears in two of these texts, when Load posts and when the ticker
    // finishes, so demo content that posts another number of requests needs both changed.
    ASSERT_TRUE(e2e::LinesInOrder(run.output, {
                                                      "GameApp Awake",
                                                      "[AssetBundleManager]init done",
                                                      "[GameAppLoad] basic init done",
                                                      "Perf [vorn start]",
                                                      "[MBLoadAssistor] define : 10 rows",
                                                      "[appload] Load posted 2 requests",
                                                      "[appload] 2 requests done, PoolManager_LoadData: true",
                                                      "GameAppLoad: total time : ",
                                              }));
    EXPECT_EQ(run.output.find("nothing installed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Commit null"), std::string::npos) << run.output;
}

TEST_F(LoadSequenceRun, AVersionPackageWithoutThisBuildsRouteStopsTheStartUp) {
    // Content whose version package has only the "Dev" route section.
    const std::filesystem::path content = mDir / "content";
    std::filesystem::create_directories(content);
    std::ostringstream out;
    std::ostringstream err;
    // The package is built from the fixture directory at test time. An assert guards it, because
    // after a failed pack the run would stop for lack of the package and not for its missing
    // route.
    ASSERT_EQ(jux::JuxPack::Pack(std::filesystem::path(TARVEL_FIXTURES_DIR) / "vers-dev-only" / "vers-config",
                                 content / "vers-config.jux3", {}, out, err),
              jux::JuxPack::kExitOk)
        << err.str();
    const e2e::Result run =
        e2e::RunTarvel({"--frames", "10", "--content", content.string(), "--data", Data(), "--log"});
    // The run still exits with 0 when the start-up stops, so the status cannot show the stop. The
    // error being logged and "basic init done" being absent show it together.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[Error] RouteCfg == null   SignName:Pro"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("basic init done"), std::string::npos) << run.output;
}

TEST_F(LoadSequenceRun, BrowseModeRunsNoLoadSequence) {
    const e2e::Result run = e2e::RunTarvel({"--frames", "10", "--mode", "browse", "--data", Data(), "--log"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The sequence logs under two spellings, "[GameAppLoad]" in brackets and "GameAppLoad:"
    // without them. Neither search would find the other, so both are needed.
    EXPECT_EQ(run.output.find("[GameAppLoad]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GameAppLoad: total time"), std::string::npos) << run.output;
}

}  // namespace
