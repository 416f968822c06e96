/*
 * Collects entries and lays them out as one package image. Add and AddPrepared both validate an
 * entry, record it in mEntries and append its bytes to mData, so the two grow in step and each
 * recorded offset is relative to mData. Build changes neither: it works out the table's size
 * first, then turns those offsets into package offsets.
 */
#include "platform/Jux3Writer.h"

#include <stdexcept>

namespace jux {

void Jux3Writer::Check(std::string_view name, std::uint8_t kind, std::uint64_t size) const {
    const std::string problem = Jux3Format::NameProblem(name);
    if (!problem.empty()) throw std::invalid_argument(problem + ": \"" + std::string(name) + "\"");
    // The low four bits hold the file type, 0 to 2, and the high four the load type: 0x31 is type
    // 1 with load type 3.
    if ((kind & 15) > 2 || (kind >> 4) > Jux3Format::kMaxLoadType)
        throw std::invalid_argument("bad kind byte " + std::to_string(kind) + " for \"" + std::string(name) + "\"");
    if ((kind & 15) == static_cast<std::uint8_t>(Jux3FileType::Texture2D) && size < Jux3Format::kTextureHeaderSize)
        throw std::invalid_argument("texture \"" + std::string(name) + "\" is shorter than its 8-byte header");
    if (size > Jux3Format::kMaxPackageSize)
        throw std::length_error("entry \"" + std::string(name) + "\" is larger than 2 GiB");
}

void Jux3Writer::Add(std::string_view name, std::uint8_t kind, Jux3Storage storage, std::string_view content) {
    Check(name, kind, content.size());
    // Check has already limited the size, so this narrowing loses nothing.
    const auto size = static_cast<std::uint32_t>(content.size());
    const std::uint32_t crc = Jux3Format::Crc32(content.data(), content.size());
    if (storage == Jux3Storage::Deflated) {
        AddPrepared(name, kind, storage, Jux3Format::Deflate(content), size, crc);
        return;
    }
    // The offset is read before the append, while mData.size() is still where this entry begins.
    mEntries.push_back({std::string(name), kind, storage, size, crc, mData.size(), size});
    mData.append(content);
}

void Jux3Writer::AddPrepared(std::string_view name, std::uint8_t kind, Jux3Storage storage, std::string storedBytes,
                             std::uint32_t size, std::uint32_t crc) {
    Check(name, kind, size);
    // For deflated bytes the two lengths may differ, so size and crc are taken from the caller and
    // must describe the content before deflating.
    if (storage == Jux3Storage::Stored && storedBytes.size() != size)
        throw std::invalid_argument("stored entry \"" + std::string(name) + "\" has the wrong length");
    if (storedBytes.size() > Jux3Format::kMaxPackageSize)
        throw std::length_error("entry \"" + std::string(name) + "\" is larger than 2 GiB");
    mEntries.push_back({std::string(name), kind, storage, size, crc, mData.size(),
                        static_cast<std::uint32_t>(storedBytes.size())});
    mData.append(storedBytes);
}

std::string Jux3Writer::Build() const {
    std::string names;
    std::string records;
    records.reserve(mEntries.size() * Jux3Format::kRecordSize);
    std::uint64_t tableSize = std::uint64_t(mEntries.size()) * Jux3Format::kRecordSize;
    for (const Pending& e : mEntries) tableSize += e.name.size();
    const std::uint64_t dataStart = Jux3Format::kHeaderSize + tableSize;
    const std::uint64_t total = dataStart + mData.size();
    if (total > Jux3Format::kMaxPackageSize) throw std::length_error("package would be larger than 2 GiB");

    // Each record is five 32-bit numbers and four single bytes, 24 in all, and must agree with
    // kRecordSize or the offsets based on dataStart shift. Name offsets count from the start of
    // the names: "ui/a" and "ui/b" get 0 and 4.
    for (const Pending& e : mEntries) {
        // An empty entry points at the data start so its offset stays inside the package.
        Jux3Format::PutU32(records, static_cast<std::uint32_t>(dataStart + e.dataOffset));
        Jux3Format::PutU32(records, e.storedSize);
        Jux3Format::PutU32(records, e.size);
        Jux3Format::PutU32(records, e.crc);
        Jux3Format::PutU32(records, static_cast<std::uint32_t>(names.size()));
        records.push_back(static_cast<char>(e.name.size()));
        records.push_back(static_cast<char>(e.kind));
        records.push_back(static_cast<char>(e.storage));
        records.push_back('\0');
        names.append(e.name);
    }
    std::string table = records + names;

    std::string out(Jux3Format::kMagic, sizeof Jux3Format::kMagic);
    Jux3Format::PutU16(out, Jux3Format::kVersion);
    Jux3Format::PutU16(out, static_cast<std::uint16_t>(Jux3Format::kHeaderSize));
    Jux3Format::PutU32(out, static_cast<std::uint32_t>(mEntries.size()));
    Jux3Format::PutU32(out, Jux3Format::kHeaderSize);
    Jux3Format::PutU32(out, static_cast<std::uint32_t>(table.size()));
    Jux3Format::PutU32(out, Jux3Format::Crc32(table.data(), table.size()));
    Jux3Format::PutU32(out, static_cast<std::uint32_t>(total));
    // This checksum covers the header fields written so far, so it has to come last among them.
    Jux3Format::PutU32(out, Jux3Format::Crc32(out.data(), out.size()));
    out.reserve(total);
    out.append(table);
    out.append(mData);
    return out;
}

}  // namespace jux
