// The base of textures: size and sampling settings.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Asset.h"

namespace engine {

// The engine's filter mode numbers.
enum class FilterMode : std::uint8_t { Point = 0, Bilinear = 1, Trilinear = 2 };
// The engine's wrap mode numbers.
enum class TextureWrapMode : std::uint8_t { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

class Texture : public Asset {
public:
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    FilterMode filterMode() const { return mFilterMode; }
    void SetFilterMode(FilterMode mode) { mFilterMode = mode; }
    TextureWrapMode wrapMode() const { return mWrapMode; }
    void SetWrapMode(TextureWrapMode mode) { mWrapMode = mode; }

protected:
    Texture(int width, int height) : mWidth(width), mHeight(height) {}

private:
    int mWidth = 0;
    int mHeight = 0;
    FilterMode mFilterMode = FilterMode::Bilinear;
    TextureWrapMode mWrapMode = TextureWrapMode::Repeat;
};

}  // namespace engine
