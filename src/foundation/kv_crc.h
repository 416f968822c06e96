// CRC-32 (the reflected CRC of zlib and ISO-HDLC: polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement) over a range of an array, and an 8-bit fold of it.
// Static; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class kv_crc {
public:
    // The CRC of the size bytes of s from idx, its 32 bits as a signed integer; 0 when size
    // is 0 or less. Throws std::out_of_range when the range runs past the array (or idx is
    // negative).
    static std::int32_t crc32(std::span<const std::uint8_t> s, int idx, int size);
    // The four bytes of crc32 (buff, idx, size) XORed together.
    static std::uint8_t crc8(std::span<const std::uint8_t> buff, int idx, int size);

    // The table of the reflected polynomial, one entry per byte value.
    static constexpr std::array<std::uint32_t, 256> m_table = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
};
