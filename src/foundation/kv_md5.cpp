/*
 * Computes MD5 digests over bytes, either in one call or piece by piece. Data runs from CalcMD5
 * into md5_append, which passes full 64-byte blocks to md5_process and keeps the remainder in
 * ms.buf; md5_finish sends the padding down the same path and then writes ms.abcd into md5value.
 * Piecewise use needs md5_init, then the md5_append calls, then md5_finish. Another md5_init must
 * come before the next message, because finishing leaves the padded state in ms.
 */
#include "kv_md5.h"

#include <cstring>
#include <stdexcept>

namespace {

// Stored low byte first, these four words give the bytes 01 23 45 67 89 ab cd ef fe dc ba 98 76 54
// 32 10.
constexpr std::uint32_t kInitA = 0x67452301u;
constexpr std::uint32_t kInitB = 0xefcdab89u;
constexpr std::uint32_t kInitC = 0x98badcfeu;
constexpr std::uint32_t kInitD = 0x10325476u;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 01 02 03 04
// gives 0x04030201.
std::uint32_t LoadLE(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void StoreLE(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// The span borrows the text's memory and must not outlive it.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

kv_md5::kv_md5() { md5_init(); }

// Starting with md5_init drops any piecewise digest in progress on this instance.
const kv_md5::Digest& kv_md5::CalcMD5(std::span<const std::uint8_t> data) {
    md5_init();
    md5_append(data);
    md5_finish();
    return md5value;
}

const kv_md5::Digest& kv_md5::CalcMD5(std::string_view data) { return CalcMD5(AsBytes(data)); }

std::string kv_md5::CalcMD5String(std::span<const std::uint8_t> data) { return ToHex(CalcMD5(data)); }

std::string kv_md5::CalcMD5String(std::string_view data) { return CalcMD5String(AsBytes(data)); }

// ms.buf may keep old bytes: a zero count puts the next write at its start, and a block is
// processed only once all 64 bytes are fresh.
void kv_md5::md5_init() {
    ms.count = {0, 0};
    ms.abcd = {kInitA, kInitB, kInitC, kInitD};
}

void kv_md5::md5_append(std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    std::size_t left = data.size();
    std::size_t pos = 0;
    // Bytes already waiting in ms.buf, read before the count moves on. A count of 560 bits is 70
    // bytes, so 6 are waiting.
    const std::size_t offset = (ms.count[0] >> 3) & 63;

    // The length in bits, over the two words.
    const std::uint64_t bits = (std::uint64_t(ms.count[1]) << 32 | ms.count[0]) + (std::uint64_t(left) << 3);
    ms.count[0] = std::uint32_t(bits);
    ms.count[1] = std::uint32_t(bits >> 32);

    if (offset != 0) {
        // Tops up the waiting block first. With 60 bytes waiting and 10 new ones, 4 complete the
        // block and 6 are left.
        const std::size_t copy = offset + left > 64 ? 64 - offset : left;
        std::memcpy(ms.buf.data() + offset, data.data(), copy);
        if (offset + copy < 64) return;
        pos += copy;
        left -= copy;
        md5_process(ms.buf, 0);
    }
    // Full blocks are read straight from the caller's data, without a copy through ms.buf.
    for (; left >= 64; pos += 64, left -= 64) md5_process(data, pos);
    // The tail goes to the start of ms.buf, where the next call's offset expects it.
    if (left != 0) std::memcpy(ms.buf.data(), data.data() + pos, left);
}

void kv_md5::md5_finish() {
    static constexpr std::array<std::uint8_t, 64> pad = {0x80};
    std::array<std::uint8_t, 8> length{};
    // Saved before padding, since md5_append also counts the padding bytes.
    StoreLE(length.data(), ms.count[0]);
    StoreLE(length.data() + 4, ms.count[1]);
    // Pad to 56 bytes mod 64, then the length before padding.
    const std::size_t used = (ms.count[0] >> 3) & 63;
    // Adds 1 to 64 bytes: 3 used gives 53, 55 gives 1, and 56 gives 64 because the unsigned
    // difference wraps and the mask turns it into 63.
    md5_append(std::span(pad).first(((55 - used) & 63) + 1));
    // These 8 bytes complete the block, so the last md5_process runs here, before abcd is read.
    md5_append(length);
    for (int i = 0; i < 4; ++i) StoreLE(md5value.data() + 4 * i, ms.abcd[i]);
}

void kv_md5::md5_process(std::span<const std::uint8_t> data, std::size_t offset) {
    // Testing offset first keeps the subtraction from wrapping below zero.
    if (offset > data.size() || data.size() - offset < 64) throw std::out_of_range("kv_md5: block outside the data");
    std::uint32_t X[16];
    for (int i = 0; i < 16; ++i) X[i] = LoadLE(data.data() + offset + 4 * i);

    std::uint32_t a = ms.abcd[0], b = ms.abcd[1], c = ms.abcd[2], d = ms.abcd[3];
    // Round 1: [abcd k s i] = a = b + ((a + F(b, c, d) + X[k] + T[i]) <<< s).
    a = SET_F(a, b, c, d, X[0], 7, T1);
    // Each step overwrites one variable that the next step reads, so the order is fixed.
    d = SET_F(d, a, b, c, X[1], 12, T2);
    c = SET_F(c, d, a, b, X[2], 17, T3);
    b = SET_F(b, c, d, a, X[3], 22, T4);
    a = SET_F(a, b, c, d, X[4], 7, T5);
    d = SET_F(d, a, b, c, X[5], 12, T6);
    c = SET_F(c, d, a, b, X[6], 17, T7);
    b = SET_F(b, c, d, a, X[7], 22, T8);
    a = SET_F(a, b, c, d, X[8], 7, T9);
    d = SET_F(d, a, b, c, X[9], 12, T10);
    c = SET_F(c, d, a, b, X[10], 17, T11);
    b = SET_F(b, c, d, a, X[11], 22, T12);
    a = SET_F(a, b, c, d, X[12], 7, T13);
    d = SET_F(d, a, b, c, X[13], 12, T14);
    c = SET_F(c, d, a, b, X[14], 17, T15);
    b = SET_F(b, c, d, a, X[15], 22, T16);

    // Round 2: [abcd k s i] = a = b + ((a + G(b, c, d) + X[k] + T[i]) <<< s).
    a = SET_G(a, b, c, d, X[1], 5, T17);
    // The word index now advances by 5 modulo 16: 1, 6, 11, 0.
    d = SET_G(d, a, b, c, X[6], 9, T18);
    c = SET_G(c, d, a, b, X[11], 14, T19);
    b = SET_G(b, c, d, a, X[0], 20, T20);
    a = SET_G(a, b, c, d, X[5], 5, T21);
    d = SET_G(d, a, b, c, X[10], 9, T22);
    c = SET_G(c, d, a, b, X[15], 14, T23);
    b = SET_G(b, c, d, a, X[4], 20, T24);
    a = SET_G(a, b, c, d, X[9], 5, T25);
    d = SET_G(d, a, b, c, X[14], 9, T26);
    c = SET_G(c, d, a, b, X[3], 14, T27);
    b = SET_G(b, c, d, a, X[8], 20, T28);
    a = SET_G(a, b, c, d, X[13], 5, T29);
    d = SET_G(d, a, b, c, X[2], 9, T30);
    c = SET_G(c, d, a, b, X[7], 14, T31);
    b = SET_G(b, c, d, a, X[12], 20, T32);

    // Round 3: [abcd k s i] = a = b + ((a + H(b, c, d) + X[k] + T[i]) <<< s).
    a = SET_H(a, b, c, d, X[5], 4, T33);
    // Here it advances by 3 from 5: 5, 8, 11, 14, 1.
    d = SET_H(d, a, b, c, X[8], 11, T34);
    c = SET_H(c, d, a, b, X[11], 16, T35);
    b = SET_H(b, c, d, a, X[14], 23, T36);
    a = SET_H(a, b, c, d, X[1], 4, T37);
    d = SET_H(d, a, b, c, X[4], 11, T38);
    c = SET_H(c, d, a, b, X[7], 16, T39);
    b = SET_H(b, c, d, a, X[10], 23, T40);
    a = SET_H(a, b, c, d, X[13], 4, T41);
    d = SET_H(d, a, b, c, X[0], 11, T42);
    c = SET_H(c, d, a, b, X[3], 16, T43);
    b = SET_H(b, c, d, a, X[6], 23, T44);
    a = SET_H(a, b, c, d, X[9], 4, T45);
    d = SET_H(d, a, b, c, X[12], 11, T46);
    c = SET_H(c, d, a, b, X[15], 16, T47);
    b = SET_H(b, c, d, a, X[2], 23, T48);

    // Round 4: [abcd k s i] = a = b + ((a + I(b, c, d) + X[k] + T[i]) <<< s).
    a = SET_I(a, b, c, d, X[0], 6, T49);
    // Here it advances by 7 from 0: 0, 7, 14, 5.
    d = SET_I(d, a, b, c, X[7], 10, T50);
    c = SET_I(c, d, a, b, X[14], 15, T51);
    b = SET_I(b, c, d, a, X[5], 21, T52);
    a = SET_I(a, b, c, d, X[12], 6, T53);
    d = SET_I(d, a, b, c, X[3], 10, T54);
    c = SET_I(c, d, a, b, X[10], 15, T55);
    b = SET_I(b, c, d, a, X[1], 21, T56);
    a = SET_I(a, b, c, d, X[8], 6, T57);
    d = SET_I(d, a, b, c, X[15], 10, T58);
    c = SET_I(c, d, a, b, X[6], 15, T59);
    b = SET_I(b, c, d, a, X[13], 21, T60);
    a = SET_I(a, b, c, d, X[4], 6, T61);
    d = SET_I(d, a, b, c, X[11], 10, T62);
    c = SET_I(c, d, a, b, X[2], 15, T63);
    b = SET_I(b, c, d, a, X[9], 21, T64);

    // Adds the block's result to the state it started from, modulo 2^32; the next block continues
    // from this sum.
    ms.abcd[0] += a;
    ms.abcd[1] += b;
    ms.abcd[2] += c;
    ms.abcd[3] += d;
}

void kv_md5::bytesCopy(std::span<std::uint8_t> dst, std::size_t offsetDst, std::span<const std::uint8_t> src,
                       std::size_t offsetSrc, std::size_t length) {
    if (offsetDst > dst.size() || dst.size() - offsetDst < length || offsetSrc > src.size() ||
        src.size() - offsetSrc < length)
        throw std::out_of_range("kv_md5: copy outside the arrays");
    // memmove allows overlapping ranges; a zero length is skipped because an empty span may hold a
    // null pointer.
    if (length != 0) std::memmove(dst.data() + offsetDst, src.data() + offsetSrc, length);
}

std::string kv_md5::ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // High half first, so 0xa5 becomes "a5".
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}
