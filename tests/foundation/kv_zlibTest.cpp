#include "foundation/kv_zlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// A zlib stream of 1000 zero bytes (default level).
const std::vector<std::uint8_t> kThousandZeros = FromHex("789c63601805a360140c77000003e80001");

std::vector<std::uint8_t> SampleText(std::size_t n) {
    std::vector<std::uint8_t> text(n);
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<std::uint8_t>("tab\tseparated text\n"[i % 19]);
    return text;
}

TEST(kv_zlibTest, PlainSizeOfAStream) {
    const int n = static_cast<int>(kThousandZeros.size());
    EXPECT_EQ(kv_zlib::getplainsize(kThousandZeros, n, 128), 1000);
    EXPECT_EQ(kv_zlib::getplainsize(kThousandZeros, n, 5000), 1000);
    // Truncated anywhere, it does not end.
    for (int cut = 0; cut < n; ++cut) EXPECT_EQ(kv_zlib::getplainsize(kThousandZeros, cut, 128), -1) << cut;
    EXPECT_EQ(kv_zlib::getplainsize(kThousandZeros, n, 0), -1);

    std::vector<std::uint8_t> corrupt = kThousandZeros;
    corrupt[corrupt.size() - 1] ^= 0xFF;  // the check value
    EXPECT_EQ(kv_zlib::getplainsize(corrupt, n, 128), -1);
}

TEST(kv_zlibTest, OneCallForms) {
    const auto plain = SampleText(5000);
    const int size = static_cast<int>(plain.size());
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(kv_zlib::CompressBound(size)));
    for (int level : {-1, 0, 1, 9}) {
        const int n = kv_zlib::compress(plain, size, packed, static_cast<int>(packed.size()), level);
        ASSERT_GT(n, 0) << level;
        // zlib itself reads it back.
        std::vector<std::uint8_t> check(plain.size());
        uLongf checkSize = check.size();
        ASSERT_EQ(::uncompress(check.data(), &checkSize, packed.data(), static_cast<uLong>(n)), Z_OK);
        EXPECT_EQ(check, plain);

        std::vector<std::uint8_t> out(plain.size());
        EXPECT_EQ(kv_zlib::uncompress(packed, n, out, size), size);
        EXPECT_EQ(out, plain);
        // Too little room: a code, never a length.
        EXPECT_LE(kv_zlib::uncompress(packed, n, out, size - 1), 0);
    }
    // A deflate that runs out of room, and a bad level.
    EXPECT_LE(kv_zlib::compress(plain, size, packed, 10, 9), 0);
    EXPECT_LE(kv_zlib::compress(plain, size, packed, 0, 9), 0);
    EXPECT_EQ(kv_zlib::compress(plain, size, packed, static_cast<int>(packed.size()), 12), Z_STREAM_ERROR);
}

TEST(kv_zlibTest, SizesOutsideTheArraysAreRefused) {
    std::vector<std::uint8_t> src(10), dst(10);
    EXPECT_EQ(kv_zlib::compress(src, 11, dst, 10, 9), Z_STREAM_ERROR);
    EXPECT_EQ(kv_zlib::compress(src, 10, dst, 11, 9), Z_STREAM_ERROR);
    EXPECT_EQ(kv_zlib::compress(src, -1, dst, 10, 9), Z_STREAM_ERROR);
    EXPECT_EQ(kv_zlib::uncompress(kThousandZeros, 100, dst, 10), Z_STREAM_ERROR);
    EXPECT_EQ(kv_zlib::uncompress(kThousandZeros, 5, dst, -3), Z_STREAM_ERROR);
    EXPECT_EQ(kv_zlib::getplainsize(kThousandZeros, 100, 128), -1);
    EXPECT_EQ(kv_zlib::CompressBound(-1), -1);
}

TEST(kv_zlibTest, DictionaryStreamIsNotTakenForALength) {
    // Header with the preset-dictionary flag (0x78 0xBB) and a dictionary id: inflate asks
    // for a dictionary (a positive code), which must not read as 2 bytes of output.
    const auto stream = FromHex("78bb00000001030000000001");
    std::vector<std::uint8_t> out(16);
    EXPECT_LT(kv_zlib::uncompress(stream, static_cast<int>(stream.size()), out, 16), 0);
    EXPECT_EQ(kv_zlib::getplainsize(stream, static_cast<int>(stream.size()), 128), -1);
}

TEST(kv_zlibTest, ZipRoundTrip) {
    for (std::size_t n : {0u, 1u, 1000u, 70000u}) {
        const auto plain = SampleText(n);
        const auto packed = kv_zlib::Zip::Compress(plain);
        ASSERT_FALSE(packed.empty());
        EXPECT_EQ(kv_zlib::Zip::Uncompress(packed), plain) << n;
    }
    // The empty input is the 8-byte stream of no data, at level 9.
    EXPECT_EQ(kv_zlib::Zip::Compress({}), FromHex("78da030000000001"));
    EXPECT_EQ(kv_zlib::Zip::Uncompress(kThousandZeros), std::vector<std::uint8_t>(1000));

    // Data that does not shrink still compresses (the buffer is sized by the bound).
    std::vector<std::uint8_t> noise(4096);
    std::uint32_t s = 12345;
    for (auto& b : noise) b = static_cast<std::uint8_t>((s = s * 1664525u + 1013904223u) >> 24);
    const auto packed = kv_zlib::Zip::Compress(noise);
    EXPECT_GT(packed.size(), noise.size());
    EXPECT_EQ(kv_zlib::Zip::Uncompress(packed), noise);
}

TEST(kv_zlibTest, ZipUncompressRefusesBadStreams) {
    EXPECT_THROW(kv_zlib::Zip::Uncompress({}), std::runtime_error);
    EXPECT_THROW(kv_zlib::Zip::Uncompress(std::span(kThousandZeros).first(10)), std::runtime_error);
    const auto text = SampleText(100);
    EXPECT_THROW(kv_zlib::Zip::Uncompress(text), std::runtime_error);
}

// A zlib stream of n zero bytes, deflated piecewise so no plain buffer of n bytes is needed.
std::vector<std::uint8_t> ZerosStream(std::int64_t n) {
    z_stream strm{};
    EXPECT_EQ(deflateInit(&strm, 1), Z_OK);
    std::vector<std::uint8_t> zeros(1 << 16), out, chunk(1 << 16);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (strm.avail_in == 0 && n > 0) {
            const auto take = static_cast<uInt>(std::min<std::int64_t>(n, static_cast<std::int64_t>(zeros.size())));
            strm.next_in = zeros.data();
            strm.avail_in = take;
            n -= take;
        }
        strm.next_out = chunk.data();
        strm.avail_out = static_cast<uInt>(chunk.size());
        rc = deflate(&strm, n == 0 ? Z_FINISH : Z_NO_FLUSH);
        EXPECT_TRUE(rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR);
        out.insert(out.end(), chunk.begin(), chunk.end() - strm.avail_out);
    }
    deflateEnd(&strm);
    return out;
}

TEST(kv_zlibTest, PlainSizeIsCapped) {
    // Just past the cap: unreadable. Exactly at the cap: read.
    const auto overCap = ZerosStream(kv_zlib::kMaxPlainSize + 1);
    EXPECT_EQ(kv_zlib::getplainsize(overCap, static_cast<int>(overCap.size()), 1 << 16), -1);
    EXPECT_THROW(kv_zlib::Zip::Uncompress(overCap), std::runtime_error);

    const auto atCap = ZerosStream(kv_zlib::kMaxPlainSize);
    EXPECT_EQ(kv_zlib::getplainsize(atCap, static_cast<int>(atCap.size()), 1 << 16), kv_zlib::kMaxPlainSize);
}

}  // namespace
