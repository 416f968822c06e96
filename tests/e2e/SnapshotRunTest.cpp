// The demo HUD's snapshot file below the data directory: a PNG of the 200x100 red sprite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/RunTarvel.h"
#include "engine/Files.h"
#include "support/ImageFileSupport.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;

class SnapshotRun : public e2e::ScratchRun {};

TEST_F(SnapshotRun, TheHudSnapshotIsARedPngOfTheSprite) {
    const Result r = RunTarvel({"--frames", "600", "--screen", "720x1280", "--data", Data(), "--log"});
    ASSERT_EQ(r.status, 0) << r.output;
    // A missing file becomes an empty string, so it fails the size check below. 33 bytes are the
    // 8-byte PNG signature plus the 25-byte IHDR chunk.
    const std::string bytes = engine::Files::ReadAll(std::filesystem::path(Data()) / "snap" / "demo.png").value_or("");
    ASSERT_GE(bytes.size(), 33u) << r.output;
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto png = testsupport::ReadPng(bytes);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 200u);
    EXPECT_EQ(png->height, 100u);
    // Colour type 2 is RGB without an alpha channel.
    EXPECT_EQ(png->colourType, 2);
    // The sample is the middle of the 200x100 image, away from its edges.
    EXPECT_EQ(testsupport::PngPixel(*png, 100, 50), 0xFF0000FFu);
}

}  // namespace
