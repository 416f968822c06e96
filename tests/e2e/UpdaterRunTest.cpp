// tarvel in Updater mode on the demo content: the update bundle's screen, the version
// package's update script (a prompt, a download stopping at 40 %, then "go to the game"),
// the bar run to its half, the load sequence, and the screen closing after the scene
// switches.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

// Both tests run the whole program through RunTarvel and judge it by exit status and captured
// output, so every run passes --log. One run uses the demo content as it stands, the other a copy
// with one bundle taken out.
class UpdaterRun : public e2e::ScratchRun {};

TEST_F(UpdaterRun, TheUpdateStepReachesTheLoadSequenceAndTheScreenGoesAfterTheSwitch) {
    const Result r = RunTarvel({"--mode", "updater", "--frames", "600", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    // The list mixes lines of the updater and the loader, because their order is the point: the
    // script state is disposed before basic init, and 100% comes between the loads of demo_a and
    // demo_b.
    EXPECT_TRUE(LinesInOrder(r.output, {
                                           "[GameAppVers]checkFirstRun",
                                           "[GameUpdater] progress 20%",
                                           "[GameUpdater] progress 30%",
                                           "[GameUpdater] progress 40%",
                                           "[GameUpdater] progress 50%",
                                           "[GameUpdater] update done: the script state is disposed",
                                           "[GameAppLoad] basic init done",
                                           "GameAppLoad: total time : ",
                                           "SceneLoad demo_a done : time=",
                                           "[GameUpdater] progress 100%",
                                           "SceneLoad demo_b done : time=",
                                           "[GameUpdater] the scene switch ended: the update screen closes",
                                       }));
    // Status 0 does not rule out a logged failure, as the run without the bundle shows, so the log
    // is searched too.
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
}

TEST_F(UpdaterRun, WithoutTheUpdateBundleNothingStarts) {
    const std::filesystem::path content = mDir / "content";
    // The bundle is deleted from a copy inside the scratch directory, so the demo content that
    // other tests read stays whole.
    std::filesystem::copy(TARVEL_DEMO_CONTENT, content, std::filesystem::copy_options::recursive);
    std::filesystem::remove(content / "game_update.bytes");
    const Result r = RunTarvel({"--mode", "updater", "--content", content.string(), "--frames", "60", "--data",
                                Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    // The expected path is the --content argument, then "!assets/" and the file name, so it has to
    // be built from the same content string.
    EXPECT_TRUE(LinesInOrder(r.output, {"[GameUpdater]load update bundle failed. " + content.string() +
                                            "!assets/game_update.bytes",
                                        "[GameUpdateBundle]load update object failed."}));
    // An ordered match cannot show that a line is absent. This search does: the load sequence was
    // never reached.
    EXPECT_EQ(r.output.find("[GameAppLoad] basic init done"), std::string::npos) << r.output;
}

}  // namespace
