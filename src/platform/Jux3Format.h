// The .jux3 package layout (docs/jux3-format.md): header, entry table, names, locator,
// and the checks every reader applies before it trusts a byte of a package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jux {

// Low 4 bits of an entry's kind byte.
enum class Jux3FileType : std::uint8_t { Raw = 0, AssetBundle = 1, Texture2D = 2 };
// How an entry's bytes lie in the package.
enum class Jux3Storage : std::uint8_t { Stored = 0, Deflated = 1 };

// One record of the entry table, as read from it.
struct Jux3Entry {
    std::uint32_t offset = 0;      // of the stored bytes, from the package start
    std::uint32_t storedSize = 0;  // bytes in the package
    std::uint32_t size = 0;        // bytes of content
    std::uint32_t crc = 0;         // CRC-32 of the content
    std::uint32_t nameOffset = 0;  // in the name area
    std::uint8_t nameLength = 0;
    std::uint8_t kind = 0;
    Jux3Storage storage = Jux3Storage::Stored;

    Jux3FileType fileType() const { return static_cast<Jux3FileType>(kind & 15); }
    std::uint8_t loadType() const { return static_cast<std::uint8_t>(kind >> 4); }
};

struct Jux3Header {
    std::uint32_t entryCount = 0;
    std::uint32_t tableOffset = 0;
    std::uint32_t tableSize = 0;
    std::uint32_t tableCrc = 0;
    std::uint32_t packageSize = 0;
};

// The decoded table of one package: its records and the name area they point into.
struct Jux3Table {
    std::vector<Jux3Entry> entries;
    std::string names;

    std::string_view Name(std::size_t index) const {
        const Jux3Entry& e = entries[index];
        return std::string_view(names).substr(e.nameOffset, e.nameLength);
    }
};

class Jux3Format {
public:
    static constexpr char kMagic[4] = {'J', 'U', 'X', '3'};
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::uint32_t kHeaderSize = 32;
    static constexpr std::uint32_t kRecordSize = 24;
    static constexpr char kLocatorMagic[8] = {'J', 'U', 'X', '3', 'B', 'A', 'S', 'E'};
    static constexpr std::uint32_t kLocatorSize = 16;
    // Offsets and sizes cross the library's interface as int32.
    static constexpr std::uint32_t kMaxPackageSize = 0x7fffffff;
    static constexpr std::size_t kMaxNameLength = 255;
    static constexpr std::uint8_t kMaxLoadType = 5;
    static constexpr std::uint32_t kTextureHeaderSize = 8;
    // Deflate never expands data by more than this ratio, so a deflated entry that claims
    // more content than kMaxInflateRatio * stored size + kInflateSlack is corrupt.
    static constexpr std::uint64_t kMaxInflateRatio = 1032;
    static constexpr std::uint64_t kInflateSlack = 1024;
    // In a patch package, the entry of this name lists the names to delete.
    static constexpr std::string_view kDeleteListName = ".jux3/delete";
    static constexpr std::string_view kReservedPrefix = ".jux3/";

    static std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

    // An entry name: 1-255 bytes of valid UTF-8 without NUL or backslash, segments
    // separated by "/", none of them empty, "." or "..". Returns the reason it is not
    // valid, or an empty text when it is.
    static std::string NameProblem(std::string_view name);
    static bool IsValidUtf8(std::string_view text);
    // ASCII letters folded; the comparison the asset names use.
    static bool NamesEqualIgnoringCase(std::string_view a, std::string_view b);
    static std::string FoldCase(std::string_view name);

    // Decodes and checks the 32 header bytes against the room the package has from its
    // start (`limit` bytes). False with a reason when anything is off.
    static bool ParseHeader(const std::uint8_t* bytes, std::uint64_t limit, Jux3Header& header,
                            std::string& why);
    // Decodes and checks the whole table (`header.tableSize` bytes): its CRC, every record's
    // fields, offsets and sizes inside the package, and every name.
    static bool ParseTable(const Jux3Header& header, const std::uint8_t* bytes, Jux3Table& table,
                           std::string& why);

    // The 16 bytes that, as the last bytes of a file, tell where in it the package begins.
    static std::string EncodeLocator(std::uint32_t base);
    // The base offset a locator holds; false when the 16 bytes are not a locator.
    static bool DecodeLocator(const std::uint8_t* bytes, std::uint32_t& base);

    // Raw deflate (RFC 1951) of the bytes, at the best compression.
    static std::string Deflate(std::string_view data);

    static void PutU16(std::string& out, std::uint16_t value);
    static void PutU32(std::string& out, std::uint32_t value);
    static std::uint16_t GetU16(const std::uint8_t* p) {
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    static std::uint32_t GetU32(const std::uint8_t* p) {
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
};

}  // namespace jux
