// The keyless save-text scramble: a text becomes bytes that do not read as plain text,
// and back. It hides the text from a casual look; it protects nothing.
//
// Scrambled form: one selector byte, then the text's UTF-8 bytes, each passed on its own
// through one of four fixed byte bijections, picked by the selector's two low bits. No
// length, checksum or header; the payload runs to the end. A selector of 0 marks the
// empty text, which has no bytes to write at all.
//
// Selectors come from a generator of this class's own, seeded with a fixed value, so a
// run is repeatable and the scramble draws nothing from the game's random numbers.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Plumo {

class Encrypt {
public:
    // pByteArray becomes the scrambled UTF-8 bytes of Source (the payload only). Returns
    // the selector, drawn uniformly from 1 to 251, which the caller writes before the
    // payload; for the empty text returns 0 and leaves pByteArray empty.
    static std::uint8_t EncryptString(std::string_view Source, std::string& pByteArray);

    // pByteArray is a whole scrambled form, selector first. Source becomes its text: empty
    // for fewer than 2 bytes; otherwise bytes 1 to the end are unscrambled in place (the
    // caller's array then holds the plain UTF-8 there) and decoded, malformed sequences
    // becoming U+FFFD. The selector's upper six bits are ignored. Plain text is not
    // recognised: its first byte is taken for a selector.
    static void DecryptString(std::string& pByteArray, std::string& Source);

    // Self-check: 10000 trials of a random selector (0 to 251) and byte (0 to 254),
    // scrambled and unscrambled; each mismatch is logged as "DecryptString Error.{0},{1}"
    // with the selector and the byte. True when none failed.
    static bool TestDecrypt();

    // One byte under the transform the selector's two low bits pick, and its inverse.
    static std::uint8_t TransformByte(std::uint8_t selector, std::uint8_t value);
    static std::uint8_t InverseByte(std::uint8_t selector, std::uint8_t value);
};

}  // namespace Plumo
