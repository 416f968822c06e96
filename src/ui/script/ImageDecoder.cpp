/*
 * Turns the bytes of a PNG or JPEG file into RGBA pixels and those into an engine texture.
 * LoadImage calls Decode, which looks at the leading bytes and hands the whole input to DecodePng
 * or DecodeJpeg. Both apply the same size limit between reading the header and taking pixel
 * memory, and both deliver the bottom row first. JPEG work is split in two: DecompressRgba talks
 * to the library and may be jumped back into, while DecodeJpeg owns the C++ objects. Failures
 * travel up as an empty result with a text in `error`.
 */
#include "ui/script/ImageDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>

#include "ui/script/JpegErrors.h"

#include "engine/Assets.h"
#include "engine/Texture2D.h"

namespace ImageDecoder {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Exactly kMaxSide passes: 8192 is accepted, 8193 refused. The largest RGBA image is therefore
// 8192 x 8192 x 4 = 268435456 bytes, so the later conversions to int and the size products cannot
// overflow.
bool TooLarge(unsigned long width, unsigned long height) {
    return width > static_cast<unsigned long>(kMaxSide) || height > static_cast<unsigned long>(kMaxSide);
}

std::string SizeText(unsigned long width, unsigned long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::optional<Image> DecodePng(std::string_view bytes, std::string& error) {
    png_image image;
    // libpng wants the record zeroed, with the version set, before the first call on it.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The simplified API catches the library's errors itself and reports them here.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message[0] ? image.message : "png header unreadable";
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width < 1 || image.height < 1 || TooLarge(image.width, image.height)) {
        error = "png image of " + SizeText(image.width, image.height) + " pixels refused (at most " +
                std::to_string(kMaxSide) + " a side)";
        png_image_free(&image);
        return std::nullopt;
    }
    // The size and stride macros below compute from the format, so it has to be set before them. A
    // 100 x 50 image then takes 20000 bytes, with a stride of -400.
    image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), '\0');
    // A negative stride: the first row in memory is the image's bottom one.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), stride, nullptr)) {
        error = image.message[0] ? image.message : "png data unreadable";
        png_image_free(&image);
        return std::nullopt;
    }
    png_image_free(&image);
    return out;
}


// Holds nothing with a destructor, so the jump back into it skips no C++ clean-up. On
// success *out is a malloc'd buffer of width x height RGBA pixels, rows from the top.
bool DecompressRgba(const unsigned char* data, unsigned long size, unsigned char** out, unsigned long* width,
                    unsigned long* height, char* message) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = err.Install();
    *out = nullptr;
    // A fatal library error comes back here. `*out` lives in the caller and was nulled before
    // setjmp, so its value survives the jump, and freeing it is right whether or not the pixel
    // buffer was taken yet.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(*out);
        *out = nullptr;
        // err.message dies with this frame, so the text is copied into the caller's buffer.
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    *width = cinfo.image_width;
    *height = cinfo.image_height;
    if (*width < 1 || *height < 1 || TooLarge(*width, *height)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "jpeg image of %lux%lu pixels refused (at most %d a side)", *width,
                      *height, kMaxSide);
        return false;
    }
    // A libjpeg-turbo extension: the library writes four bytes a pixel itself and fills the alpha
    // as opaque. It must be set between reading the header and starting the decompression.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const std::size_t row = static_cast<std::size_t>(cinfo.output_width) * 4;
    *out = static_cast<unsigned char*>(std::malloc(row * cinfo.output_height));
    if (!*out) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
        return false;
    }
    // The library advances output_scanline with each row it delivers, which both moves the target
    // and ends the loop.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW line = *out + static_cast<std::size_t>(cinfo.output_scanline) * row;
        jpeg_read_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Owns what DecompressRgba may not hold: the strings and the Image. The malloc'd pixels pass to
// this function on success and are freed here once copied; on failure there is nothing to free.
std::optional<Image> DecodeJpeg(std::string_view bytes, std::string& error) {
    unsigned char* pixels = nullptr;
    unsigned long width = 0, height = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!DecompressRgba(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &pixels, &width, &height,
                        message)) {
        error = message[0] ? message : "jpeg data unreadable";
        return std::nullopt;
    }
    Image out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // The copy flips the rows: with a height of 3, source row 2 lands at offset 0, row 1 at `row`
    // and row 0 at 2 * `row`.
    out.rgba.resize(row * height);
    // Bottom row first.
    for (unsigned long y = 0; y < height; ++y)
        std::memcpy(out.rgba.data() + y * row, pixels + (height - 1 - y) * row, row);
    std::free(pixels);
    return out;
}

}  // namespace

std::optional<Image> Decode(std::string_view bytes, std::string& error) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The length is tested before any byte is read, so empty or very short input falls through to
    // the error text.
    if (bytes.size() >= sizeof kPngSignature && std::memcmp(p, kPngSignature, sizeof kPngSignature) == 0)
        return DecodePng(bytes, error);
    if (bytes.size() >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return DecodeJpeg(bytes, error);
    error = "neither a png nor a jpeg image";
    return std::nullopt;
}

// The texture gets its pixels and name while the unique_ptr still owns it; Adopt then takes the
// ownership, and the caller's pointer is only borrowed.
engine::Texture2D* LoadImage(std::string_view bytes, std::string_view name, std::string& error) {
    std::optional<Image> image = Decode(bytes, error);
    if (!image) return nullptr;
    auto texture = std::make_unique<engine::Texture2D>(image->width, image->height, engine::TextureFormat::RGBA32,
                                                       false, false);
    texture->LoadRawTextureData(image->rgba);
    texture->SetName(std::string(name));
    return static_cast<engine::Texture2D*>(engine::Assets::Adopt(std::move(texture)));
}

}  // namespace ImageDecoder
