/*
 * Hashes the message behind an inner padded key, then hashes that digest behind an outer padded
 * key.
 */
#include "kv_challengeresponse_md5.h"

#include <array>

#include "kv_md5.h"

namespace {
constexpr std::size_t kBlock = 64;
}

kv_challengeresponse_md5::kv_challengeresponse_md5(std::span<const std::uint8_t> data)
    : source(data.begin(), data.end()) {}

std::vector<std::uint8_t> kv_challengeresponse_md5::hmac_md5(std::span<const std::uint8_t> b_tmp1) {
    kv_md5 md5;
    // A 64-byte key is kept, while one of 65 bytes shrinks to its 16-byte digest. Without this the
    // XOR loop would run past the pads.
    if (source.size() > kBlock) {
        const auto& key = md5.CalcMD5(source);
        source.assign(key.begin(), key.end());
    }
    std::array<std::uint8_t, kBlock> ipad, opad;
    // Positions beyond the key keep the fill value, the same as padding the key with zeros.
    ipad.fill(0x36);
    opad.fill(0x5C);
    for (std::size_t i = 0; i < source.size(); ++i) {
        ipad[i] ^= source[i];
        opad[i] ^= source[i];
    }
    const kv_md5::Digest inner = md5.CalcMD5(adding(ipad, b_tmp1));
    const auto& outer = md5.CalcMD5(adding(opad, inner));
    return {outer.begin(), outer.end()};
}

std::vector<std::uint8_t> kv_challengeresponse_md5::adding(std::span<const std::uint8_t> a,
                                                           std::span<const std::uint8_t> b) {
    std::vector<std::uint8_t> joined;
    joined.reserve(a.size() + b.size());
    joined.insert(joined.end(), a.begin(), a.end());
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}
