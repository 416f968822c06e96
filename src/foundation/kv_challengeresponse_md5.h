// HMAC-MD5 (RFC 2104 with MD5 and a 64-byte block) under a key the instance keeps.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class kv_challengeresponse_md5 {
public:
    // Copies the key bytes into source.
    explicit kv_challengeresponse_md5(std::span<const std::uint8_t> data);

    std::vector<std::uint8_t> digest(std::span<const std::uint8_t> data) { return hmac_md5(data); }
    // HMAC-MD5 of the message under source: MD5 (key ^ outer pad, MD5 (key ^ inner pad,
    // message)). A key longer than 64 bytes is first replaced, in source, by its MD5 digest
    // and stays so. Returns a new 16-byte array.
    std::vector<std::uint8_t> hmac_md5(std::span<const std::uint8_t> b_tmp1);

    // A new array holding a followed by b.
    static std::vector<std::uint8_t> adding(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

    // The key bytes.
    std::vector<std::uint8_t> source;
};
