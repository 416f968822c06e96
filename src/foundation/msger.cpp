/*
 * Turns a byte range into nibbles, runs two substitution passes over them under a key's nibbles,
 * and packs the result back into the same bytes. Encoding and decoding share the unpack and pack
 * helpers and differ in the pass, the table and the moment the next key is made. Ranges are
 * checked before the first write, so a refused call leaves data and key as they were. The only
 * state kept between calls is one pair of constant tables; a key that advances lives in the
 * caller's array.
 */
#include "foundation/msger.h"

#include <cstring>
#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Time.h"

namespace {

// Once filled, the two arrays undo each other: d[e[x]] is x for each byte value x. Decoding
// depends on that.
struct Tables {
    std::array<std::uint8_t, 256> e{};
    std::array<std::uint8_t, 256> d{};
};

// m_e is a Fisher-Yates shuffle of 0..255 driven by a fixed 32-bit linear congruential
// generator, so every build and machine makes the same tables; m_d is its inverse.
Tables MakeTables() {
    Tables t;
    for (int i = 0; i < 256; ++i) t.e[i] = static_cast<std::uint8_t>(i);
    std::uint32_t state = 0x6D736772u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        // Taking the state from bit 8 up avoids the lowest bits of a power-of-two generator, which
        // repeat after very short cycles. The remainder by i + 1 keeps j within 0..i, so entries
        // already placed above i stay put.
        const int j = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(i + 1));
        std::swap(t.e[i], t.e[j]);
    }
    // This has to follow the finished shuffle. If e[5] ended up as 200, d[200] becomes 5; since e
    // holds each value once, each slot of d is filled exactly once.
    for (int i = 0; i < 256; ++i) t.d[t.e[i]] = static_cast<std::uint8_t>(i);
    return t;
}

// The language builds a local static once even when several threads arrive together, and the
// returned reference stays valid until the program exits.
const Tables& TheTables() {
    static const Tables tables = MakeTables();
    return tables;
}

std::string AsAscii(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::uint8_t b : bytes) text.push_back(b < 0x80 ? static_cast<char>(b) : '?');
    return text;
}

}  // namespace

const std::array<std::uint8_t, 256>& msger::m_e() { return TheTables().e; }
const std::array<std::uint8_t, 256>& msger::m_d() { return TheTables().d; }

bool msger::CheckRange(const char* what, std::size_t size, int index, int length) {
    // The index is tested against the size before the subtraction, which therefore can't wrap
    // below zero. With 10 bytes, index 8 and length 3, two bytes remain and 3 > 2 refuses the
    // range; comparing index + length instead could overflow an int.
    if (index < 0 || length <= 0 || static_cast<std::size_t>(index) > size ||
        static_cast<std::size_t>(length) > size - static_cast<std::size_t>(index)) {
        FWDebugUtil::LogError("msger.{0}: range {1}+{2} outside {3} bytes", what, index, length, size);
        return false;
    }
    return true;
}

bool msger::WriteInt(int offset, std::uint32_t value, std::span<std::uint8_t> bytes) {
    if (!CheckRange("WriteInt", bytes.size(), offset, 4)) return false;
    // Shifting rather than copying memory fixes the byte order on any machine: 0x12345678 is
    // stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return true;
}

bool msger::WriteShort(int offset, std::uint16_t value, std::span<std::uint8_t> bytes) {
    if (!CheckRange("WriteShort", bytes.size(), offset, 2)) return false;
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    return true;
}

bool msger::WriteByte(int offset, std::uint8_t value, std::span<std::uint8_t> bytes) {
    if (!CheckRange("WriteByte", bytes.size(), offset, 1)) return false;
    bytes[offset] = value;
    return true;
}

bool msger::WriteBytes(std::span<const std::uint8_t> source, int offset, std::span<std::uint8_t> target) {
    // CheckRange refuses a zero length, so an empty source is settled here: it succeeds without a
    // write or a log for an offset up to and including the end of the target.
    if (source.empty()) return offset >= 0 && static_cast<std::size_t>(offset) <= target.size();
    if (!CheckRange("WriteBytes", target.size(), offset, static_cast<int>(source.size()))) return false;
    std::memcpy(target.data() + offset, source.data(), source.size());
    return true;
}

std::uint32_t msger::GetTime() {
    const std::int64_t ms = engine::Time::WallClockMilliseconds();
    // The division drops the part second, so 1999 ms gives 1, and the cast keeps the low 32 bits.
    return static_cast<std::uint32_t>(ms / 1000);
}

msger::Nibbles msger::bit8_to_bit4array_with_idx(std::span<const std::uint8_t> bytes, int index, int length) {
    if (!CheckRange("bit8_to_bit4array", bytes.size(), index, length)) return {};
    Nibbles nibbles(static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[index + i];
        // 0xA7 becomes 10 and 7; each entry stays below 16, which the table lookups and packing
        // build on.
        nibbles[2 * i] = static_cast<std::uint8_t>(b >> 4);
        nibbles[2 * i + 1] = static_cast<std::uint8_t>(b & 0x0F);
    }
    return nibbles;
}

msger::Nibbles msger::bit8_to_bit4array(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    return bit8_to_bit4array_with_idx(bytes, 0, static_cast<int>(bytes.size()));
}

// The inverse of the unpacking. An odd last nibble is left out because the count is halved
// downwards, and the masks stop stray high bits of one entry from spilling into its neighbour.
bool msger::bit4_to_bit8array_nonew(const Nibbles& nibbles, std::span<std::uint8_t> target, int index) {
    const int count = static_cast<int>(nibbles.size() / 2);
    if (count == 0) return index >= 0 && static_cast<std::size_t>(index) <= target.size();
    if (!CheckRange("bit4_to_bit8array", target.size(), index, count)) return false;
    for (int i = 0; i < count; ++i)
        target[index + i] = static_cast<std::uint8_t>(((nibbles[2 * i] & 0x0F) << 4) | (nibbles[2 * i + 1] & 0x0F));
    return true;
}

std::vector<std::uint8_t> msger::bit4_to_bit8array(const Nibbles& nibbles) {
    std::vector<std::uint8_t> bytes(nibbles.size() / 2);
    bit4_to_bit8array_nonew(nibbles, bytes, 0);
    return bytes;
}

// Substitutes overlapping pairs in place, so the second result of one pair is the first input of
// the next. Inputs that break the size rules return with s untouched and without a log.
void msger::_4bit_encode(Nibbles& s, const Nibbles& k) {
    const std::size_t n = s.size();
    const std::size_t m = k.size();
    if (n < 2 || m < 2 || m % 2 != 0) return;
    const auto& E = m_e();
    std::size_t pos = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::uint8_t x = E[(((s[i] ^ k[pos]) & 0x0F) << 4) | ((s[i + 1] ^ k[pos + 1]) & 0x0F)];
        s[i] = static_cast<std::uint8_t>(x >> 4);
        s[i + 1] = static_cast<std::uint8_t>(x & 0x0F);
        // The key offset wraps by comparison: with 16 key nibbles it runs 0, 2, ... 14 and then 0
        // again. An even m keeps pos + 1 inside the key.
        pos = pos + 2 >= m ? 0 : pos + 2;
    }
    // The closing pair reads s[0] as the first step already left it, so decoding has to undo this
    // pair before any other.
    const std::uint8_t x = E[(((s[n - 1] ^ k[pos]) & 0x0F) << 4) | ((s[0] ^ k[pos + 1]) & 0x0F)];
    s[n - 1] = static_cast<std::uint8_t>(x >> 4);
    s[0] = static_cast<std::uint8_t>(x & 0x0F);
}

void msger::_4bit_decode(Nibbles& s, const Nibbles& k) {
    const std::size_t n = s.size();
    const std::size_t m = k.size();
    if (n < 2 || m < 2 || m % 2 != 0) return;
    const auto& D = m_d();
    // The key offset the encoder had reached at its closing pair, after n - 1 steps of 2. For n =
    // 64 and m = 16 that is 126 % 16 = 14.
    std::size_t pos = (2 * n - 2) % m;
    std::uint8_t y = D[((s[n - 1] & 0x0F) << 4) | (s[0] & 0x0F)];
    s[n - 1] = static_cast<std::uint8_t>((y >> 4) ^ k[pos]);
    s[0] = static_cast<std::uint8_t>((y & 0x0F) ^ k[pos + 1]);
    // The test comes before the decrement, so the body sees n - 2 down to 0 and the unsigned index
    // never wraps inside it. The key offset steps back in parallel, from 0 to m - 2.
    for (std::size_t i = n - 1; i-- > 0;) {
        pos = pos < 2 ? m - 2 : pos - 2;
        y = D[((s[i] & 0x0F) << 4) | (s[i + 1] & 0x0F)];
        s[i] = static_cast<std::uint8_t>((y >> 4) ^ k[pos]);
        s[i + 1] = static_cast<std::uint8_t>((y & 0x0F) ^ k[pos + 1]);
    }
}

bool msger::encode2_with_idx(std::span<std::uint8_t> data, int index, int length, std::span<std::uint8_t> key,
                             int keyIndex, int keyLength, bool changeKey) {
    if (!CheckRange("encode2 data", data.size(), index, length) ||
        !CheckRange("encode2 key", key.size(), keyIndex, keyLength))
        return false;
    Nibbles s = bit8_to_bit4array_with_idx(data, index, length);
    Nibbles k = bit8_to_bit4array_with_idx(key, keyIndex, keyLength);
    _4bit_encode(s, k);
    _4bit_encode(s, k);
    // The key advances only after both data passes have used its old value, and it does so under
    // the scrambled data, which the receiver also holds. The write fits, as the key array has at
    // least keyLength bytes.
    if (changeKey) {
        _4bit_encode(k, s);
        bit4_to_bit8array_nonew(k, key, 0);
    }
    bit4_to_bit8array_nonew(s, data, index);
    return true;
}

bool msger::decode2_with_idx(std::span<std::uint8_t> data, int index, int length, std::span<std::uint8_t> key,
                             int keyIndex, int keyLength, bool changeKey) {
    if (!CheckRange("decode2 data", data.size(), index, length) ||
        !CheckRange("decode2 key", key.size(), keyIndex, keyLength))
        return false;
    Nibbles s = bit8_to_bit4array_with_idx(data, index, length);
    const Nibbles k = bit8_to_bit4array_with_idx(key, keyIndex, keyLength);
    // The next key must be made while s still holds the scrambled bytes, the same input the
    // encoder used. It is built in a copy because the passes below still need the old k.
    if (changeKey) {
        Nibbles next = k;
        _4bit_encode(next, s);
        bit4_to_bit8array_nonew(next, key, 0);
    }
    _4bit_decode(s, k);
    _4bit_decode(s, k);
    bit4_to_bit8array_nonew(s, data, index);
    return true;
}

bool msger::encode2(std::span<std::uint8_t> data, std::span<std::uint8_t> key, bool changeKey) {
    return encode2_with_idx(data, 0, static_cast<int>(data.size()), key, 0, static_cast<int>(key.size()), changeKey);
}

bool msger::decode2(std::span<std::uint8_t> data, std::span<std::uint8_t> key, bool changeKey) {
    return decode2_with_idx(data, 0, static_cast<int>(data.size()), key, 0, static_cast<int>(key.size()), changeKey);
}

bool msger::encode2_easy(std::span<std::uint8_t> data, int index, int length) {
    // A local copy, since the key parameter is a writable span and the shared table is constant.
    std::array<std::uint8_t, 256> key = m_d();
    return encode2_with_idx(data, index, length, key, 0, static_cast<int>(key.size()), false);
}

bool msger::decode2_easy(std::span<std::uint8_t> data, int index, int length) {
    std::array<std::uint8_t, 256> key = m_d();
    return decode2_with_idx(data, index, length, key, 0, static_cast<int>(key.size()), false);
}

bool msger::encode2_with_clidx(std::span<std::uint8_t> data, int index, int length, std::int32_t clientIndex) {
    constexpr int kKeyLength = 8;
    // The table has 256 entries, so 248 is the last index accepted; its key is bytes 248 to 255.
    if (clientIndex < 0 || clientIndex > static_cast<int>(m_d().size()) - kKeyLength) {
        FWDebugUtil::LogError("msger.encode2_with_clidx: client index {0} outside the key table", clientIndex);
        return false;
    }
    std::array<std::uint8_t, 256> key = m_d();
    return encode2_with_idx(data, index, length, key, clientIndex, kKeyLength, false);
}

// The data is scrambled and restored in one buffer, so the last two logs show the original text
// again. An empty text makes both calls log a refused range.
void msger::Test(std::string_view text, std::string_view keyText) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const std::string unusedKey(keyText);
    (void)unusedKey;
    std::array<std::uint8_t, 256> key = m_d();
    FWDebugUtil::Log("before en:" + AsAscii(bytes));
    encode2(bytes, key, false);
    FWDebugUtil::Log("after en:" + AsAscii(bytes));
    decode2(bytes, key, false);
    FWDebugUtil::Log("after de:" + AsAscii(bytes));
    FWDebugUtil::Log("str:" + std::string(bytes.begin(), bytes.end()));
}
