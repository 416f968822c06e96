/*
 * Turns package bytes into checked header and table structures, and encodes the small parts:
 * integers, locators and deflated data. ParseHeader must succeed before ParseTable runs, because
 * its bounds keep the table arithmetic and reads in range. Both compare a checksum before they use
 * the fields, and on failure they return false with the reason in why. Outputs may then be partly
 * filled and must not be used.
 */
#include "platform/Jux3Format.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace jux {

namespace {

std::string Text(std::string_view a, std::uint64_t value) { return std::string(a) + std::to_string(value); }

std::string EntryText(std::size_t index, std::string_view what) {
    return "entry " + std::to_string(index) + ": " + std::string(what);
}

}  // namespace

// Passing the result for one piece as crc for the next gives the checksum of both together. A size
// of 0 returns crc unchanged.
std::uint32_t Jux3Format::Crc32(const void* data, std::size_t size, std::uint32_t crc) {
    const auto* p = static_cast<const Bytef*>(data);
    uLong value = crc;
    while (size > 0) {
        // zlib takes the length as a uInt, so large input goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three rounds.
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        value = ::crc32(value, p, chunk);
        p += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(value);
}

bool Jux3Format::IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t code;
        // The leads 0xc0 and 0xc1 could only encode values below 0x80, which have a one-byte form,
        // so they fall through to the refusal.
        if (c >= 0xc2 && c <= 0xdf) {
            length = 2;
            code = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            code = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;  // continuation byte, overlong lead or out of range
        }
        // The sequence must fit in the bytes left, otherwise the loop below would read past the
        // end.
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xc0) != 0x80) return false;
            // Each continuation byte adds six bits: e2 82 ac goes from 0x2 to 0x82 to 0x20ac.
            code = (code << 6) | (p[i + k] & 0x3f);
        }
        // Refuses three-byte forms of values that fit in two bytes, such as e0 80 80, and the
        // surrogates, which UTF-8 does not allow.
        if (length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) return false;
        // The lead alone does not settle the range: f4 90 80 80 decodes to 0x110000, just past the
        // last code point.
        if (length == 4 && (code < 0x10000 || code > 0x10ffff)) return false;
        i += length;
    }
    return true;
}

// Returns the first problem found; an empty result means the name is acceptable.
std::string Jux3Format::NameProblem(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.size() > kMaxNameLength) return "name longer than 255 bytes";
    if (name.find('\0') != std::string_view::npos) return "name holds a NUL byte";
    if (name.find('\\') != std::string_view::npos) return "name holds a backslash";
    if (name.front() == '/') return "name begins with \"/\"";
    if (!IsValidUtf8(name)) return "name is not valid UTF-8";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view segment =
            name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Catches "a//b" and also "a/", where start equals the name's length and the last segment
        // is empty.
        if (segment.empty()) return "name has an empty segment";
        if (segment == "." || segment == "..") return "name has a \".\" or \"..\" segment";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {};
}

// Folds only ASCII letters, whatever the locale; other bytes must match exactly.
bool Jux3Format::NamesEqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Must fold just as NamesEqualIgnoringCase does, so that two names have the same folded form
// exactly when that method calls them equal.
std::string Jux3Format::FoldCase(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool Jux3Format::ParseHeader(const std::uint8_t* p, std::uint64_t limit, Jux3Header& header,
                             std::string& why) {
    // Comes first because the checks below read the header's bytes; p must point to a full header
    // whenever limit allows one.
    if (limit < kHeaderSize) {
        why = "shorter than a header";
        return false;
    }
    if (std::memcmp(p, kMagic, sizeof kMagic) != 0) {
        why = "not a .jux3 package (bad magic)";
        return false;
    }
    // The checksum sits at byte 28 and covers the 28 bytes before it, not itself.
    if (Crc32(p, 28) != GetU32(p + 28)) {
        why = "header checksum mismatch";
        return false;
    }
    if (GetU16(p + 4) != kVersion) {
        why = Text("unsupported version ", GetU16(p + 4));
        return false;
    }
    if (GetU16(p + 6) != kHeaderSize) {
        why = Text("bad header size ", GetU16(p + 6));
        return false;
    }
    header.entryCount = GetU32(p + 8);
    header.tableOffset = GetU32(p + 12);
    header.tableSize = GetU32(p + 16);
    header.tableCrc = GetU32(p + 20);
    header.packageSize = GetU32(p + 24);
    if (header.packageSize > kMaxPackageSize) {
        why = Text("package size too large: ", header.packageSize);
        return false;
    }
    if (header.packageSize < kHeaderSize || header.packageSize > limit) {
        why = "package size " + std::to_string(header.packageSize) + " does not fit the " +
              std::to_string(limit) + " bytes available (truncated?)";
        return false;
    }
    // Added in 64 bits: offset 0xfffffff0 plus size 0x20 would wrap to 0x10 in 32 bits and seem to
    // fit.
    const std::uint64_t tableEnd = std::uint64_t(header.tableOffset) + header.tableSize;
    if (header.tableOffset < kHeaderSize || tableEnd > header.packageSize) {
        why = "entry table lies outside the package";
        return false;
    }
    // Leaves the name area size in ParseTable at 0 or more; what the records do not use belongs to
    // the names.
    if (std::uint64_t(header.entryCount) * kRecordSize > header.tableSize) {
        why = "entry table too small for " + std::to_string(header.entryCount) + " entries";
        return false;
    }
    return true;
}

// Expects a header accepted by ParseHeader and header.tableSize readable bytes.
bool Jux3Format::ParseTable(const Jux3Header& header, const std::uint8_t* bytes, Jux3Table& table,
                            std::string& why) {
    if (Crc32(bytes, header.tableSize) != header.tableCrc) {
        why = "entry table checksum mismatch";
        return false;
    }
    const std::uint64_t recordBytes = std::uint64_t(header.entryCount) * kRecordSize;
    const std::uint64_t nameAreaSize = header.tableSize - recordBytes;
    const std::uint64_t tableStart = header.tableOffset;
    const std::uint64_t tableEnd = tableStart + header.tableSize;
    table.entries.clear();
    table.entries.reserve(header.entryCount);
    // The records come first and the names fill the rest. The area is copied whole, and entries
    // refer to it by offset and length.
    table.names.assign(reinterpret_cast<const char*>(bytes) + recordBytes, nameAreaSize);
    for (std::uint32_t i = 0; i < header.entryCount; ++i) {
        const std::uint8_t* r = bytes + std::uint64_t(i) * kRecordSize;
        Jux3Entry e;
        e.offset = GetU32(r);
        e.storedSize = GetU32(r + 4);
        e.size = GetU32(r + 8);
        e.crc = GetU32(r + 12);
        e.nameOffset = GetU32(r + 16);
        e.nameLength = r[20];
        e.kind = r[21];
        const std::uint8_t storage = r[22];
        if (r[23] != 0) {
            why = EntryText(i, "reserved byte not 0");
            return false;
        }
        if (storage > 1) {
            why = EntryText(i, "unknown storage " + std::to_string(storage));
            return false;
        }
        e.storage = static_cast<Jux3Storage>(storage);
        // The low four bits hold the file type and the high four the load type, so 0x13 is refused
        // because its low half is 3.
        if ((e.kind & 15) > 2 || (e.kind >> 4) > kMaxLoadType) {
            why = EntryText(i, "bad kind byte " + std::to_string(e.kind));
            return false;
        }
        const std::uint64_t dataEnd = std::uint64_t(e.offset) + e.storedSize;
        // An entry without data may have any offset within the package, even 0.
        if (dataEnd > header.packageSize || (e.storedSize > 0 && e.offset < kHeaderSize)) {
            why = EntryText(i, "data lies outside the package");
            return false;
        }
        // Both ranges exclude their end: with a table at 100 to 200, data at 60 to 100 passes and
        // data at 60 to 101 does not.
        if (e.storedSize > 0 && e.offset < tableEnd && dataEnd > tableStart) {
            why = EntryText(i, "data overlaps the entry table");
            return false;
        }
        if (e.size > kMaxPackageSize) {
            why = EntryText(i, "size too large");
            return false;
        }
        if (e.storage == Jux3Storage::Stored && e.storedSize != e.size) {
            why = EntryText(i, "stored size differs from its size");
            return false;
        }
        // Even empty content deflates to at least one byte, so a stored size of 0 cannot be right.
        // The ratio bounds the content size that a small block may claim.
        if (e.storage == Jux3Storage::Deflated &&
            (e.storedSize == 0 || e.size > kMaxInflateRatio * e.storedSize + kInflateSlack)) {
            why = EntryText(i, "deflated size cannot hold its content");
            return false;
        }
        if (e.fileType() == Jux3FileType::Texture2D && e.size < kTextureHeaderSize) {
            why = EntryText(i, "texture shorter than its header");
            return false;
        }
        if (std::uint64_t(e.nameOffset) + e.nameLength > nameAreaSize) {
            why = EntryText(i, "name lies outside the name area");
            return false;
        }
        // Added before the name check, because table.Name(i) looks the entry up; the bounds check
        // above must come before that.
        table.entries.push_back(e);
        const std::string problem = NameProblem(table.Name(i));
        if (!problem.empty()) {
            why = EntryText(i, problem);
            return false;
        }
    }
    return true;
}

// The result is 16 bytes: the 8-byte magic, the base and a checksum.
std::string Jux3Format::EncodeLocator(std::uint32_t base) {
    std::string out(kLocatorMagic, sizeof kLocatorMagic);
    PutU32(out, base);
    // The checksum is computed before its own bytes are appended, so it covers the first 12 bytes,
    // as DecodeLocator expects.
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

// The caller must supply 16 readable bytes. On failure base keeps its value.
bool Jux3Format::DecodeLocator(const std::uint8_t* bytes, std::uint32_t& base) {
    if (std::memcmp(bytes, kLocatorMagic, sizeof kLocatorMagic) != 0) return false;
    if (Crc32(bytes, 12) != GetU32(bytes + 12)) return false;
    base = GetU32(bytes + 8);
    return true;
}

std::string Jux3Format::Deflate(std::string_view data) {
    z_stream stream{};
    // Negative window bits make a raw deflate stream without zlib header or trailer, so it must be
    // inflated with negative window bits too.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out;
    // deflateBound gives the largest possible output, so the single Z_FINISH call below can
    // complete without a loop.
    out.resize(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    // zlib counts input in a uInt, so data must be small enough for that type.
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    // Called before the result is tested, so zlib's state is also released when the next line
    // throws.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(produced);
    return out;
}

// Low byte first: 0x1234 is written as 34 12.
void Jux3Format::PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

void Jux3Format::PutU32(std::string& out, std::uint32_t value) {
    // Shifting keeps the byte order independent of the machine: 0x01020304 is written as 04 03 02
    // 01.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

}  // namespace jux
