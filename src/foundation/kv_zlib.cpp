/*
 * Wraps zlib so that each call sets up, runs and ends its own stream, sharing no state with other
 * calls. The raw functions check sizes first and answer with a length or a code in one int. Zip
 * builds on them and turns failures into exceptions: compressing asks for the bound and then
 * deflates, while uncompressing inflates twice, first to measure and then to fill an array of
 * exactly that size.
 */
#include "kv_zlib.h"

#include <climits>
#include <stdexcept>
#include <string>

#include <zlib.h>

namespace {

// The sign is tested first, because a negative size cast to unsigned would become huge.
bool SizeFits(int size, std::size_t room) { return size >= 0 && static_cast<std::size_t>(size) <= room; }

Bytef* InPointer(std::span<const std::uint8_t> src) {
    // zlib takes its input through a non-const pointer but never writes to it.
    return const_cast<Bytef*>(reinterpret_cast<const Bytef*>(src.data()));
}

}  // namespace

int kv_zlib::compress(std::span<const std::uint8_t> src, int ssize, std::span<std::uint8_t> dst, int dsize,
                      int level) {
    if (!SizeFits(ssize, src.size()) || !SizeFits(dsize, dst.size())) return Z_STREAM_ERROR;
    // The zeroed struct leaves the allocator fields null, which makes zlib use its own defaults;
    // the init call reads them.
    z_stream strm{};
    int rc = deflateInit(&strm, level);
    if (rc != Z_OK) return rc;
    std::uint8_t none = 0;  // zlib refuses a null output even for no room
    strm.next_in = InPointer(src);
    strm.avail_in = static_cast<uInt>(ssize);
    strm.next_out = dst.empty() ? &none : dst.data();
    strm.avail_out = static_cast<uInt>(dsize);
    rc = deflate(&strm, Z_FINISH);
    // Only Z_STREAM_END proves the whole stream was written. Any other code is returned as it is,
    // even if dst already holds part of the output.
    const int result = rc == Z_STREAM_END ? static_cast<int>(strm.total_out) : rc;
    deflateEnd(&strm);
    return result;
}

int kv_zlib::uncompress(std::span<const std::uint8_t> src, int ssize, std::span<std::uint8_t> dst, int dsize) {
    if (!SizeFits(ssize, src.size()) || !SizeFits(dsize, dst.size())) return Z_STREAM_ERROR;
    z_stream strm{};
    int rc = inflateInit(&strm);
    if (rc != Z_OK) return rc;
    std::uint8_t none = 0;
    strm.next_in = InPointer(src);
    strm.avail_in = static_cast<uInt>(ssize);
    strm.next_out = dst.empty() ? &none : dst.data();
    strm.avail_out = static_cast<uInt>(dsize);
    rc = inflate(&strm, Z_FINISH);
    // Z_NEED_DICT is positive and would read as a 2-byte result, so it must not be returned
    // unchanged.
    int result = rc;
    if (rc == Z_STREAM_END)
        result = static_cast<int>(strm.total_out);
    else if (rc > 0)
        result = Z_DATA_ERROR;  // Z_NEED_DICT: no dictionary is ever set
    inflateEnd(&strm);
    return result;
}

int kv_zlib::getplainsize(std::span<const std::uint8_t> src, int ssize, int tsize) {
    if (!SizeFits(ssize, src.size()) || tsize < 1) return -1;
    z_stream strm{};
    if (inflateInit(&strm) != Z_OK) return -1;
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(tsize));
    strm.next_in = InPointer(src);
    strm.avail_in = static_cast<uInt>(ssize);
    int rc = Z_OK;
    // Each pass rewinds the output to the start of scratch while total_out keeps adding up: 300
    // plain bytes with tsize 128 count as 128, 256, 300. Input that runs out early makes inflate
    // report Z_BUF_ERROR, which ends the loop.
    while (rc == Z_OK && static_cast<std::int64_t>(strm.total_out) <= kMaxPlainSize) {
        strm.next_out = scratch.data();
        strm.avail_out = static_cast<uInt>(tsize);
        rc = inflate(&strm, Z_NO_FLUSH);
    }
    // The cap is tested again because the last pass can both end the stream and go past the cap.
    // It also keeps the cast to int in range.
    const bool ended = rc == Z_STREAM_END && static_cast<std::int64_t>(strm.total_out) <= kMaxPlainSize;
    const int result = ended ? static_cast<int>(strm.total_out) : -1;
    inflateEnd(&strm);
    return result;
}

int kv_zlib::CompressBound(int ssize) {
    if (ssize < 0) return -1;
    const uLong bound = compressBound(static_cast<uLong>(ssize));
    return bound > static_cast<uLong>(INT_MAX) ? -1 : static_cast<int>(bound);
}

std::vector<std::uint8_t> kv_zlib::Zip::Compress(std::span<const std::uint8_t> data) {
    if (data.size() > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error("kv_zlib: data too large to compress");
    const int size = static_cast<int>(data.size());
    const int bound = CompressBound(size);
    if (bound < 0) throw std::runtime_error("kv_zlib: data too large to compress");
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bound));
    const int n = compress(data, size, buffer, bound, 9);
    // A zlib stream has at least its header and check value, so 0 is never a length.
    if (n <= 0) throw std::runtime_error("kv_zlib: compress failed with code " + std::to_string(n));
    // The buffer was sized for the worst case; this cuts it to the stream's real length.
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

std::vector<std::uint8_t> kv_zlib::Zip::Uncompress(std::span<const std::uint8_t> data) {
    if (data.size() > static_cast<std::size_t>(INT_MAX)) throw std::runtime_error("kv_zlib: unreadable stream");
    const int size = static_cast<int>(data.size());
    // Measuring first means the result array is allocated only once the stream is known to end
    // within the cap. The 128 sets the scratch size, not a limit.
    const int n = getplainsize(data, size, 128);
    if (n < 0) throw std::runtime_error("kv_zlib: unreadable stream");
    std::vector<std::uint8_t> plain(static_cast<std::size_t>(n));
    const int got = uncompress(data, size, plain, n);
    // The second pass must reproduce the measured length; for a stream of no data both are 0,
    // which is valid.
    if (got != n) throw std::runtime_error("kv_zlib: unreadable stream (code " + std::to_string(got) + ")");
    return plain;
}
