// The program's own converter between UTF-8 bytes and UTF-16 units.
//
// Decode rejects malformed input as a whole (its result is then 0, which callers turn
// into an empty text), while running out of destination room or source bytes only
// shortens the result. A byte-order mark decodes like any other character (U+FEFF).
// Texts handed back are std::string UTF-8 (decoded, then written back as UTF-8); UTF-16
// buffers are char16_t.
//
// Decode, Convert, GetString, GetNativeChars and Utf8ToString keep no shared state and may
// run on any thread; GetUtf8Cache shares one buffer and is main-thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Plumo {

class UTF8 {
public:
    // Continuation bytes after each lead byte 0x80 to 0xFF (entry b - 0x80); 0 where b
    // is no lead byte (0x80 to 0xC1, 0xFE, 0xFF).
    static const std::array<std::uint8_t, 128> s_Trailing_Table_Data;
    static constexpr int kUtf8CacheSize = 2048;

    // UTF-8 to UTF-16; the number of units written, 0 for malformed input. A destination
    // of as many units as the source has bytes always suffices. Nothing is written after
    // the last unit. Code points past U+10FFFF (lead bytes F5 to F7) give 0 while at most
    // 32 units have been written, and otherwise end the decoding there.
    static int Decode(char16_t* destination, int destinationLength, const std::uint8_t* source, int sourceLength);
    // UTF-16 to UTF-8; the number of bytes written. Stops before the first character that
    // does not fit whole. A high surrogate as the last unit is dropped; one followed by
    // any unit is combined with it (a result past U+10FFFF is written as one space).
    static int Convert(std::uint8_t* destination, int destinationLength, const char16_t* source, int sourceLength);

    // The whole array decoded; the empty text for an empty array or malformed input.
    static std::string Utf8ToString(std::span<const std::uint8_t> bytes);
    static std::string Utf8ToString(std::string_view bytes);
    // The bytes as well-formed UTF-8: each maximal ill-formed subsequence becomes one
    // U+FFFD; valid text comes back unchanged.
    static std::string ToValidUtf8(std::span<const std::uint8_t> bytes);
    static std::string ToValidUtf8(std::string_view bytes);
    // The sequence that starts at bytes[i] (i below n): true and its length when it is
    // well-formed UTF-8; false and the length of the maximal ill-formed subsequence there
    // (at least 1) when not.
    static bool NextSequence(const std::uint8_t* bytes, std::size_t n, std::size_t i, std::size_t& length);
    // count bytes decoded through a temporary native buffer; the empty text for a count
    // below 1 (or a null address).
    static std::string GetString(const std::uint8_t* address, int count);
    static std::string GetString(std::intptr_t address, int count) {
        return GetString(reinterpret_cast<const std::uint8_t*>(address), count);
    }
    // The same for a zero-terminated byte string.
    static std::string GetString(const std::uint8_t* address);
    // Bytes before the first zero byte (0 for null).
    static int BytesCount(const std::uint8_t* address);
    // A native block (kind None) of count x 2 + 2 bytes holding the decoding of count
    // bytes and a 0 unit after it; units gets the number of units. The caller frees it
    // with NativeMemory::Free. Null and units 0 for a count below 0 (or a null address, or
    // a count too large for native memory).
    static char16_t* GetNativeChars(const std::uint8_t* address, int count, int& units);
    // The text as zero-terminated UTF-8 (room of 3 bytes per unit): the shared 2048-byte
    // buffer when 3 x the length is below 2048 (valid until the next call), else a new
    // array of 3 x length + 1 bytes. Null for a null text.
    static std::shared_ptr<const std::vector<std::uint8_t>> GetUtf8Cache(const std::u16string* text);
    // Writes the text to the file as UTF-8, without a byte-order mark or terminator,
    // replacing the file whole (through engine::Files::WriteAllAtomic, so readers see the
    // old content or the new one). Throws std::runtime_error when the file cannot be
    // written; the old file is then untouched.
    static void SaveText(const std::filesystem::path& path, std::string_view text);
    static void SaveText(const std::filesystem::path& path, std::u16string_view text);

    // True for a continuation byte (top two bits 10).
    static constexpr bool checkTrailing(std::uint8_t b) { return (b & 0xC0) == 0x80; }

    // UTF-16 units as a UTF-8 text (through Convert).
    static std::string UnitsToString(const char16_t* units, int count);
};

}  // namespace Plumo
