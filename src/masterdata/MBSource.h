// Checks shared by the master-data readers on what content hands them: asset names built
// from table-list and descriptor cells, the UTF-8 of text files, the room a decoded text
// needs, and the descriptor document.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Plumo {

class MBSource {
public:
    // A content name that becomes part of an asset name: not empty, no leading "/", no
    // backslash, ":" or NUL, and no "." or ".." segment.
    static bool IsNameSafe(std::string_view name);
    // Throws std::runtime_error naming the refused name when it is not safe.
    static void CheckName(std::string_view name);

    // The byte offset of the first byte that does not belong to valid UTF-8 (a sequence
    // cut at the end included), or -1 when all of it is valid.
    static std::int64_t FindBadUtf8(const std::uint8_t* bytes, std::int64_t count);
    // The line (from 1) of a byte offset: line feeds, and carriage returns not followed by
    // one, before it.
    static std::int64_t LineOf(const std::uint8_t* bytes, std::int64_t offset);
    // Throws std::runtime_error "<file>: not valid UTF-8 at line N" for bad text.
    static void CheckUtf8(std::string_view file, const std::uint8_t* bytes, std::int64_t count);

    // The bytes a decoding buffer of 2 x count + extra takes, or none (logged, naming the
    // file) when that does not fit a native chunk.
    static std::optional<int> DecodeRoom(std::string_view file, std::int64_t count, int extra);
};

}  // namespace Plumo
