/*
 * Stateless checks on names, bytes and sizes that run before content is used. CheckUtf8 joins
 * FindBadUtf8, which finds the offset, with LineOf, which turns it into a line for the message.
 * Failures come back in different ways: the Check methods throw, while DecodeRoom logs and returns
 * nullopt.
 */
#include "masterdata/MBSource.h"

#include <climits>

#include "engine/Files.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/TinyNativeHeap.h"
#include "foundation/UTF8.h"

namespace Plumo {

bool MBSource::IsNameSafe(std::string_view name) { return engine::Files::IsPlainRelativeName(name, ":"); }

void MBSource::CheckName(std::string_view name) {
    if (!IsNameSafe(name)) throw std::runtime_error("refused content name \"" + std::string(name) + "\"");
}

std::int64_t MBSource::FindBadUtf8(const std::uint8_t* bytes, std::int64_t count) {
    const auto n = static_cast<std::size_t>(count < 0 ? 0 : count);
    std::size_t i = 0;
    while (i < n) {
        std::size_t length = 1;
        // i still stands at the start of the failing sequence, so that is the offset reported.
        if (!UTF8::NextSequence(bytes, n, i, length)) return static_cast<std::int64_t>(i);
        i += length;
    }
    return -1;
}

std::int64_t MBSource::LineOf(const std::uint8_t* bytes, std::int64_t offset) {
    std::int64_t line = 1;
    for (std::int64_t i = 0; i < offset; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && !(i + 1 < offset && bytes[i + 1] == '\n'))) ++line;
    return line;
}

void MBSource::CheckUtf8(std::string_view file, const std::uint8_t* bytes, std::int64_t count) {
    const std::int64_t bad = FindBadUtf8(bytes, count);
    if (bad < 0) return;
    throw std::runtime_error(std::string(file) + ": not valid UTF-8 at line " + std::to_string(LineOf(bytes, bad)) +
                             " (byte " + std::to_string(bad) + ")");
}

std::optional<int> MBSource::DecodeRoom(std::string_view file, std::int64_t count, int extra) {
    const std::int64_t room = 2 * count + extra;
    // The sum is made in 64 bits, so a count near INT_MAX does not wrap before this compare.
    if (count < 0 || room > INT_MAX - TinyNativeHeap::kChunkHeaderSize) {
        FWDebugUtil::LogError("[MB] text too large to decode : {0}, {1} bytes", file, count);
        return std::nullopt;
    }
    return static_cast<int>(room);
}

}  // namespace Plumo
