// PNG and JPEG bytes decoded into RGBA32 textures: round trips through the snapshot
// encoder, rows from the bottom up, and the refusals (unknown, corrupt, oversized).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Texture2D.h"
#include "ui/script/ImageDecoder.h"
#include "ui/script/SnapshotEncoder.h"

namespace {

// 3 x 2 RGBA pixels, bottom row first: red green blue / white black grey.
std::vector<std::uint8_t> Pixels() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255};
}

// The 8-byte signature, a well-formed IHDR chunk claiming `width` x `height`, and an empty
// IDAT chunk.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](std::uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (i * 8)) & 0xFF));
    };
    be32(13);
    const std::size_t chunk = s.size();
    s += "IHDR";
    be32(width);
    be32(height);
    s += std::string("\x08\x06\x00\x00\x00", 5);
    auto crc = [&](std::size_t from) {
        be32(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(s.data() + from), static_cast<uInt>(s.size() - from))));
    };
    crc(chunk);
    // An empty data chunk, where the header read stops.
    be32(0);
    const std::size_t data = s.size();
    s += "IDAT";
    crc(data);
    return s;
}

TEST(ImageDecoder, APngComesBackPixelForPixelAsAReadableRgba32Texture) {
    std::string error;
    const std::vector<std::uint8_t> pixels = Pixels();
    const auto png = SnapshotEncoder::EncodePng(pixels.data(), 3, 2, 4, error);
    ASSERT_TRUE(png) << error;
    engine::Texture2D* texture = ImageDecoder::LoadImage(*png, "snap", error);
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->format(), engine::TextureFormat::RGBA32);
    EXPECT_EQ(texture->mipmapCount(), 1);
    EXPECT_TRUE(texture->isReadable());
    EXPECT_EQ(texture->name(), "snap");
    EXPECT_EQ(texture->GetRawTextureData(), std::string(pixels.begin(), pixels.end()));
    engine::Assets::DestroyAll();
}

TEST(ImageDecoder, AJpegKeepsItsSizeAndOrientationWithOpaqueAlpha) {
    // 16 x 16: the bottom half black, the top half white (JPEG is lossy: compare coarsely).
    std::vector<std::uint8_t> pixels(16 * 16 * 3, 0);
    for (int i = 16 * 8 * 3; i < 16 * 16 * 3; ++i) pixels[static_cast<std::size_t>(i)] = 255;
    std::string error;
    const auto jpeg = SnapshotEncoder::EncodeJpeg(pixels.data(), 16, 16, 3, 95, error);
    ASSERT_TRUE(jpeg) << error;
    const auto image = ImageDecoder::Decode(*jpeg, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned char>(image->rgba[static_cast<std::size_t>((y * 16 + x) * 4 + c)]);
    };
    EXPECT_LT(at(3, 1, 0), 40);   // bottom rows first: black
    EXPECT_GT(at(3, 14, 0), 215);  // top: white
    EXPECT_EQ(at(3, 14, 3), 255);
}

TEST(ImageDecoder, RefusesWhatItCannotReadWithoutMakingATexture) {
    std::string error;
    const std::vector<std::uint8_t> pixels = Pixels();
    std::string png = *SnapshotEncoder::EncodePng(pixels.data(), 3, 2, 4, error);
    std::vector<std::uint8_t> rgb(16 * 16 * 3, 90);
    std::string jpeg = *SnapshotEncoder::EncodeJpeg(rgb.data(), 16, 16, 3, 90, error);
    const std::size_t before = engine::Assets::Count();
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", "neither"},
        {"text", "hello, world", "neither"},
        {"cut png", png.substr(0, png.size() / 2), ""},
        {"cut jpeg", jpeg.substr(0, 40), ""},
        {"wide png header", PngHeader(8193, 1), "refused"},
        {"tall png header", PngHeader(1, 100000), "refused"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_EQ(ImageDecoder::LoadImage(c.bytes, "x", error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // A JPEG whose frame header claims 9000 pixels a side.
    std::string big = jpeg;
    const std::size_t sof = big.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    big[sof + 5] = static_cast<char>(9000 >> 8);
    big[sof + 6] = static_cast<char>(9000 & 0xFF);
    EXPECT_FALSE(ImageDecoder::Decode(big, error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_EQ(engine::Assets::Count(), before);
}

}  // namespace
