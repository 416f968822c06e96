/*
 * Checks the size and layout, then has libpng or libjpeg compress the pixels in memory and returns
 * the bytes as a string. The two paths turn the bottom-up rows upright differently: PNG passes a
 * negative stride, JPEG first copies the rows into a flipped RGB buffer. libjpeg reports errors by
 * a jump, which CompressRgb confines to itself and turns into a false result with a message.
 */
#include "ui/script/SnapshotEncoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "ui/script/JpegErrors.h"

namespace SnapshotEncoder {

std::optional<std::string> EncodePng(const std::uint8_t* pixels, int width, int height, int channels,
                                     std::string& error) {
    if (width < 1 || height < 1 || (channels != 3 && channels != 4)) {
        error = "bad image size or layout";
        return std::nullopt;
    }
    png_image image;
    // libpng's simplified API expects a zeroed structure with the version set before its first
    // use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A negative stride: the first row in memory is the bottom one.
    const png_int_32 stride = -static_cast<png_int_32>(width * channels);
    png_alloc_size_t size = 0;
    // With a null buffer this call only computes the size needed; the second call does the
    // writing.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr)) {
        error = image.message[0] ? image.message : "png size query failed";
        png_image_free(&image);
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, stride, nullptr)) {
        error = image.message[0] ? image.message : "png write failed";
        png_image_free(&image);
        return std::nullopt;
    }
    png_image_free(&image);
    // The second call stores the number of bytes actually written in size, so any spare tail is
    // cut off.
    bytes.resize(size);
    return bytes;
}

namespace {

// Holds nothing with a destructor, so the jump back into it skips no C++ clean-up.
// Returns true on success; *out and *outSize are the library's malloc'd buffer.
bool CompressRgb(const std::uint8_t* rgbTopDown, int width, int height, int quality, unsigned char** out,
                 unsigned long* outSize, char* message) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = err.Install();
    // Must be set before the first libjpeg call that can fail. A jump lands here with a nonzero
    // value, and the message is copied out because err is local.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // The caller passes a null buffer of size 0, which makes the library allocate and grow its
    // own.
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also set a quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // next_scanline is advanced by jpeg_write_scanlines, which ends the loop. The cast to
        // size_t makes the offset product wider than int.
        JSAMPROW row = const_cast<JSAMPROW>(rgbTopDown + static_cast<std::size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // The final buffer address and size are stored in out and outSize only here.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::optional<std::string> EncodeJpeg(const std::uint8_t* pixels, int width, int height, int channels, int quality,
                                      std::string& error) {
    if (width < 1 || height < 1 || (channels != 3 && channels != 4)) {
        error = "bad image size or layout";
        return std::nullopt;
    }
    // Upright RGB rows.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Row 0 of the output is the last row in memory: for height 3, y 0, 1, 2 read rows 2, 1,
        // 0.
        const std::uint8_t* src = pixels + static_cast<std::size_t>(height - 1 - y) * width * channels;
        std::uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        // The source steps by channels and the target by 3, so for RGBA pixel 1 bytes 4 to 6 go to
        // 3 to 5 and the alpha byte is passed over.
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) dst[x * 3 + c] = src[x * channels + c];
    }
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    const bool ok = CompressRgb(rgb.data(), width, height, quality, &out, &outSize, message);
    std::optional<std::string> bytes;
    if (ok && out)
        bytes.emplace(reinterpret_cast<const char*>(out), outSize);
    else
        error = message[0] ? message : "jpeg write failed";
    std::free(out);
    return bytes;
}

}  // namespace SnapshotEncoder
