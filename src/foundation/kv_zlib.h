// One-call deflate and inflate over byte arrays (zlib streams, RFC 1950), and the
// measuring of an inflated size.
//
// The raw forms never raise an error for bad data: they report zlib's return codes
// (0 when the room ran out, negative errors) or -1. A size outside its array (negative,
// or larger than the array) is refused with Z_STREAM_ERROR (-2) before zlib sees it.
//
// Inflating is capped: a stream whose plain size passes kMaxPlainSize (64 MiB) counts as
// unreadable (getplainsize gives -1, Zip::Uncompress throws).
//
// Static and stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class kv_zlib {
public:
    // The largest plain size inflated or measured: 64 MiB.
    static constexpr std::int64_t kMaxPlainSize = 64LL * 1024 * 1024;

    // Deflates the first ssize bytes of src into dst (room: the first dsize bytes) as one
    // zlib stream at level (-1 for zlib's default, else 0 to 9), in one call with the
    // finish flush. The total output length when the stream ended; otherwise the zlib
    // return code of that call (0 when the room ran out, or a negative error).
    static int compress(std::span<const std::uint8_t> src, int ssize, std::span<std::uint8_t> dst, int dsize,
                        int level);
    // Inflates the first ssize bytes of src into dst (room: dsize) in one call with the
    // finish flush. The total output length when the stream ended, otherwise the zlib
    // return code (0 or negative). A stream that asks for a preset dictionary gives
    // Z_DATA_ERROR (-3), so no positive code is ever taken for a length.
    static int uncompress(std::span<const std::uint8_t> src, int ssize, std::span<std::uint8_t> dst, int dsize);
    // The inflated size of the zlib stream in the first ssize bytes of src, inflating
    // through a scratch buffer of tsize bytes that is reused (its contents dropped). -1 when
    // the stream does not end (truncated, corrupt, followed by nothing), when the plain size
    // passes kMaxPlainSize, or for a tsize below 1.
    static int getplainsize(std::span<const std::uint8_t> src, int ssize, int tsize);

    // The room a deflate of ssize bytes can need at most (zlib's compressBound); -1 for a
    // negative ssize or a bound past the int32 range.
    static int CompressBound(int ssize);

    // Whole-array forms.
    class Zip {
    public:
        // The data deflated at level 9 into a buffer sized by CompressBound, so the stream
        // always fits. Throws std::runtime_error when the deflate does not complete; an
        // empty result is never a silent failure (the empty input gives the 8-byte stream
        // of no data).
        static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data);
        // The plain bytes of the zlib stream in data. Throws std::runtime_error when the
        // stream is unreadable (truncated, corrupt, or larger than kMaxPlainSize).
        static std::vector<std::uint8_t> Uncompress(std::span<const std::uint8_t> data);
    };
};
