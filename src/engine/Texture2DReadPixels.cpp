// Texture2D::ReadPixels: from the active render target into the texture's bytes.
#include <stdexcept>

#include "engine/RenderTexture.h"
#include "engine/Texture2D.h"

namespace engine {

// The parameters are called w and h because width and height would hide the member functions used
// below. The checks come before the first write, so a refused call leaves the pixels as they were.
void Texture2D::ReadPixels(int x, int y, int w, int h, int destX, int destY) {
    const RenderTexture* source = RenderTexture::active();
    if (!source) throw std::runtime_error("ReadPixels: no active render target");
    if (!mReadable) throw std::runtime_error("ReadPixels: texture is not readable");
    int channels = 0;
    if (mFormat == TextureFormat::RGBA32) channels = 4;
    else if (mFormat == TextureFormat::RGB24) channels = 3;
    else throw std::runtime_error("ReadPixels: unsupported texture format");
    if (w < 0 || h < 0 || x < 0 || y < 0 || x + w > source->width() || y + h > source->height())
        throw std::runtime_error("ReadPixels: rectangle outside the render target");
    if (destX < 0 || destY < 0 || destX + w > width() || destY + h > height())
        throw std::runtime_error("ReadPixels: rectangle outside the texture");
    const std::size_t level0 = static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * channels;
    // A texture that was never loaded has no bytes yet. The buffer grows to hold the lower mip
    // levels too, filled with zeros; the copy below writes to level 0 alone.
    if (mPixels.size() < level0) mPixels.resize(RawDataSize() > level0 ? RawDataSize() : level0, '\0');
    const std::vector<std::uint8_t>& src = source->pixels();
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            // The source has 4 bytes per pixel, the texture `channels`. In an RGB24 texture 4
            // pixels wide, (1, 2) starts at (2 * 4 + 1) * 3 = 27.
            const std::size_t s = (static_cast<std::size_t>(y + row) * source->width() + (x + col)) * 4;
            const std::size_t d = (static_cast<std::size_t>(destY + row) * width() + (destX + col)) * channels;
            for (int c = 0; c < channels; ++c) mPixels[d + c] = static_cast<char>(src[s + c]);
        }
    }
}

}  // namespace engine
