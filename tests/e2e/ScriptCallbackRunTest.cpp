// Runs tarvel with an "appload" replacement in the data directory's res folder whose script
// callbacks misbehave: a fade whose finish callback raises an error, and a frame timer that
// deletes every component of the root object, the script driver among them. Each run logs
// what failed and reaches its last frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/RunTarvel.h"

namespace {

class ScriptCallbackRun : public e2e::ScratchRun {
protected:
    e2e::Result RunWithAppload(const std::string& code, const std::string& frames) {
        const std::filesystem::path file = mDir / "data/res/lua/src/app/appload.bytes";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << code;
        return e2e::RunTarvel({"--frames", frames, "--data", Data(), "--log"});
    }
};

TEST_F(ScriptCallbackRun, AFadeWhoseFinishCallbackRaisesIsLoggedAndTheRunGoesOn) {
    const e2e::Result run = RunWithAppload(R"(
function Load()
    Tarvel.CameraFade_StartAlphaFade(0, 1, 0, function() error("boom") end)
    local frames = 0
    Tarvel._Internal_CreateTimer(function()
        frames = frames + 1
        if frames == 50 then print("[appload] frame 50 after the fade") end
        return frames < 50
    end, "after", 0)
end
)",
                                           "60");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::size_t failed = run.output.find("[Error] tween callback failed: ");
    ASSERT_NE(failed, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("boom", failed), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
    EXPECT_TRUE(e2e::LinesInOrder(run.output, {"tween callback failed: ", "[appload] frame 50 after the fade",
                                               "[tarvel] ran 60 frames"}));
}

TEST_F(ScriptCallbackRun, ATimerThatDeletesTheRootsComponentsEndsCleanlyAndTheRunGoesOn) {
    const e2e::Result run = RunWithAppload(R"(
function Load()
    local root = Tarvel.AppLoad_GetInstance()
    Tarvel._Internal_CreateTimer(function()
        local deleted = 0
        while root:GO_GetComponent("Engine.Component") ~= nil do
            root:GO_DeleteComponent("Engine.Component", true)
            deleted = deleted + 1
        end
        print("[appload] deleted " .. deleted .. " components of the root")
        return true
    end, "killer", 0)
end
)",
                                           "60");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[appload] deleted "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[appload] deleted 0 "), std::string::npos) << "no driver, no second call";
    EXPECT_NE(run.output.find("[tarvel] ran 60 frames"), std::string::npos) << run.output;
}

}  // namespace
