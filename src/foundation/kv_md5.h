// MD5 (RFC 1321) computed by the program itself.
//
// A kv_md5 writes every digest into its one 16-byte array md5value and hands that array
// back: the caller copies it before the next digest on the same instance. The digest is
// in the byte order of RFC 1321 (A, B, C, D, each little-endian). Not shared between
// threads; each instance is independent.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The running state of one digest.
class md5_state_t {
public:
    // The message length so far in bits, low word first.
    std::array<std::uint32_t, 2> count{};
    // The chaining state A, B, C, D.
    std::array<std::uint32_t, 4> abcd{};
    // The partial block.
    std::array<std::uint8_t, 64> buf{};
};

class kv_md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    kv_md5();

    // md5_init, md5_append (data), md5_finish; returns md5value itself.
    const Digest& CalcMD5(std::span<const std::uint8_t> data);
    const Digest& CalcMD5(std::string_view data);
    // The digest as 32 lower-case hexadecimal characters.
    std::string CalcMD5String(std::span<const std::uint8_t> data);
    std::string CalcMD5String(std::string_view data);
    const Digest& digest(std::span<const std::uint8_t> data) { return CalcMD5(data); }
    std::string digest_str(std::span<const std::uint8_t> data) { return CalcMD5String(data); }

    // Clears the count and sets A, B, C, D to the initial words.
    void md5_init();
    // Adds the bytes to the running digest; an empty array changes nothing.
    void md5_append(std::span<const std::uint8_t> data);
    // Appends the message end and the bit count, then writes the digest into md5value.
    void md5_finish();
    // The 64 steps over the 64-byte block at offset, added into abcd. Throws
    // std::out_of_range when the block does not lie inside data.
    void md5_process(std::span<const std::uint8_t> data, std::size_t offset);

    // Copies length bytes; throws std::out_of_range when either range leaves its array.
    static void bytesCopy(std::span<std::uint8_t> dst, std::size_t offsetDst, std::span<const std::uint8_t> src,
                          std::size_t offsetSrc, std::size_t length);

    // The auxiliary functions of the four passes, the left rotation, and one step of each
    // pass: a + fn(b, c, d) + x + t rotated left by s, plus b.
    static constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
    static constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
    static constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
    static constexpr std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }
    static constexpr std::uint32_t ROTATE_LEFT(std::uint32_t x, int n) {
        return (x << (n & 31)) | (x >> ((32 - n) & 31));
    }
    static constexpr std::uint32_t SET_F(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                         std::uint32_t x, int s, std::uint32_t t) {
        return ROTATE_LEFT(a + F(b, c, d) + x + t, s) + b;
    }
    static constexpr std::uint32_t SET_G(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                         std::uint32_t x, int s, std::uint32_t t) {
        return ROTATE_LEFT(a + G(b, c, d) + x + t, s) + b;
    }
    static constexpr std::uint32_t SET_H(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                         std::uint32_t x, int s, std::uint32_t t) {
        return ROTATE_LEFT(a + H(b, c, d) + x + t, s) + b;
    }
    static constexpr std::uint32_t SET_I(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                         std::uint32_t x, int s, std::uint32_t t) {
        return ROTATE_LEFT(a + I(b, c, d) + x + t, s) + b;
    }

    static constexpr std::uint32_t T_MASK = 0xFFFFFFFFu;
    // The sine table: T[i] = floor(2^32 x |sin(i + 1)|).
    static constexpr std::array<std::uint32_t, 64> T = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
    };
    // The same words by name, T1 = T[0] to T64 = T[63].
    static constexpr std::uint32_t T1 = T[0], T2 = T[1], T3 = T[2], T4 = T[3];
    static constexpr std::uint32_t T5 = T[4], T6 = T[5], T7 = T[6], T8 = T[7];
    static constexpr std::uint32_t T9 = T[8], T10 = T[9], T11 = T[10], T12 = T[11];
    static constexpr std::uint32_t T13 = T[12], T14 = T[13], T15 = T[14], T16 = T[15];
    static constexpr std::uint32_t T17 = T[16], T18 = T[17], T19 = T[18], T20 = T[19];
    static constexpr std::uint32_t T21 = T[20], T22 = T[21], T23 = T[22], T24 = T[23];
    static constexpr std::uint32_t T25 = T[24], T26 = T[25], T27 = T[26], T28 = T[27];
    static constexpr std::uint32_t T29 = T[28], T30 = T[29], T31 = T[30], T32 = T[31];
    static constexpr std::uint32_t T33 = T[32], T34 = T[33], T35 = T[34], T36 = T[35];
    static constexpr std::uint32_t T37 = T[36], T38 = T[37], T39 = T[38], T40 = T[39];
    static constexpr std::uint32_t T41 = T[40], T42 = T[41], T43 = T[42], T44 = T[43];
    static constexpr std::uint32_t T45 = T[44], T46 = T[45], T47 = T[46], T48 = T[47];
    static constexpr std::uint32_t T49 = T[48], T50 = T[49], T51 = T[50], T52 = T[51];
    static constexpr std::uint32_t T53 = T[52], T54 = T[53], T55 = T[54], T56 = T[55];
    static constexpr std::uint32_t T57 = T[56], T58 = T[57], T59 = T[58], T60 = T[59];
    static constexpr std::uint32_t T61 = T[60], T62 = T[61], T63 = T[62], T64 = T[63];

    // The running state and the last digest.
    md5_state_t ms;
    Digest md5value{};

    // The digest bytes as 32 lower-case hexadecimal characters.
    static std::string ToHex(std::span<const std::uint8_t> bytes);
};
