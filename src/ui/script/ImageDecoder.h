// Decodes PNG or JPEG file bytes into an RGBA32 texture through the same image libraries
// the snapshot encoder writes with (libpng's simplified read-from-memory API, libjpeg
// turbo). The kind is told by the bytes' signature, not by a name.
//
// The texture takes the image's size, one level (no mipmaps), rows from the bottom up
// (as the engine's textures hold them), and stays readable. An image wider or taller than
// kMaxSide pixels is refused before any pixel memory is taken: a header can claim any
// size.
//
// Nothing throws and no library error jumps across a C++ frame: a failure gives none and
// the reason in `error`, and makes no texture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Texture2D;
}

namespace ImageDecoder {

constexpr int kMaxSide = 8192;

// Decoded pixels: 8-bit RGBA, rows from the bottom up.
struct Image {
    int width = 0;
    int height = 0;
    std::string rgba;
};

std::optional<Image> Decode(std::string_view bytes, std::string& error);

// A new texture (owned by the asset registry, named `name`) holding the decoded image;
// nullptr when the bytes cannot be decoded.
engine::Texture2D* LoadImage(std::string_view bytes, std::string_view name, std::string& error);

}  // namespace ImageDecoder
