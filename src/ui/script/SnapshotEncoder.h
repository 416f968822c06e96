// Encodes snapshot pixels into image file bytes through the system's image libraries:
// PNG through libpng's simplified write-to-memory API, JPEG through libjpeg (turbo). The
// pixels are 8-bit RGB or RGBA rows from the bottom up (as a render target holds them);
// the file shows them upright. JPEG has no alpha: an RGBA input drops it.
//
// Neither function throws: a failure gives nullopt and the library's reason in `error`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace SnapshotEncoder {

std::optional<std::string> EncodePng(const std::uint8_t* pixels, int width, int height, int channels,
                                     std::string& error);
std::optional<std::string> EncodeJpeg(const std::uint8_t* pixels, int width, int height, int channels,
                                      int quality, std::string& error);

}  // namespace SnapshotEncoder
