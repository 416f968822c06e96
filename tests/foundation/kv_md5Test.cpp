/*
 * Checks MD5, HMAC-MD5 and CRC-32 code against published digests, check values and zlib's table.
 * MD5 runs both through one-call helpers and through the init, append, finish sequence, and the
 * two must agree. Some tests pin down visible state: a kv_md5 object returns references to its
 * single digest array, and a kv_challengeresponse_md5 object rewrites a stored key longer than a
 * block. Others fix which ranges throw std::out_of_range.
 */
#include "foundation/kv_md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kv_challengeresponse_md5.h"
#include "foundation/kv_crc.h"

#include <zlib.h>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::vector<std::uint8_t> Repeat(std::uint8_t b, std::size_t n) { return std::vector<std::uint8_t>(n, b); }

TEST(kv_md5Test, PublishedDigests) {
    // RFC 1321's suite, plus lengths around the padding boundary and a long message.
    const struct {
        std::string text;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    // One object serves the whole table, so a digest that depended on what an earlier case left
    // behind would show up as a mismatch.
    kv_md5 md5;
    for (const auto& c : cases) {
        EXPECT_EQ(md5.CalcMD5String(c.text), c.hex) << "length " << c.text.size();
        EXPECT_EQ(md5.digest_str(Bytes(c.text)), c.hex) << "length " << c.text.size();
    }
}

TEST(kv_md5Test, PiecewiseAppendMatchesOneCall) {
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + 7);
    kv_md5 whole;
    const kv_md5::Digest expected = whole.CalcMD5(data);
    // 300 bytes are four 64-byte blocks and 44 bytes over. The sizes cut just before, on and just
    // after a block edge, and 130 makes one append span more than two blocks.
    for (std::size_t chunk : {1u, 3u, 55u, 63u, 64u, 65u, 130u}) {
        kv_md5 md5;
        md5.md5_init();
        for (std::size_t pos = 0; pos < data.size(); pos += chunk)
            md5.md5_append(std::span(data).subspan(pos, std::min(chunk, data.size() - pos)));
        md5.md5_append({});  // an empty array changes nothing
        // The count is in bits, 300 x 8 = 2400, with count[1] still zero. Reading it before
        // md5_finish keeps it to the appended data alone.
        EXPECT_EQ(md5.ms.count[0], data.size() * 8);
        EXPECT_EQ(md5.ms.count[1], 0u);
        md5.md5_finish();
        EXPECT_EQ(md5.md5value, expected) << "chunk " << chunk;
    }
}

TEST(kv_md5Test, EveryDigestGoesIntoTheOneArray) {
    kv_md5 md5;
    // Both results are references to md5value, so the second call overwrites what first shows. A
    // caller that needs two digests at once must copy the earlier one.
    const kv_md5::Digest& first = md5.CalcMD5("abc");
    const kv_md5::Digest& second = md5.CalcMD5("");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first, &md5.md5value);
    EXPECT_EQ(kv_md5::ToHex(first), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(kv_md5Test, RangesOutsideTheirArraysThrow) {
    kv_md5 md5;
    std::vector<std::uint8_t> block(100);
    // A block is 64 bytes, so in 100 bytes the last offset that fits is 36; at 37 only 63 bytes
    // remain.
    EXPECT_NO_THROW(md5.md5_process(block, 36));
    EXPECT_THROW(md5.md5_process(block, 37), std::out_of_range);
    EXPECT_THROW(md5.md5_process(block, 1000), std::out_of_range);

    std::vector<std::uint8_t> dst(4);
    const std::vector<std::uint8_t> src = {1, 2, 3, 4, 5};
    // Three bytes from src index 2, which are 3, 4 and 5, go to dst index 1 onwards; dst[0] keeps
    // its zero.
    kv_md5::bytesCopy(dst, 1, src, 2, 3);
    EXPECT_EQ(dst, (std::vector<std::uint8_t>{0, 3, 4, 5}));
    EXPECT_THROW(kv_md5::bytesCopy(dst, 2, src, 0, 3), std::out_of_range);
    EXPECT_THROW(kv_md5::bytesCopy(dst, 0, src, 3, 3), std::out_of_range);
}

TEST(kv_challengeresponse_md5Test, Rfc2202Cases) {
    const struct {
        std::vector<std::uint8_t> key;
        std::vector<std::uint8_t> data;
        const char* hex;
    } cases[] = {
        {Repeat(0x0b, 16), Bytes("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d"},
        {Bytes("Jefe"), Bytes("what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738"},
        {Repeat(0xaa, 16), Repeat(0xdd, 50), "56be34521d144c88dbb8c733f0e8b3f6"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
         Repeat(0xcd, 50),
         "697eaf0aca3a3aea3a75164746ffaa79"},
        {Repeat(0x0c, 16), Bytes("Test With Truncation"), "56461ef2342edc00f9bab995690efd4c"},
        {Repeat(0xaa, 80), Bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {Repeat(0xaa, 80), Bytes("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    for (const auto& c : cases) {
        kv_challengeresponse_md5 hmac(c.key);
        // Twice: a long key, replaced by its digest on the first call, must give the same.
        EXPECT_EQ(kv_md5::ToHex(hmac.digest(c.data)), c.hex) << "key length " << c.key.size();
        EXPECT_EQ(kv_md5::ToHex(hmac.hmac_md5(c.data)), c.hex) << "key length " << c.key.size();
    }
}

TEST(kv_challengeresponse_md5Test, LongKeyIsReplacedByItsDigest) {
    std::vector<std::uint8_t> key(65);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
    kv_md5 md5;
    // keyDigest refers to the array inside md5, so md5 must not compute anything else while it is
    // in use.
    const kv_md5::Digest keyDigest = md5.CalcMD5(key);

    kv_challengeresponse_md5 longKey(key);
    kv_challengeresponse_md5 digestKey(keyDigest);
    // Construction leaves the 65-byte key alone; the swap for its 16-byte digest happens during
    // the first hmac_md5 call.
    EXPECT_EQ(longKey.source.size(), 65u);
    const auto message = Bytes("challenge");
    EXPECT_EQ(longKey.hmac_md5(message), digestKey.hmac_md5(message));
    EXPECT_EQ(longKey.source, std::vector<std::uint8_t>(keyDigest.begin(), keyDigest.end()));

    // A key of exactly one block stays as it is.
    kv_challengeresponse_md5 block(std::vector<std::uint8_t>(64, 7));
    block.hmac_md5(message);
    EXPECT_EQ(block.source.size(), 64u);
}

TEST(kv_challengeresponse_md5Test, AddingJoins) {
    EXPECT_EQ(kv_challengeresponse_md5::adding(Bytes("ab"), Bytes("c")), Bytes("abc"));
    EXPECT_TRUE(kv_challengeresponse_md5::adding({}, {}).empty());
}

TEST(kv_crcTest, CheckValueAndFold) {
    const auto check = Bytes("123456789");
    EXPECT_EQ(kv_crc::crc32(check, 0, 9), static_cast<std::int32_t>(0xCBF43926u));
    // The top bit of 0xCBF43926 is set, so the signed result is negative, -873187034.
    EXPECT_LT(kv_crc::crc32(check, 0, 9), 0);
    // This equals the four bytes of that CRC XORed together: 0xCB ^ 0xF4 ^ 0x39 ^ 0x26 = 0x20.
    EXPECT_EQ(kv_crc::crc8(check, 0, 9), 0x20);

    // A range inside a larger array.
    const auto framed = Bytes("xx123456789yy");
    EXPECT_EQ(kv_crc::crc32(framed, 2, 9), static_cast<std::int32_t>(0xCBF43926u));
}

TEST(kv_crcTest, EmptyAndBadRanges) {
    const auto data = Bytes("abcd");
    EXPECT_EQ(kv_crc::crc32(data, 0, 0), 0);
    // A negative length counts as empty and gives 0 rather than throwing.
    EXPECT_EQ(kv_crc::crc32(data, 2, -5), 0);
    EXPECT_EQ(kv_crc::crc8(data, 0, 0), 0);
    // The third argument is a length, not an end: 1 + 3 just reaches the end of the four bytes, 1
    // + 4 passes it.
    EXPECT_NO_THROW(kv_crc::crc32(data, 1, 3));
    EXPECT_THROW(kv_crc::crc32(data, 1, 4), std::out_of_range);
    EXPECT_THROW(kv_crc::crc32(data, 5, 1), std::out_of_range);
    EXPECT_THROW(kv_crc::crc32(data, -1, 2), std::out_of_range);
    EXPECT_THROW(kv_crc::crc8(data, 0, 5), std::out_of_range);
}

TEST(kv_crcTest, TableIsTheStandardOne) {
    const z_crc_t* zlibTable = get_crc_table();
    // ASSERT stops at the first differing entry, so a wrong table does not print 256 failures.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(kv_crc::m_table[i], zlibTable[i]) << i;
}

}  // namespace
