// Reads back image files in tests: the PNG header fields, a PNG decoded with libpng's
// simplified API, and the JPEG markers that show size and quantisation.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct PngInfo {
    std::uint32_t width = 0, height = 0;
    int colourType = -1;
    std::vector<std::uint8_t> rgba;  // rows top-down
};

inline std::uint32_t BigEndian32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// nullopt unless the bytes start with the PNG magic and an IHDR and decode.
inline std::optional<PngInfo> ReadPng(const std::string& bytes) {
    static const char kMagic[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 33 || bytes.compare(0, 8, kMagic, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    PngInfo info;
    info.width = BigEndian32(bytes, 16);
    info.height = BigEndian32(bytes, 20);
    info.colourType = std::uint8_t(bytes[25]);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    info.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, info.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return info;
}

// The RGBA of the pixel at (x, y), y from the top.
inline std::uint32_t PngPixel(const PngInfo& info, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = info.rgba.data() + (std::size_t(y) * info.width + x) * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct JpegInfo {
    bool soi = false;
    int width = 0, height = 0;
    std::vector<int> quantisation;  // every DQT entry
};

inline JpegInfo ReadJpegMarkers(const std::string& b) {
    JpegInfo info;
    auto u8 = [&](std::size_t i) { return int(std::uint8_t(b[i])); };
    info.soi = b.size() > 3 && u8(0) == 0xFF && u8(1) == 0xD8 && u8(2) == 0xFF;
    std::size_t i = 2;
    while (i + 4 <= b.size() && u8(i) == 0xFF) {
        const int marker = u8(i + 1);
        const std::size_t length = std::size_t(u8(i + 2) << 8 | u8(i + 3));
        if (marker == 0xDA) break;  // the scan: nothing of interest follows
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            info.height = u8(i + 5) << 8 | u8(i + 6);
            info.width = u8(i + 7) << 8 | u8(i + 8);
        } else if (marker == 0xDB) {
            for (std::size_t t = i + 4; t < i + 2 + length;) {
                const bool wide = (u8(t) >> 4) != 0;
                ++t;
                for (int k = 0; k < 64; ++k, t += wide ? 2 : 1)
                    info.quantisation.push_back(wide ? (u8(t) << 8 | u8(t + 1)) : u8(t));
            }
        }
        i += 2 + length;
    }
    return info;
}

}  // namespace testsupport
