// A static toolbox for binary messages: the layout of a 32-byte message header as named
// constants, little-endian writers into byte arrays, the current time in seconds, and a
// scrambler of byte ranges: a chained substitution over the 4-bit halves of bytes
// (nibbles) under a key.
//
// Nibble form: each byte becomes two entries, high nibble first; packing takes entry
// pairs back as first * 16 + second. One encoding pass walks the nibble pairs (0,1),
// (1,2), ... (n-2,n-1) and closes with (n-1,0); each pair is XORed with the next key pair
// and replaced through the table m_e, so a change anywhere spreads along the rest of the
// data and back to its start. Decoding walks the same pairs backwards through m_d.
// A range is scrambled with two passes. With the change-key flag the key's nibbles get
// one pass under the scrambled data and are written back to the key array from index 0:
// sender and receiver that each keep their key array then stay in step message after
// message.
//
// The tables m_e and m_d are inverse permutations of 0 to 255, made on first use from a
// fixed seed; m_d also serves as the fixed key of the easy and client-index variants.
//
// Every operation checks its ranges: a data or key range that is empty or leaves its
// array, or a client index whose 8 key bytes leave m_d, is refused (logged, false) and
// nothing is changed. Safe from any thread on distinct arrays.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class msger {
public:
    // Header layout: offsets in bytes; each width is the distance to the next offset.
    static constexpr int _pos_len = 0;     // length, 4 bytes
    static constexpr int _pos_mask = 4;    // flag byte
    static constexpr int _pos_type = 5;    // type, 1 byte
    static constexpr int _pos_clidx = 6;   // client index, 4 bytes
    static constexpr int _pos_cmd = 10;    // command, 2 bytes
    static constexpr int _pos_param = 12;  // parameter, 4 bytes
    static constexpr int _pos_seq0 = 16;   // first sequence number, 4 bytes
    static constexpr int _pos_t = 20;      // time, 4 bytes
    static constexpr int _pos_seq = 24;    // sequence number, 4 bytes
    static constexpr int _pos_crc = 28;    // checksum, 4 bytes
    static constexpr int _pos_data = 32;   // payload, the rest
    static constexpr int _hdrlen = 32;
    static constexpr int _hdr_en_len = 12;

    // Bits of the flag byte.
    static constexpr std::uint8_t mask_t_encrypt = 1;
    static constexpr std::uint8_t mask_t_compress = 2;
    static constexpr std::uint8_t mask_t_intersvr = 4;
    static constexpr std::uint8_t mask_t_no_encrypt = 16;

    // data[index .. index + length - 1] with all 256 bytes of m_d as the key, no key
    // change. The decode restores what the encode made; bytes outside the range stay.
    static bool encode2_easy(std::span<std::uint8_t> data, int index, int length);
    static bool decode2_easy(std::span<std::uint8_t> data, int index, int length);

    // Self-check: logs "before en:", "after en:" and "after de:", each followed by the
    // text's bytes read as ASCII (bytes above 127 as '?') before scrambling, scrambled
    // with m_d as the key, and unscrambled, then "str:" followed by the bytes read as
    // UTF-8. The key text is not used.
    static void Test(std::string_view text, std::string_view keyText);

private:
    friend struct msgerTestAccess;
    using Nibbles = std::vector<std::uint8_t>;

    static const std::array<std::uint8_t, 256>& m_e();
    static const std::array<std::uint8_t, 256>& m_d();

    // Little-endian writers; false (logged) when the field leaves the array.
    static bool WriteInt(int offset, std::uint32_t value, std::span<std::uint8_t> bytes);
    static bool WriteShort(int offset, std::uint16_t value, std::span<std::uint8_t> bytes);
    static bool WriteByte(int offset, std::uint8_t value, std::span<std::uint8_t> bytes);
    static bool WriteBytes(std::span<const std::uint8_t> source, int offset, std::span<std::uint8_t> target);
    // Whole seconds since 1970-01-01 00:00 UTC on the engine's wall clock.
    static std::uint32_t GetTime();

    // 2 * length nibbles of bytes[index .. index + length - 1]; empty for a range that
    // leaves the array.
    static Nibbles bit8_to_bit4array_with_idx(std::span<const std::uint8_t> bytes, int index, int length);
    static Nibbles bit8_to_bit4array(std::span<const std::uint8_t> bytes);
    // Packs the nibble pairs into target from index on; false when they do not fit.
    static bool bit4_to_bit8array_nonew(const Nibbles& nibbles, std::span<std::uint8_t> target, int index);
    static std::vector<std::uint8_t> bit4_to_bit8array(const Nibbles& nibbles);

    // One pass in place; s needs at least 2 entries, k an even count of at least 2.
    static void _4bit_encode(Nibbles& s, const Nibbles& k);
    static void _4bit_decode(Nibbles& s, const Nibbles& k);

    static bool encode2_with_idx(std::span<std::uint8_t> data, int index, int length, std::span<std::uint8_t> key,
                                 int keyIndex, int keyLength, bool changeKey);
    static bool decode2_with_idx(std::span<std::uint8_t> data, int index, int length, std::span<std::uint8_t> key,
                                 int keyIndex, int keyLength, bool changeKey);
    static bool encode2(std::span<std::uint8_t> data, std::span<std::uint8_t> key, bool changeKey);
    static bool decode2(std::span<std::uint8_t> data, std::span<std::uint8_t> key, bool changeKey);
    // The range with the 8 bytes of m_d from clientIndex on as the key, no key change.
    // A client index whose 8 bytes leave the table is refused.
    static bool encode2_with_clidx(std::span<std::uint8_t> data, int index, int length, std::int32_t clientIndex);

    static bool CheckRange(const char* what, std::size_t size, int index, int length);
};
