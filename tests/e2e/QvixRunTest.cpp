// tarvel runs the demo HUD frame through the scene switches: the add-on started from
// "appload" creates "DemoHud", shows it in the dialog strata, follows both scenes, takes a
// snapshot on "demo_b" and closes the frame. The snapshot file below the data directory is
// a PNG of the 200x100 red sprite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/RunTarvel.h"
#include "engine/Files.h"
#include "support/ImageFileSupport.h"

namespace {

using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

class QvixRun : public e2e::ScratchRun {};

TEST_F(QvixRun, TheDemoHudFollowsBothScenesClosesAndLeavesARedPngSnapshot) {
    const Result r = RunTarvel({"--frames", "600", "--screen", "720x1280", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(LinesInOrder(r.output, {
                                           "[tarvel] UI root root/uiroot resident",
                                           "[demo.hud] hud == Qvix.DemoHud: true",
                                           "[demo.hud] shown true, strata DIALOG",
                                           "[demo_hud] SCENE_LOAD_FINISHED demo_a",
                                           "[demo_hud] SCENE_LOAD_FINISHED demo_b",
                                           "[demo_hud] snapshot 200x100",
                                           "[demo_hud] destroyed",
                                           "[demo_hud] Qvix.DemoHud == nil: true",
                                       }));
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;

    // The same run's snapshot file.
    const std::string bytes = engine::Files::ReadAll(std::filesystem::path(Data()) / "snap" / "demo.png").value_or("");
    ASSERT_GE(bytes.size(), 33u) << r.output;
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto png = testsupport::ReadPng(bytes);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 200u);
    EXPECT_EQ(png->height, 100u);
    EXPECT_EQ(png->colourType, 2);
    EXPECT_EQ(testsupport::PngPixel(*png, 100, 50), 0xFF0000FFu);
}

}  // namespace
