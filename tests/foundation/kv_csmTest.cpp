/*
 * Checks a keyed byte cipher that works on 4-bit halves and looks values up in a pair of 256-entry
 * tables. The encode and decode calls change the data in place, and apart from the nochangekey
 * forms they also replace the key, so both sides must start from equal keys and end with equal new
 * ones. The active tables are shared by the whole class, which is why the fixture restores the
 * stored pair after each test.
 */
#include "foundation/kv_csm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the generator by reference so that successive calls draw different bytes; a copy would
// make the key repeat the start of the data.
Bytes RandomBytes(std::size_t n, std::mt19937& rng) {
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

class kv_csmTest : public ::testing::Test {
protected:
    void TearDown() override { kv_csm::resetMapping(); }
    // The fixed seed gives each test the same bytes on every run, so the checks that two results
    // differ cannot fail by chance now and then.
    std::mt19937 mRng{20240611};
};

TEST_F(kv_csmTest, StoredTablesAreAPermutationAndItsInverse) {
    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(kv_csm::g_d[kv_csm::g_e[x]], x);
        EXPECT_EQ(kv_csm::g_e[kv_csm::g_d[x]], x);
    }
    EXPECT_EQ(kv_csm::m_e, kv_csm::g_e);
    EXPECT_EQ(kv_csm::m_d, kv_csm::g_d);
}

// Enciphering under a key array and deciphering under a fresh array with the same key
// gives the data back, and both sides end with the same new key.
TEST_F(kv_csmTest, Encode2AndDecode2RoundTripAndAgreeOnTheNewKey) {
    for (std::size_t dataSize : {1u, 2u, 3u, 5u, 17u, 256u, 1001u}) {
        for (std::size_t keySize : {1u, 3u, 11u, 64u}) {
            SCOPED_TRACE(testing::Message() << "data " << dataSize << ", key " << keySize);
            const Bytes plain = RandomBytes(dataSize, mRng);
            const Bytes key = RandomBytes(keySize, mRng);
            Bytes data = plain;
            Bytes encoderKey = key;
            kv_csm::encode2(data, encoderKey);
            EXPECT_EQ(data.size(), plain.size());
            // One or two bytes could encipher to themselves by coincidence, so a visible change is
            // demanded only from three bytes on.
            if (dataSize >= 3) {
                EXPECT_NE(data, plain);
            }
            // Deciphering must begin from the original key: encoderKey was already replaced by
            // encode2.
            Bytes decoderKey = key;
            kv_csm::decode2(data, decoderKey);
            EXPECT_EQ(data, plain);
            EXPECT_EQ(decoderKey, encoderKey);
            EXPECT_NE(encoderKey, key);
        }
    }
}

TEST_F(kv_csmTest, ThreePassFormsRoundTripAndTheNoChangeFormsKeepTheKey) {
    const Bytes plain = RandomBytes(333, mRng);
    const Bytes key = RandomBytes(11, mRng);

    Bytes data = plain, encoderKey = key, decoderKey = key;
    kv_csm::encode3(data, encoderKey);
    Bytes twoPass = plain, twoPassKey = key;
    kv_csm::encode2(twoPass, twoPassKey);
    EXPECT_NE(data, twoPass);
    kv_csm::decode3(data, decoderKey);
    EXPECT_EQ(data, plain);
    EXPECT_EQ(decoderKey, encoderKey);

    data = plain;
    // The key is passed as a const array here, so the same object can serve both directions
    // without a fresh copy.
    kv_csm::encode3_nochangekey(data, key);
    EXPECT_NE(data, plain);
    kv_csm::decode3_nochangekey(data, key);
    EXPECT_EQ(data, plain);
}

TEST_F(kv_csmTest, AnyPermutationPairServesAndResetRestoresTheStoredPair) {
    kv_csm::Table e{};
    std::iota(e.begin(), e.end(), 0);
    std::shuffle(e.begin(), e.end(), mRng);
    kv_csm::Table d{};
    // Builds the inverse: if e[0] is 7, then d[7] becomes 0. Decoding relies on the two tables
    // undoing each other.
    for (int x = 0; x < 256; ++x) d[e[x]] = static_cast<std::uint8_t>(x);

    const Bytes plain = RandomBytes(100, mRng);
    const Bytes key = RandomBytes(7, mRng);
    Bytes stored = plain, storedKey = key;
    kv_csm::encode2(stored, storedKey);

    // The call is made on a temporary, yet the mapping stays in force after it is gone because the
    // tables are static.
    kv_csm().setMapping(e, d);
    Bytes data = plain, k1 = key, k2 = key;
    kv_csm::encode2(data, k1);
    EXPECT_NE(data, stored);
    kv_csm::decode2(data, k2);
    EXPECT_EQ(data, plain);

    kv_csm::resetMapping();
    EXPECT_EQ(kv_csm::m_e, kv_csm::g_e);
    Bytes again = plain, againKey = key;
    kv_csm::encode2(again, againKey);
    EXPECT_EQ(again, stored);
}

// A one-byte array is two nibbles: one inner step over (0, 1), then the joining step over
// (1, 0), both with the key's first two nibbles.
TEST_F(kv_csmTest, OneByteRunsOneInnerStepAndTheJoiningStep) {
    const std::uint8_t h = 0x3, l = 0xC, k0 = 0x9, k1 = 0x5;
    // The two nibbles, each mixed with a key nibble, form one table index: 3 ^ 9 = 0xA and 0xC ^ 5
    // = 9 select entry 0xA9.
    const std::uint8_t v1 = kv_csm::m_e[((h ^ k0) << 4) | (l ^ k1)];
    const std::uint8_t h1 = v1 >> 4, l1 = v1 & 15;
    // The joining step takes position 1 as the upper half and position 0 as the lower, so l1 now
    // meets k0 and h1 meets k1. For the same reason the result is stored with the low half of v2
    // first.
    const std::uint8_t v2 = kv_csm::m_e[((l1 ^ k0) << 4) | (h1 ^ k1)];

    Bytes nibbles = {h, l};
    const Bytes key = {k0, k1};
    kv_csm::_4bit_encode(nibbles, key);
    EXPECT_EQ(nibbles, (Bytes{static_cast<std::uint8_t>(v2 & 15), static_cast<std::uint8_t>(v2 >> 4)}));
    kv_csm::_4bit_decode(nibbles, key);
    EXPECT_EQ(nibbles, (Bytes{h, l}));
}

TEST_F(kv_csmTest, NibbleHelpers) {
    std::uint8_t pair[2] = {};
    kv_csm::bit8to4(0xA7, pair);
    EXPECT_EQ(pair[0], 0xA);
    EXPECT_EQ(pair[1], 0x7);
    EXPECT_EQ(kv_csm::bit4to8(0xA, 0x7), 0xA7);
    // The bytes 0x01 and 0xF0 show that zero nibbles are kept: the array is exactly twice as long,
    // high half first, and can be joined again without loss.
    const Bytes bytes = {0xAB, 0x01, 0xF0};
    const Bytes nibbles = kv_csm::bit8_to_bit4array(bytes);
    EXPECT_EQ(nibbles, (Bytes{0xA, 0xB, 0x0, 0x1, 0xF, 0x0}));
    EXPECT_EQ(kv_csm::bit4_to_bit8array(nibbles), bytes);
}

TEST_F(kv_csmTest, SizesThePassesCannotWorkOnAreRefusedUntouched) {
    Bytes empty;
    Bytes one = {0x42};
    Bytes key = {1};
    EXPECT_THROW(kv_csm::encode2(empty, key), std::invalid_argument);
    EXPECT_THROW(kv_csm::decode2(one, empty), std::invalid_argument);
    EXPECT_EQ(one, Bytes{0x42});

    // Key nibbles are used in pairs, so keys of three or one are refused. A single data nibble is
    // refused even with a valid key, as a step needs two. The sizes are checked before anything is
    // written, so the data stays as it was.
    Bytes nibbles = {1, 2, 3, 4};
    const Bytes oddKey = {1, 2, 3};
    const Bytes shortKey = {1};
    Bytes single = {1};
    EXPECT_THROW(kv_csm::_4bit_encode(nibbles, oddKey), std::invalid_argument);
    EXPECT_THROW(kv_csm::_4bit_decode(nibbles, shortKey), std::invalid_argument);
    EXPECT_THROW(kv_csm::_4bit_encode(single, Bytes{1, 2}), std::invalid_argument);
    EXPECT_EQ(nibbles, (Bytes{1, 2, 3, 4}));
}

}  // namespace
