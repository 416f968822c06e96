/*
 * Enciphers and deciphers byte arrays in place. The public forms all go through EncodePasses or
 * DecodePasses, which split data and key into nibble copies, run the single passes on them and
 * pack the result back over the data. Where the key is replaced, both directions derive the new
 * one from the enciphered nibbles, so a series of arrays must be decoded in the order it was
 * encoded. The passes read the shared working tables, which must therefore match between encoding
 * and decoding.
 */
#include "foundation/kv_csm.h"

#include <algorithm>
#include <stdexcept>

namespace {

using Table = kv_csm::Table;

// The stored substitution table of the data-file format. Never change it: files written
// under it read back only under it.
constexpr Table kStoredE = {
    0x75, 0xED, 0x5B, 0xDD, 0x21, 0xC5, 0x31, 0x5C, 0x7C, 0x45, 0x02, 0x6C, 0xF3, 0xC3, 0x63, 0xCF,
    0xE1, 0x39, 0x43, 0x9C, 0x9A, 0x77, 0x2F, 0xD2, 0xE9, 0x7B, 0x3A, 0xC6, 0xEF, 0x60, 0x9B, 0x68,
    0x2C, 0xE3, 0xCE, 0xFF, 0x93, 0xFB, 0xE6, 0xDA, 0x83, 0xB9, 0x8F, 0x44, 0x9E, 0x8E, 0x5F, 0xC7,
    0x66, 0x40, 0x19, 0xDE, 0x2B, 0x54, 0x1F, 0xB2, 0x41, 0x49, 0xBD, 0x2D, 0x71, 0x97, 0x9F, 0xF9,
    0x0F, 0xA5, 0x53, 0xF2, 0xC8, 0x95, 0xA4, 0xB6, 0x6E, 0xAE, 0x61, 0x3D, 0x88, 0x76, 0x36, 0x42,
    0x55, 0x5A, 0x8B, 0xC9, 0x73, 0x33, 0x14, 0x47, 0x89, 0x80, 0xC0, 0x98, 0xA1, 0x8C, 0x4C, 0x94,
    0x99, 0x50, 0xE4, 0x0A, 0x04, 0xA7, 0x11, 0x16, 0x70, 0xB8, 0x12, 0xDF, 0xD9, 0x96, 0x3B, 0x3C,
    0xF0, 0xD4, 0xCA, 0x84, 0x09, 0x0D, 0xBE, 0x67, 0xA0, 0x32, 0x03, 0x62, 0x6A, 0x87, 0x4B, 0xE5,
    0x23, 0x78, 0xB5, 0xB1, 0xBC, 0x51, 0xE2, 0x56, 0xFE, 0x38, 0x0E, 0xA2, 0xCC, 0xD8, 0x4E, 0xEB,
    0x6B, 0xF1, 0x85, 0xA3, 0x90, 0x07, 0x86, 0xDB, 0xD1, 0x46, 0xF8, 0x57, 0x1A, 0x28, 0xEA, 0xCD,
    0x2A, 0x64, 0xD7, 0x3F, 0x18, 0x6D, 0x4F, 0xC2, 0x1E, 0xF4, 0xF7, 0x0B, 0x7D, 0xC4, 0xA8, 0x1D,
    0xB3, 0xA9, 0x34, 0xE0, 0x05, 0xDC, 0x4A, 0xC1, 0xB4, 0xAF, 0x20, 0x65, 0x72, 0xCB, 0xAA, 0xAC,
    0x2E, 0x48, 0xB7, 0xFD, 0xB0, 0x29, 0xF5, 0x10, 0x00, 0xF6, 0xBA, 0xEC, 0x81, 0xE7, 0x69, 0x9D,
    0xD3, 0x26, 0x22, 0x1C, 0x92, 0x8A, 0x5D, 0xBB, 0xA6, 0xD5, 0x24, 0xD0, 0x1B, 0x8D, 0xAB, 0x91,
    0x5E, 0x17, 0x74, 0x7F, 0x35, 0x3E, 0x82, 0x37, 0x15, 0x01, 0xD6, 0x13, 0x27, 0x59, 0xBF, 0xFC,
    0x30, 0xEE, 0x06, 0x52, 0x79, 0x58, 0x25, 0x4D, 0x6F, 0x7E, 0x08, 0x7A, 0xFA, 0xE8, 0x0C, 0xAD,
};

constexpr bool IsPermutation(const Table& t) {
    std::array<bool, 256> seen{};
    for (std::uint8_t v : t) {
        // 256 entries without a repeat must cover every byte value exactly once.
        if (seen[v]) return false;
        seen[v] = true;
    }
    return true;
}

constexpr Table Inverse(const Table& t) {
    Table inverse{};
    // If t[3] is 200, inverse[200] becomes 3. Every slot gets filled only when t is a permutation.
    for (int x = 0; x < 256; ++x) inverse[t[x]] = static_cast<std::uint8_t>(x);
    return inverse;
}

// With a repeated entry two inputs would share one output and could not be told apart when
// decoding, so the build stops instead.
static_assert(IsPermutation(kStoredE), "the stored encoding table must be a permutation");
// The second stored table: the inverse of the first.
constexpr Table kStoredD = Inverse(kStoredE);

void CheckBytes(std::span<const std::uint8_t> dat, std::span<const std::uint8_t> key) {
    // One byte already gives two nibbles, the least a pass accepts.
    if (dat.empty()) throw std::invalid_argument("kv_csm: the data must hold at least one byte");
    if (key.empty()) throw std::invalid_argument("kv_csm: the key must hold at least one byte");
}

void CheckNibbles(std::span<const std::uint8_t> dat, std::span<const std::uint8_t> key) {
    if (dat.size() < 2) throw std::invalid_argument("kv_csm: a pass needs at least two data nibbles");
    // The passes read key[a] and key[a + 1] together. With three key nibbles, a would reach 2 and
    // the read of key[3] would fall outside.
    if (key.size() < 2 || key.size() % 2 != 0)
        throw std::invalid_argument("kv_csm: a pass needs an even number of at least two key nibbles");
}

// The key replaced by its nibbles enciphered under the (enciphered) data nibbles d.
void ReplaceKey(std::span<std::uint8_t> key, std::span<const std::uint8_t> d) {
    // Here the key plays the part of the data. Working on a copy leaves the key bytes untouched
    // until the packing at the end, and their number stays the same.
    std::vector<std::uint8_t> k = kv_csm::bit8_to_bit4array(key);
    kv_csm::_4bit_encode(k, d);
    kv_csm::bit4_to_bit8array(k, key);
}

void EncodePasses(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key, int passes,
                  std::span<std::uint8_t> keyToReplace) {
    CheckBytes(dat, key);
    std::vector<std::uint8_t> d = kv_csm::bit8_to_bit4array(dat);
    // Copied before any replacement, because key and keyToReplace may be the same memory.
    const std::vector<std::uint8_t> k = kv_csm::bit8_to_bit4array(key);
    for (int i = 0; i < passes; ++i) kv_csm::_4bit_encode(d, k);
    // Must follow the passes: d now holds the enciphered nibbles, which are also what the decoder
    // has on entry.
    if (!keyToReplace.empty()) ReplaceKey(keyToReplace, d);
    kv_csm::bit4_to_bit8array(d, dat);
}

void DecodePasses(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key, int passes,
                  std::span<std::uint8_t> keyToReplace) {
    CheckBytes(dat, key);
    std::vector<std::uint8_t> d = kv_csm::bit8_to_bit4array(dat);
    const std::vector<std::uint8_t> k = kv_csm::bit8_to_bit4array(key);
    // The new key comes from the data as they were on entry (still enciphered), exactly as
    // the encoder made it; the passes themselves use the key as it was on entry.
    if (!keyToReplace.empty()) ReplaceKey(keyToReplace, d);
    for (int i = 0; i < passes; ++i) kv_csm::_4bit_decode(d, k);
    kv_csm::bit4_to_bit8array(d, dat);
}

}  // namespace

const kv_csm::Table kv_csm::g_e = kStoredE;
const kv_csm::Table kv_csm::g_d = kStoredD;
// Initialised from constexpr tables, so the working pair is ready before any dynamic
// initialisation runs.
kv_csm::Table kv_csm::m_e = kStoredE;
kv_csm::Table kv_csm::m_d = kStoredD;

// The key is passed twice, once to be read and once as the span to overwrite.
void kv_csm::encode2(std::span<std::uint8_t> dat, std::span<std::uint8_t> key) { EncodePasses(dat, key, 2, key); }

void kv_csm::decode2(std::span<std::uint8_t> dat, std::span<std::uint8_t> key) { DecodePasses(dat, key, 2, key); }

void kv_csm::encode3(std::span<std::uint8_t> dat, std::span<std::uint8_t> key) { EncodePasses(dat, key, 3, key); }

void kv_csm::decode3(std::span<std::uint8_t> dat, std::span<std::uint8_t> key) { DecodePasses(dat, key, 3, key); }

void kv_csm::encode3_nochangekey(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key) {
    // The empty span tells EncodePasses to skip the key replacement.
    EncodePasses(dat, key, 3, {});
}

void kv_csm::decode3_nochangekey(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key) {
    DecodePasses(dat, key, 3, {});
}

void kv_csm::resetMapping() {
    m_e = g_e;
    m_d = g_d;
}

void kv_csm::setMapping(const Table& e, const Table& d) {
    // The tables are static, so this changes every later pass in the program, not just those of
    // this instance.
    m_e = e;
    m_d = d;
}

void kv_csm::bit8to4(std::uint8_t n, std::span<std::uint8_t, 2> rst) {
    rst[0] = static_cast<std::uint8_t>(n >> 4);
    rst[1] = static_cast<std::uint8_t>(n & 15);
}

// Nibbles 10 and 11 give 171, which is 0xAB.
std::uint8_t kv_csm::bit4to8(std::uint8_t high, std::uint8_t low) { return static_cast<std::uint8_t>(high * 16 + low); }

std::vector<std::uint8_t> kv_csm::bit8_to_bit4array(std::span<const std::uint8_t> dat) {
    std::vector<std::uint8_t> nibbles(dat.size() * 2);
    for (std::size_t i = 0; i < dat.size(); ++i) {
        nibbles[2 * i] = static_cast<std::uint8_t>(dat[i] >> 4);
        nibbles[2 * i + 1] = static_cast<std::uint8_t>(dat[i] & 15);
    }
    return nibbles;
}

void kv_csm::bit4_to_bit8array(std::span<const std::uint8_t> dat, std::span<std::uint8_t> rst) {
    // Five nibbles make two bytes and the odd last one is dropped; bytes of rst beyond n keep
    // their old values.
    const std::size_t n = std::min(dat.size() / 2, rst.size());
    for (std::size_t i = 0; i < n; ++i) rst[i] = bit4to8(dat[2 * i], dat[2 * i + 1]);
}

std::vector<std::uint8_t> kv_csm::bit4_to_bit8array(std::span<const std::uint8_t> dat) {
    std::vector<std::uint8_t> bytes(dat.size() / 2);
    bit4_to_bit8array(dat, bytes);
    return bytes;
}

void kv_csm::dumpArray(std::span<const std::uint8_t> /*a*/) const {}

void kv_csm::_4bit_encode(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key) {
    CheckNibbles(dat, key);
    const std::size_t n = dat.size();
    const std::size_t k = key.size();
    std::size_t a = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Data nibbles 1 and 2 with key nibbles 3 and 4 give 2 and 6, so x is 0x26. The mask keeps
        // the index inside the table even if an entry is larger than 15.
        const int x = (((dat[i] ^ key[a]) << 4) + (dat[i + 1] ^ key[a + 1])) & 255;
        const std::uint8_t v = m_e[x];
        dat[i] = static_cast<std::uint8_t>(v >> 4);
        // This nibble is read again as the first input of the next step, which chains the steps;
        // they cannot be reordered or run in parallel.
        dat[i + 1] = static_cast<std::uint8_t>(v & 15);
        // Moves on by one key pair and wraps at the end: four key nibbles give positions 0, 2, 0,
        // 2.
        a = a + 2 < k ? a + 2 : 0;
    }
    // The last step joins the end to the start.
    const int x = (((dat[n - 1] ^ key[a]) << 4) + (dat[0] ^ key[a + 1])) & 255;
    const std::uint8_t v = m_e[x];
    // With this step each nibble has been rewritten twice in the pass, once as the low half of a
    // pair and once as the high half.
    dat[n - 1] = static_cast<std::uint8_t>(v >> 4);
    dat[0] = static_cast<std::uint8_t>(v & 15);
}

void kv_csm::_4bit_decode(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key) {
    CheckNibbles(dat, key);
    const std::size_t n = dat.size();
    const std::size_t k = key.size();
    // The key position of the encoding pass's last step.
    std::size_t i = (2 * n - 2) % k;
    // The joining step wrote dat[n - 1] and dat[0] last, so it has to be undone first.
    std::uint8_t v = m_d[((dat[n - 1] << 4) + dat[0]) & 255];
    // The table lookup comes before the key XOR, the reverse of the encoder's order.
    dat[n - 1] = static_cast<std::uint8_t>((v >> 4) ^ key[i]);
    dat[0] = static_cast<std::uint8_t>((v & 15) ^ key[i + 1]);
    // The body runs for j from n - 2 down to 0; testing before the decrement ends the loop at 0
    // although j is unsigned.
    for (std::size_t j = n - 1; j-- > 0;) {
        // Steps back one key pair, from 0 round to the last pair. For n = 4 and k = 4 the
        // positions after the joining step are 0, 2, 0, matching encoder steps 2, 1 and 0.
        i = i >= 2 ? i - 2 : k - 2;
        v = m_d[((dat[j] << 4) + dat[j + 1]) & 255];
        dat[j] = static_cast<std::uint8_t>((v >> 4) ^ key[i]);
        dat[j + 1] = static_cast<std::uint8_t>((v & 15) ^ key[i + 1]);
    }
}
