/*
 * Tests a reversible byte scrambler that works on half-bytes with a key, a substitution table and
 * that table's inverse, together with the little-endian writers for message headers. The access
 * struct forwards to private operations of msger. A decode needs the same range, key bytes and
 * change flag as the encode it undoes; with the flag set both calls also rewrite the key, so
 * messages have to be decoded in the order they were encoded. Refused calls return false and leave
 * the data as it was, and LogCapture collects the errors they log.
 */
#include "foundation/msger.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "support/TestSupport.h"

// Reaches the class's private operations.
struct msgerTestAccess {
    using Nibbles = std::vector<std::uint8_t>;
    static const std::array<std::uint8_t, 256>& E() { return msger::m_e(); }
    static const std::array<std::uint8_t, 256>& D() { return msger::m_d(); }
    static bool WriteInt(int offset, std::uint32_t value, std::span<std::uint8_t> bytes) {
        return msger::WriteInt(offset, value, bytes);
    }
    static bool WriteShort(int offset, std::uint16_t value, std::span<std::uint8_t> bytes) {
        return msger::WriteShort(offset, value, bytes);
    }
    static bool WriteByte(int offset, std::uint8_t value, std::span<std::uint8_t> bytes) {
        return msger::WriteByte(offset, value, bytes);
    }
    static bool WriteBytes(std::span<const std::uint8_t> source, int offset, std::span<std::uint8_t> target) {
        return msger::WriteBytes(source, offset, target);
    }
    static std::uint32_t GetTime() { return msger::GetTime(); }
    static Nibbles ToNibbles(std::span<const std::uint8_t> bytes) { return msger::bit8_to_bit4array(bytes); }
    static std::vector<std::uint8_t> ToBytes(const Nibbles& nibbles) { return msger::bit4_to_bit8array(nibbles); }
    // The key span is writable because a call with change set to true stores a new key in it.
    static bool encode2(std::span<std::uint8_t> data, std::span<std::uint8_t> key, bool change) {
        return msger::encode2(data, key, change);
    }
    static bool decode2(std::span<std::uint8_t> data, std::span<std::uint8_t> key, bool change) {
        return msger::decode2(data, key, change);
    }
    static bool encode2_with_idx(std::span<std::uint8_t> data, int index, int length, std::span<std::uint8_t> key,
                                 int keyIndex, int keyLength, bool change) {
        return msger::encode2_with_idx(data, index, length, key, keyIndex, keyLength, change);
    }
    static bool decode2_with_idx(std::span<std::uint8_t> data, int index, int length, std::span<std::uint8_t> key,
                                 int keyIndex, int keyLength, bool change) {
        return msger::decode2_with_idx(data, index, length, key, keyIndex, keyLength, change);
    }
    static bool encode2_with_clidx(std::span<std::uint8_t> data, int index, int length, std::int32_t client) {
        return msger::encode2_with_clidx(data, index, length, client);
    }
};

namespace {

using A = msgerTestAccess;
using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(std::mt19937& rng, std::size_t count) {
    Bytes bytes(count);
    // Keeps the low byte of each draw. The tests seed the generator with constants, so a failure
    // repeats with the same data.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

TEST(msgerTest, TheTablesAreInversePermutations) {
    std::array<int, 256> seen{};
    for (int i = 0; i < 256; ++i) {
        // Counts how often each output occurs. 256 inputs with every count equal to 1 means no two
        // bytes share a substitute, without which decoding could not be unique.
        ++seen[A::E()[i]];
        EXPECT_EQ(A::D()[A::E()[i]], i);
    }
    for (int count : seen) EXPECT_EQ(count, 1);
    // Not the identity: the substitution does change bytes.
    int fixed = 0;
    // Each comparison adds 0 or 1, so up to seven bytes that map to themselves are accepted.
    for (int i = 0; i < 256; ++i) fixed += A::E()[i] == i;
    EXPECT_LT(fixed, 8);
}

TEST(msgerTest, WritersAreLittleEndianAndRefuseFieldsOutsideTheArray) {
    Bytes header(msger::_hdrlen, 0);
    EXPECT_TRUE(A::WriteInt(0, 0x01020304u, header));
    EXPECT_EQ((Bytes{header.begin(), header.begin() + 4}), (Bytes{4, 3, 2, 1}));
    EXPECT_TRUE(A::WriteShort(10, 0x0A0B, header));
    EXPECT_EQ(header[10], 11);
    EXPECT_EQ(header[11], 10);
    EXPECT_TRUE(A::WriteByte(msger::_pos_mask, msger::mask_t_encrypt | msger::mask_t_compress, header));
    EXPECT_EQ(header[4], 3);
    const Bytes payload = {7, 8, 9};
    // Three bytes from 29 end exactly at the 32-byte header's end, the last position that fits.
    // Starting at 30, as below, would need a 33rd byte.
    EXPECT_TRUE(A::WriteBytes(payload, 29, header));
    EXPECT_EQ((Bytes{header.begin() + 29, header.end()}), payload);

    testsupport::LogCapture log;
    // Refusal is all or nothing: the int at 29 and the short at 31 would partly fit, yet not even
    // their first bytes may be written. Each of the five calls logs one error.
    const Bytes before = header;
    EXPECT_FALSE(A::WriteInt(29, 1, header));
    EXPECT_FALSE(A::WriteShort(31, 1, header));
    EXPECT_FALSE(A::WriteByte(32, 1, header));
    EXPECT_FALSE(A::WriteByte(-1, 1, header));
    EXPECT_FALSE(A::WriteBytes(payload, 30, header));
    EXPECT_EQ(header, before);
    EXPECT_EQ(log.Errors().size(), 5u);
}

TEST(msgerTest, GetTimeIsWholeSecondsOfTheWallClock) {
    EXPECT_EQ(A::GetTime(), static_cast<std::uint32_t>(engine::Time::WallClockMilliseconds() / 1000));
}

TEST(msgerTest, NibblesAreHighHalfFirstAndPackBack) {
    const Bytes bytes = {0xAB, 0x01, 0xF0};
    const A::Nibbles nibbles = A::ToNibbles(bytes);
    EXPECT_EQ(nibbles, (A::Nibbles{0xA, 0xB, 0x0, 0x1, 0xF, 0x0}));
    EXPECT_EQ(A::ToBytes(nibbles), bytes);
}

TEST(msgerTest, DecodeUndoesEncodeForAnyDataAndKeyLength) {
    std::mt19937 rng(7);
    // The lengths include data shorter and longer than the key, down to a one-byte key for 257
    // bytes of data.
    for (std::size_t dataLength : {1u, 2u, 3u, 32u, 257u}) {
        for (std::size_t keyLength : {1u, 2u, 7u, 256u}) {
            SCOPED_TRACE(testing::Message() << "data " << dataLength << ", key " << keyLength);
            const Bytes plain = RandomBytes(rng, dataLength);
            Bytes key = RandomBytes(rng, keyLength);
            const Bytes keyBefore = key;
            Bytes data = plain;
            ASSERT_TRUE(A::encode2(data, key, false));
            // One or two scrambled bytes could equal the plain ones by chance, so the difference
            // is only required from three bytes up.
            if (dataLength >= 3) {
                EXPECT_NE(data, plain);
            }
            EXPECT_EQ(key, keyBefore);  // no key change
            ASSERT_TRUE(A::decode2(data, key, false));
            EXPECT_EQ(data, plain);
        }
    }
}

TEST(msgerTest, AChangeAnywhereSpreadsBackToTheStart) {
    Bytes key = {1, 2, 3, 4};
    Bytes a(16, 0x55);
    Bytes b = a;
    // Only the lowest bit of the last byte differs. The first output bytes must differ as well,
    // which a substitution of each byte on its own would not achieve.
    b.back() ^= 1;
    A::encode2(a, key, false);
    A::encode2(b, key, false);
    EXPECT_NE(a.front(), b.front());
}

TEST(msgerTest, AOneByteRangeIsTheLoopStepAndTheClosingPair) {
    const std::uint8_t byte = 0x3C;
    Bytes key = {0x9A};
    const auto& E = A::E();
    // One pass over the nibbles (3, C) with the key nibbles (9, A), done by hand.
    auto pass = [&](std::uint8_t hi, std::uint8_t lo) {
        // One step XORs two data nibbles with two key nibbles, joins them into a table index and
        // splits the substitute again. For the first step, 3 ^ 9 is A and C ^ A is 6, so the index
        // is A6.
        std::uint8_t x = E[((hi ^ 0x9) << 4) | (lo ^ 0xA)];
        hi = x >> 4;
        lo = x & 0xF;
        // The order is swapped here: the last nibble forms the high half and the first the low
        // half, so the results go back to lo and hi in that order.
        x = E[((lo ^ 0x9) << 4) | (hi ^ 0xA)];  // closing pair: the last nibble with the first
        lo = x >> 4;
        hi = x & 0xF;
        return std::pair{hi, lo};
    };
    auto [h1, l1] = pass(byte >> 4, byte & 0xF);
    // Encoding makes two passes, and the second starts from the nibbles left by the first with the
    // same key nibbles.
    auto [h2, l2] = pass(h1, l1);
    Bytes data = {byte};
    ASSERT_TRUE(A::encode2(data, key, false));
    EXPECT_EQ(data[0], (h2 << 4) | l2);
    ASSERT_TRUE(A::decode2(data, key, false));
    EXPECT_EQ(data[0], byte);
}

TEST(msgerTest, ChangedKeysStayInStepBetweenSenderAndReceiver) {
    std::mt19937 rng(11);
    Bytes senderKey = RandomBytes(rng, 16);
    // Both sides start from equal keys and then only change their own copy. Each message is
    // scrambled with the key the previous one left behind, so equality is checked after each
    // round.
    Bytes receiverKey = senderKey;
    for (int message = 0; message < 3; ++message) {
        SCOPED_TRACE(message);
        const Bytes plain = RandomBytes(rng, 40 + message);
        Bytes data = plain;
        const Bytes keyBefore = senderKey;
        ASSERT_TRUE(A::encode2(data, senderKey, true));
        EXPECT_NE(senderKey, keyBefore);
        ASSERT_TRUE(A::decode2(data, receiverKey, true));
        EXPECT_EQ(data, plain);
        EXPECT_EQ(receiverKey, senderKey);
    }
}

TEST(msgerTest, AChangedKeyRangeIsWrittenBackFromIndexZero) {
    std::mt19937 rng(5);
    const Bytes plain = RandomBytes(rng, 20);
    Bytes key = RandomBytes(rng, 12);
    Bytes copy = key;
    Bytes data = plain;
    // The key is read from bytes 8 to 11, but the new one is stored in bytes 0 to 3, leaving the
    // range that was read unchanged. Decoding must store it in the same place, or the two key
    // arrays drift apart.
    ASSERT_TRUE(A::encode2_with_idx(data, 0, 20, key, 8, 4, true));
    EXPECT_NE((Bytes{key.begin(), key.begin() + 4}), (Bytes{copy.begin(), copy.begin() + 4}));
    EXPECT_EQ((Bytes{key.begin() + 4, key.end()}), (Bytes{copy.begin() + 4, copy.end()}));
    ASSERT_TRUE(A::decode2_with_idx(data, 0, 20, copy, 8, 4, true));
    EXPECT_EQ(data, plain);
    EXPECT_EQ(copy, key);
}

TEST(msgerTest, EasyVariantsRestoreTheRangeAndLeaveTheRestAlone) {
    std::mt19937 rng(3);
    const Bytes plain = RandomBytes(rng, 64);
    Bytes data = plain;
    // Bytes 12 to 31 are scrambled. No key is passed, so both calls must settle on the same one
    // themselves.
    ASSERT_TRUE(msger::encode2_easy(data, msger::_hdr_en_len, 20));
    EXPECT_EQ((Bytes{data.begin(), data.begin() + 12}), (Bytes{plain.begin(), plain.begin() + 12}));
    EXPECT_EQ((Bytes{data.begin() + 32, data.end()}), (Bytes{plain.begin() + 32, plain.end()}));
    EXPECT_NE(data, plain);
    ASSERT_TRUE(msger::decode2_easy(data, msger::_hdr_en_len, 20));
    EXPECT_EQ(data, plain);
}

TEST(msgerTest, TheClientIndexPicksEightKeyBytesAndAnIndexAboveTheTableIsRefused) {
    std::mt19937 rng(9);
    const Bytes plain = RandomBytes(rng, 24);
    Bytes data = plain;
    // 248 + 8 is 256, the table size, so this is the highest index that fits; 249 would need one
    // byte more.
    ASSERT_TRUE(A::encode2_with_clidx(data, 4, 16, 248));  // the last 8 bytes of the table
    // Shows where the key comes from: decoding with bytes 248 to 255 of the D table undoes the
    // client-index form. A copy is needed because the decoder takes a writable span.
    Bytes key(A::D().begin(), A::D().end());
    ASSERT_TRUE(A::decode2_with_idx(data, 4, 16, key, 248, 8, false));
    EXPECT_EQ(data, plain);

    testsupport::LogCapture log;
    for (std::int32_t client : {249, 256, 100000, -1}) {
        SCOPED_TRACE(client);
        EXPECT_FALSE(A::encode2_with_clidx(data, 4, 16, client));
        EXPECT_EQ(data, plain);
    }
    EXPECT_EQ(log.Errors().size(), 4u);
}

TEST(msgerTest, RangesOutsideTheArraysOrEmptyAreRefused) {
    testsupport::LogCapture log;
    Bytes data(10, 1);
    Bytes key(4, 2);
    Bytes empty;
    struct Case {
        int index, length, keyIndex, keyLength;
    };
    // In order: no data, a negative start, 8 + 3 past the 10 data bytes, an empty key, 3 + 2 past
    // the 4 key bytes, a negative key start, and a start beyond the data. The change flag is true,
    // so the key comparison at the end also proves that a refused call does not rewrite it.
    for (const Case& c : {Case{0, 0, 0, 4}, Case{-1, 2, 0, 4}, Case{8, 3, 0, 4}, Case{0, 10, 0, 0},
                          Case{0, 10, 3, 2}, Case{0, 10, -2, 2}, Case{11, 1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.index << "+" << c.length << " key " << c.keyIndex << "+" << c.keyLength);
        EXPECT_FALSE(A::encode2_with_idx(data, c.index, c.length, key, c.keyIndex, c.keyLength, true));
        EXPECT_FALSE(A::decode2_with_idx(data, c.index, c.length, key, c.keyIndex, c.keyLength, true));
    }
    EXPECT_FALSE(A::encode2(data, empty, false));
    EXPECT_FALSE(A::encode2(empty, key, false));
    EXPECT_FALSE(msger::encode2_easy(data, 5, 6));
    EXPECT_EQ(data, Bytes(10, 1));
    EXPECT_EQ(key, Bytes(4, 2));
    EXPECT_FALSE(log.Errors().empty());
}

TEST(msgerTest, TheSelfCheckLogsTheTextBeforeScrambledAndRestored) {
    testsupport::LogCapture log;
    msger::Test("hello, msger", "unused");
    const auto notes = log.Texts(engine::LogType::Log);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0], "before en:hello, msger");
    // rfind with position 0 can only match at the start, so this is a prefix check. The scrambled
    // text itself is not fixed, only required to differ from the input.
    EXPECT_EQ(notes[1].rfind("after en:", 0), 0u);
    EXPECT_NE(notes[1], "after en:hello, msger");
    EXPECT_EQ(notes[2], "after de:hello, msger");
    EXPECT_EQ(notes[3], "str:hello, msger");
}

}  // namespace
