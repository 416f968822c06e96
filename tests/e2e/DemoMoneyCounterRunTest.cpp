// tarvel puts the demo's farm money counter under the UI canvas at the first scene build
// and keeps that one counter through the later scenes.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Count;
using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

class DemoMoneyCounterRun : public e2e::ScratchRun {};

TEST_F(DemoMoneyCounterRun, OneCounterUnderTheCanvasFromTheFirstSceneOn) {
    const Result r = RunTarvel({"--frames", "200", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(LinesInOrder(r.output, {"[demo.scenes] load demo_a", "[AwakeNote] money counter at root/uiroot/RiroriMoney",
                                        "[demo.scenes] load demo_farm"}))
        << r.output;
    EXPECT_EQ(Count(r.output, "[AwakeNote] money counter at "), 1u) << r.output;
}

}  // namespace
