// A two-dimensional texture made from raw pixel data. There is no renderer: the texture
// keeps its pixel bytes (until Apply makes it no longer readable) and its settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Texture.h"

namespace engine {

// The engine's texture format numbers. Any other number is accepted as an opaque
// format whose data size is not checked.
enum class TextureFormat : std::uint8_t {
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    R16 = 9,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    RHalf = 15,
    RGHalf = 16,
    RGBAHalf = 17,
    RFloat = 18,
    RGFloat = 19,
    RGBAFloat = 20,
    ETC_RGB4 = 34,
    ETC2_RGB = 45,
    ETC2_RGBA8 = 47,
    ASTC_4x4 = 48,
    RG16 = 62,
    R8 = 63,
};

class Texture2D : public Texture {
public:
    // The size of the raw texture header that precedes the pixels in a ".tex" file and in
    // a package's texture entry: uint16 width, uint16 height, uint8 format, uint8 mip
    // count, uint8 filter mode, uint8 wrap mode, little-endian.
    static constexpr std::size_t kRawHeaderSize = 8;

    // Throws std::invalid_argument for a width or height below 1. With `mipChain` the
    // texture has the full chain down to 1x1, else one level.
    Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear);

    TextureFormat format() const { return mFormat; }
    int mipmapCount() const { return mMipmapCount; }
    bool linear() const { return mLinear; }
    // False once Apply(..., true) dropped the pixel bytes.
    bool isReadable() const { return mReadable; }

    // Replaces the pixel bytes with `data`, in the format's raw layout, all mip levels
    // when the texture has more than one. Throws std::runtime_error when the texture is no
    // longer readable, or when `data` is shorter than RawDataSize() for a format whose
    // layout is known; longer data is kept whole.
    void LoadRawTextureData(std::string_view data);
    void LoadRawTextureData(const std::uint8_t* data, std::size_t size) {
        LoadRawTextureData(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    const std::string& GetRawTextureData() const { return mPixels; }
    // Uploads the pixels (a no-op here); with `makeNoLongerReadable` the bytes are dropped.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    // Copies the width x height pixels at (x, y) (from the bottom-left) of the active
    // render target (RenderTexture::active) into level 0 at (destX, destY). RGBA32 keeps
    // the alpha, RGB24 drops it. Throws std::runtime_error without an active target, for a
    // rectangle outside the target or the texture, for another format, or when the
    // texture is no longer readable.
    void ReadPixels(int x, int y, int width, int height, int destX, int destY);

    // Bytes of all levels for this texture's size, format and level count; 0 for a format
    // whose layout is not known.
    std::size_t RawDataSize() const;
    static std::size_t RawDataSize(int width, int height, TextureFormat format, int mipCount);
    // Levels of a full chain for the size: floor(log2(max(width, height))) + 1.
    static int FullMipCount(int width, int height);

    // A texture from a raw texture entry (header + pixels): a mip chain when the header's
    // mip count is above 1, linear colour, the header's filter and wrap modes, named
    // `name`, not readable after upload. Throws std::runtime_error (with the reason) for
    // fewer than 8 bytes or pixel data the texture refuses; nothing is created then.
    static Texture2D* CreateFromRawEntry(std::string_view name, std::string_view entry);

private:
    TextureFormat mFormat;
    int mMipmapCount = 1;
    bool mLinear = false;
    bool mReadable = true;
    std::string mPixels;
};

}  // namespace engine
