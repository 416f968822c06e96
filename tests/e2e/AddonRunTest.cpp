// Runs tarvel on the demo content and checks the add-on start: the core add-on loads while
// the runtime starts, then "appload" runs its Load, which requires the runtime script, loads
// a dotted add-on and creates a frame timer that runs three frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

class AddonRun : public e2e::ScratchRun {};

TEST_F(AddonRun, TheDemoAddonsLoadAndTheirTimerRunsThreeFrames) {
    e2e::Result run = e2e::RunTarvel({"--frames", "10", "--data", Data(), "--log"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> inOrder = {
        "[Log] [demo] lua_core loaded",
        "[Log] [demo] script runtime started",
        "[Log] [demo.tools] loaded, Sum(2, 3) = 5",
        "[Log] [appload] LoadModule demo.tools: true",
        "[Log] [appload] timer frame 1",
        "[Log] [appload] timer frame 2",
        "[Log] [appload] timer frame 3",
    };
    ASSERT_TRUE(e2e::LinesInOrder(run.output, inOrder));
    EXPECT_EQ(run.output.find("[appload] timer frame 4"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
}

}  // namespace
