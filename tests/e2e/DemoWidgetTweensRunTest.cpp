// The widgets frame's tweens in a run: the popup's pop with its sound and its callback 0.4 s
// in, a move that has landed, a coin flight back in its pool, the spinner, the flow area's
// top edge, and every late scene-object function callable; two runs give the same log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTarvel.h"

namespace {

class DemoWidgetTweensRun : public e2e::ScratchRun {
protected:
    std::vector<std::string> Args(const std::string& data) { return {"--frames", "200", "--data", data, "--log"}; }
};

TEST_F(DemoWidgetTweensRun, ThePopupTheMovesTheCoinFlightAndTheFlowAreaRunInTheWidgetsFrame) {
    const e2e::Result a = e2e::RunTarvel(Args(Data()));
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_TRUE(e2e::LinesInOrder(a.output, {
                                                "[demo.widgets] coin flight true, active true",
                                                "[demo.widgets] spinner mode 1 at 90 degrees a second",
                                                // Sound row 661 is "popup_open".
                                                "[SoundNote] started 'popup_open'",
                                                "[demo.widgets] popup callback in frame 24 of the pop, 0.4 s in",
                                                "[demo.widgets] spinner mode 3 after 30 frames",
                                                "[demo.widgets] flow top y -26, x within [-50, 50] true",
                                                "[demo.widgets] mover after 1 s at (100, 0, 0)",
                                                "[demo.widgets] coin flight back in its pool after 1 s true",
                                            }))
        << a.output;
    // Every function that used to be a placeholder now has its body.
    EXPECT_NE(a.output.find("[demo.widgets] 24 late rows called, not available: none\n"), std::string::npos) << a.output;
    EXPECT_EQ(a.output.find("[Error]"), std::string::npos) << a.output;

    EXPECT_TRUE(RunsAlikeOnFreshData(Args(Data()), a));
}

}  // namespace
