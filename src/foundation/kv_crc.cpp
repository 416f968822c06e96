/*
 * Checks the requested range, then leaves the checksum to zlib.
 */
#include "kv_crc.h"

#include <stdexcept>

#include <zlib.h>

std::int32_t kv_crc::crc32(std::span<const std::uint8_t> s, int idx, int size) {
    if (size <= 0) return 0;
    // Subtracting only after idx is known to fit keeps the unsigned difference from wrapping.
    if (idx < 0 || static_cast<std::size_t>(idx) > s.size() || s.size() - static_cast<std::size_t>(idx) <
                                                                     static_cast<std::size_t>(size))
        throw std::out_of_range("kv_crc: range past the end of the array");
    // zlib computes the same table-driven CRC, with faster slicing.
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), s.data() + idx, static_cast<uInt>(size));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(crc));
}

std::uint8_t kv_crc::crc8(std::span<const std::uint8_t> buff, int idx, int size) {
    const auto c = static_cast<std::uint32_t>(crc32(buff, idx, size));
    // A CRC of 0x12345678 folds as 0x12 ^ 0x34 ^ 0x56 ^ 0x78 = 0x08; the cast keeps just the low
    // byte.
    return static_cast<std::uint8_t>(c ^ (c >> 8) ^ (c >> 16) ^ (c >> 24));
}
