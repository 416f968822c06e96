// One open .jux3 package: its checked table and positional reads of its entries. Immutable
// once open, so any number of threads may read it at the same time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Jux3Format.h"

namespace jux {

class Jux3Package {
public:
    // The package of a file: at its start, or where the locator at the file's end points.
    // None, with the reason in `why`, when the file or its table fails any check.
    static std::shared_ptr<Jux3Package> Open(const std::filesystem::path& path, std::string& why);
    // The package that begins at byte `base` of the file and has at most `limit` bytes.
    static std::shared_ptr<Jux3Package> OpenAt(const std::filesystem::path& path, std::uint64_t base,
                                               std::uint64_t limit, std::string& why);
    // Checks a whole package held in memory the way Open checks a file.
    static bool Validate(std::string_view bytes, Jux3Table& table, std::string& why);

    ~Jux3Package();
    Jux3Package(const Jux3Package&) = delete;
    Jux3Package& operator=(const Jux3Package&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    std::uint32_t base() const { return mBase; }
    std::uint32_t packageSize() const { return mHeader.packageSize; }
    // The size of the whole file the package lies in, when it was opened.
    std::uint64_t fileSize() const { return mFileSize; }
    const Jux3Table& table() const { return mTable; }
    std::size_t Count() const { return mTable.entries.size(); }
    const Jux3Entry& Entry(std::size_t index) const { return mTable.entries[index]; }
    std::string_view Name(std::size_t index) const { return mTable.Name(index); }

    // The whole content (Entry(index).size bytes) into `out`, inflated when deflated;
    // checked against the entry's size and CRC-32.
    bool ReadWhole(std::size_t index, std::uint8_t* out, std::string& why) const;
    // Up to `size` content bytes from `offset` into `out`; the count copied (fewer at the
    // entry's end), or -1. A range that covers the whole entry is checked like ReadWhole.
    std::int64_t ReadRange(std::size_t index, std::uint64_t offset, std::uint8_t* out, std::uint64_t size,
                           std::string& why) const;
    // The entry's bytes as they lie in the package.
    bool ReadStoredBytes(std::size_t index, std::string& out, std::string& why) const;

private:
    Jux3Package() = default;
    bool Read(std::uint64_t offset, void* out, std::size_t size, std::string& why) const;
    bool Inflate(const Jux3Entry& e, std::uint64_t skip, std::uint8_t* out, std::uint64_t want, bool whole,
                 std::string& why) const;

    std::filesystem::path mPath;
    int mFd = -1;
    std::uint32_t mBase = 0;
    std::uint64_t mFileSize = 0;
    Jux3Header mHeader;
    Jux3Table mTable;
};

}  // namespace jux
