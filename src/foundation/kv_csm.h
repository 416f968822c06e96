// The program's own nibble cipher for data files.
//
// Bytes are worked on as nibble arrays (two entries per byte, high four bits first). One
// encoding pass walks the nibble array once: every step XORs a pair of neighbouring nibbles
// with the next two key nibbles, sends the pair as one byte through the substitution table
// m_e and writes the result back over the pair; the pair of step s starts at nibble s, so
// each step's second nibble is the next step's first input, and the last step joins the
// last nibble to the first. A decoding pass is the exact inverse, walking backwards through
// m_d. Enciphered data have exactly the length of the plain data.
//
// The forms that change the key replace it, after the data passes, with the key's nibbles
// run through one encoding pass under the enciphered data; the encoder and the matching
// decoder thus end holding the same new key.
//
// The two stored tables (a permutation of the byte values and its inverse) are constants of
// the data-file format: a file reads back only under the pair it was written with. The
// working pair m_e / m_d can be replaced by setMapping; resetMapping restores the stored pair.
//
// Sizes: a data or key array must hold at least one byte; a nibble array handed to the
// single passes must hold at least 2 entries, and a nibble key an even number of at least
// 2. Other sizes are refused with std::invalid_argument before anything changes.
//
// Static state, main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class kv_csm {
public:
    using Table = std::array<std::uint8_t, 256>;

    // Working tables of the passes, and the pristine stored pair.
    static Table m_e;
    static Table m_d;
    static const Table g_e;
    static const Table g_d;

    // Two encoding passes over dat; the key is replaced (see above).
    static void encode2(std::span<std::uint8_t> dat, std::span<std::uint8_t> key);
    // Two decoding passes over dat; the key is replaced from dat as it was on entry.
    static void decode2(std::span<std::uint8_t> dat, std::span<std::uint8_t> key);
    // The same with three passes.
    static void encode3(std::span<std::uint8_t> dat, std::span<std::uint8_t> key);
    static void decode3(std::span<std::uint8_t> dat, std::span<std::uint8_t> key);
    // Three passes; the key is left alone.
    static void encode3_nochangekey(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key);
    static void decode3_nochangekey(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key);

    // Copies g_e into m_e and g_d into m_d.
    static void resetMapping();
    // Makes e and d the working tables. They must be a permutation and its inverse, or
    // what is enciphered under them does not decipher. (An operation of an instance, which
    // holds no state of its own.)
    void setMapping(const Table& e, const Table& d);

    // rst[0] = n >> 4, rst[1] = n & 15.
    static void bit8to4(std::uint8_t n, std::span<std::uint8_t, 2> rst);
    // high * 16 + low.
    static std::uint8_t bit4to8(std::uint8_t high, std::uint8_t low);
    // Each byte as its two nibbles, high first.
    static std::vector<std::uint8_t> bit8_to_bit4array(std::span<const std::uint8_t> dat);
    // Packs the nibble array dat into rst: rst[i] = dat[2i] * 16 + dat[2i + 1], for every
    // whole pair that fits rst.
    static void bit4_to_bit8array(std::span<const std::uint8_t> dat, std::span<std::uint8_t> rst);
    static std::vector<std::uint8_t> bit4_to_bit8array(std::span<const std::uint8_t> dat);
    // A hook for dumping an array while debugging; does nothing.
    void dumpArray(std::span<const std::uint8_t> a) const;

    // One encoding or decoding pass over nibble arrays.
    static void _4bit_encode(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key);
    static void _4bit_decode(std::span<std::uint8_t> dat, std::span<const std::uint8_t> key);
};
