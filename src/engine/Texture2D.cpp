/*
 * Keeps raw pixel bytes together with the size, format and level count that say how many bytes
 * there must be. Layout gives the cost of a pixel or block, RawDataSize sums it over the levels,
 * and LoadRawTextureData refuses data below that sum. CreateFromRawEntry runs the whole path from
 * header to registered asset. Loading has to come before an Apply that ends readability, since
 * that drops the bytes for good.
 */
#include "engine/Texture2D.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Assets.h"

namespace engine {

namespace {

// Bytes per pixel of an uncompressed format, or bytes per 4x4 block (negative) of a
// block-compressed one; 0 when the layout is not known.
int Layout(TextureFormat format) {
    // There is no default case, so compilers can warn about an enumerator left out. Numbers
    // outside the enum, which a raw header's format byte can hold, fall through to 0.
    switch (format) {
        case TextureFormat::Alpha8:
        case TextureFormat::R8:
            return 1;
        case TextureFormat::ARGB4444:
        case TextureFormat::RGB565:
        case TextureFormat::R16:
        case TextureFormat::RGBA4444:
        case TextureFormat::RHalf:
        case TextureFormat::RG16:
            return 2;
        case TextureFormat::RGB24:
            return 3;
        case TextureFormat::RGBA32:
        case TextureFormat::ARGB32:
        case TextureFormat::BGRA32:
        case TextureFormat::RGHalf:
        case TextureFormat::RFloat:
            return 4;
        case TextureFormat::RGBAHalf:
        case TextureFormat::RGFloat:
            return 8;
        case TextureFormat::RGBAFloat:
            return 16;
        case TextureFormat::DXT1:
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB:
            return -8;
        case TextureFormat::DXT5:
        case TextureFormat::ETC2_RGBA8:
        case TextureFormat::ASTC_4x4:
            return -16;
    }
    return 0;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : Texture(width, height), mFormat(format), mLinear(linear) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("Texture2D: bad size " + std::to_string(width) + "x" + std::to_string(height));
    mMipmapCount = mipChain ? FullMipCount(width, height) : 1;
}

int Texture2D::FullMipCount(int width, int height) {
    int size = std::max(width, height), levels = 1;
    // For 300x200 the larger side goes 300, 150, 75, 37, 18, 9, 4, 2, 1, which makes 9 levels.
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}

std::size_t Texture2D::RawDataSize(int width, int height, TextureFormat format, int mipCount) {
    const int layout = Layout(format);
    if (layout == 0 || width < 1 || height < 1) return 0;
    std::size_t total = 0;
    std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    for (int level = 0; level < std::max(mipCount, 1); ++level) {
        if (layout > 0)
            total += w * h * static_cast<std::size_t>(layout);
        else
            total += ((w + 3) / 4) * ((h + 3) / 4) * static_cast<std::size_t>(-layout);
        // Each side stops at 1 while the other goes on halving. RGBA32 at 4x2 with 3 levels takes
        // 32 + 8 + 4 = 44 bytes.
        w = std::max<std::size_t>(1, w / 2);
        h = std::max<std::size_t>(1, h / 2);
    }
    return total;
}

std::size_t Texture2D::RawDataSize() const { return RawDataSize(width(), height(), mFormat, mMipmapCount); }

void Texture2D::LoadRawTextureData(std::string_view data) {
    if (!mReadable) throw std::runtime_error("LoadRawTextureData: texture is not readable");
    const std::size_t need = RawDataSize();
    // An unknown layout makes `need` 0, so data of any length passes.
    if (data.size() < need)
        throw std::runtime_error("LoadRawTextureData: not enough data provided (" + std::to_string(data.size()) +
                                 " of " + std::to_string(need) + " bytes)");
    mPixels.assign(data);
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
    if (makeNoLongerReadable) {
        mReadable = false;
        // Swapping with an empty temporary releases the memory, which clear() need not do.
        std::string().swap(mPixels);
    }
}

Texture2D* Texture2D::CreateFromRawEntry(std::string_view name, std::string_view entry) {
    if (entry.size() < kRawHeaderSize)
        throw std::runtime_error("raw texture of " + std::to_string(entry.size()) + " bytes has no header");
    const auto* p = reinterpret_cast<const std::uint8_t*>(entry.data());
    // Put together byte by byte, so the result depends neither on the machine's byte order nor on
    // alignment: bytes 0 and 1 give 256.
    const int width = p[0] | (p[1] << 8);
    const int height = p[2] | (p[3] << 8);
    const auto format = static_cast<TextureFormat>(p[4]);
    // Only chooses between one level and the full chain. For 256x256 a count of 2 already asks for
    // the data of 9 levels.
    const int mips = p[5];
    // Made outside the registry, so that nothing is left behind when the data is refused.
    auto texture = std::make_unique<Texture2D>(width, height, format, mips > 1, true);
    texture->SetFilterMode(static_cast<FilterMode>(p[6]));
    texture->SetWrapMode(static_cast<TextureWrapMode>(p[7]));
    texture->LoadRawTextureData(entry.substr(kRawHeaderSize));
    texture->Apply(mips > 1, true);
    texture->SetName(std::string(name));
    // The registry takes ownership only now, after the steps that can refuse the entry.
    return static_cast<Texture2D*>(Assets::Adopt(std::move(texture)));
}

}  // namespace engine
