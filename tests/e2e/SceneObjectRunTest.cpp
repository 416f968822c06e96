// Runs tarvel on the demo content and checks what the demo's scene add-on does with scene
// objects: it finds the cannon below the root and moves it, spawns a spark from a template,
// reads its index, and gives it an update that runs three frames, clears itself and
// recycles the spark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

class SceneObjectRun : public e2e::ScratchRun {};

TEST_F(SceneObjectRun, TheDemoAddonMovesSpawnsUpdatesAndRecyclesObjects) {
    e2e::Result run = e2e::RunTarvel({"--frames", "10", "--data", Data(), "--log"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> inOrder = {
        "[Log] [demo.scene] cannon at 0, -4, 0",
        "[Log] [demo.scene] cannon moved to 2, -3, 0",
        "[Log] [demo.scene] spark index 7, children 1",
        "[Log] [demo.scene] spark update 1",
        "[Log] [demo.scene] spark update 2",
        "[Log] [demo.scene] spark update 3",
        "[Log] [demo.scene] spark recycled",
    };
    ASSERT_TRUE(e2e::LinesInOrder(run.output, inOrder));
    EXPECT_EQ(run.output.find("[demo.scene] spark update 4"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[SafeCall]"), std::string::npos) << run.output;
}

}  // namespace
