// Builds a .jux3 package in memory: entries are added in order and Build lays out the
// header, the entry table with its names, then the entries' bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Jux3Format.h"

namespace jux {

class Jux3Writer {
public:
    // Adds an entry holding `content`, deflated when `storage` says so. Throws
    // std::invalid_argument for a name the format refuses (Jux3Format::NameProblem), a bad
    // kind byte or a texture shorter than its header; duplicate names are allowed here.
    void Add(std::string_view name, std::uint8_t kind, Jux3Storage storage, std::string_view content);
    // Adds an entry from its bytes as they lie in a package (stored or already deflated),
    // with the size and CRC-32 of its content.
    void AddPrepared(std::string_view name, std::uint8_t kind, Jux3Storage storage, std::string storedBytes,
                     std::uint32_t size, std::uint32_t crc);

    std::size_t Count() const { return mEntries.size(); }
    // The whole package. Throws std::length_error when it would pass the format's 2 GiB.
    std::string Build() const;

    // The kind byte of a file type and load type.
    static std::uint8_t Kind(Jux3FileType type, std::uint8_t loadType) {
        return static_cast<std::uint8_t>((loadType << 4) | static_cast<std::uint8_t>(type));
    }

private:
    struct Pending {
        std::string name;
        std::uint8_t kind;
        Jux3Storage storage;
        std::uint32_t size;
        std::uint32_t crc;
        std::uint64_t dataOffset;  // in mData
        std::uint32_t storedSize;
    };

    void Check(std::string_view name, std::uint8_t kind, std::uint64_t size) const;

    std::vector<Pending> mEntries;
    std::string mData;
};

}  // namespace jux
