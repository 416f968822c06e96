// Shared pieces of the package library tests: the library's functions as the game gets
// them (through getPkgFunction), packages built in memory, and byte surgery on them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Jux3Format.h"
#include "platform/Jux3Writer.h"
#include "platform/JuxCore.h"

namespace juxtest {

// The library hands out its functions by number through a single lookup, so the result is cast
// back to its real signature here. The cast checks nothing: `Fn` and `func` must name the same
// function.
template <typename Fn>
Fn Slot(JuxFunc func) {
    return reinterpret_cast<Fn>(getPkgFunction(static_cast<int>(func)));
}

// Every function of the library, fetched the way the binding does.
struct Jux {
    // The default initialisers do the lookups, so constructing a Jux fetches the whole set. Each
    // line pairs a signature with its number, and the two must be changed together.
    initPkgSystemFn initPkgSystem = Slot<initPkgSystemFn>(JuxFunc::initPkgSystem);
    openPkgFn openPkg = Slot<openPkgFn>(JuxFunc::openPkg);
    openPkgInAssetsFn openPkgInAssets = Slot<openPkgInAssetsFn>(JuxFunc::openPkgInAssets);
    closePkgFn closePkg = Slot<closePkgFn>(JuxFunc::closePkg);
    listFileFn listFile = Slot<listFileFn>(JuxFunc::listFile);
    getAllFileInfoFn getAllFileInfo = Slot<getAllFileInfoFn>(JuxFunc::getAllFileInfo);
    getFileContentFn getFileContent = Slot<getFileContentFn>(JuxFunc::getFileContent);
    getFileSizeFn getFileSize = Slot<getFileSizeFn>(JuxFunc::getFileSize);
    readBufferFn readBuffer = Slot<readBufferFn>(JuxFunc::readBuffer);
    getFileIntoBufferFn getFileIntoBuffer = Slot<getFileIntoBufferFn>(JuxFunc::getFileIntoBuffer);
    getRawFileInfoFn getRawFileInfo = Slot<getRawFileInfoFn>(JuxFunc::getRawFileInfo);
    destroyBufferFn destroyBuffer = Slot<destroyBufferFn>(JuxFunc::destroyBuffer);
    releaseAllPkgFn releaseAllPkg = Slot<releaseAllPkgFn>(JuxFunc::releaseAllPkg);
    countOfFileOpenedFn countOfFileOpened = Slot<countOfFileOpenedFn>(JuxFunc::countOfFileOpened);
    openPkg4UpdateFn openPkg4Update = Slot<openPkg4UpdateFn>(JuxFunc::openPkg4Update);
    applyPatchFn applyPatch = Slot<applyPatchFn>(JuxFunc::applyPatch);
    closePkg4UpdateFn closePkg4Update = Slot<closePkg4UpdateFn>(JuxFunc::closePkg4Update);

    // The whole entry into `out` (empty on failure); the size getFileContent returned.
    std::int32_t Content(JuxHandle handle, std::int32_t entry, std::string& out) const {
        // Starts null so that the release below can tell whether the call handed over a buffer.
        std::uint8_t* buffer = nullptr;
        const std::int32_t size = getFileContent(handle, entry, &buffer);
        out.clear();
        // A size of 0 counts as success and leaves `out` empty, so a caller tells an empty entry
        // from a failure by the returned size, not by `out`.
        if (size >= 0) out.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
        // The library allocated the buffer, so it goes back through destroyBuffer, and only after
        // the bytes have been copied.
        if (buffer) destroyBuffer(buffer);
        return size;
    }
    // The names listFile gives, split at NUL; none for a negative count.
    std::vector<std::string> List(JuxHandle handle, const char* directory, std::int32_t* count = nullptr) const {
        std::uint8_t* buffer = nullptr;
        const std::int32_t n = listFile(handle, directory, &buffer);
        // The raw result is passed on, negative values included, because a failure and an empty
        // listing both give an empty vector.
        if (count) *count = n;
        std::vector<std::string> names;
        if (n > 0) {
            std::string_view all(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
            std::size_t start = 0;
            // NUL separates the names and does not end the last one: the three bytes "a\0b" give
            // "a" and "b". With a further NUL at the end, the last pass would add an empty name.
            for (;;) {
                const std::size_t end = all.find('\0', start);
                names.emplace_back(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
                if (end == std::string_view::npos) break;
                start = end + 1;
            }
        }
        if (buffer) destroyBuffer(buffer);
        return names;
    }
};

// The lookups run once, on the first call, and the one table is shared by all the test files that
// include this header.
inline const Jux& Lib() {
    static const Jux jux;
    return jux;
}

// Kind and storage have defaults, so a test can write just {name, content} for a stored entry of
// kind 0.
struct EntrySpec {
    std::string name;
    std::string content;
    std::uint8_t kind = 0;
    jux::Jux3Storage storage = jux::Jux3Storage::Stored;
};

// Entries are added in the order of the list, and the returned string is the whole package as
// bytes.
inline std::string Build(const std::vector<EntrySpec>& entries) {
    jux::Jux3Writer writer;
    for (const EntrySpec& e : entries) writer.Add(e.name, e.kind, e.storage, e.content);
    return writer.Build();
}

// The parent directories are made first because ofstream does not create them. Binary mode keeps
// the bytes from being translated, and an existing file is replaced.
inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Text of `size` bytes that deflates well but differs per seed.
inline std::string Pattern(std::size_t size, unsigned seed) {
    std::string text;
    text.reserve(size);
    // The unsigned arithmetic wraps at 32 bits, so the same size and seed give the same text on
    // every run.
    std::uint32_t state = seed * 2654435761u + 1;
    while (text.size() < size) {
        state = state * 1664525u + 1013904223u;
        text += "entry-" + std::to_string(seed) + "-" + std::to_string(state % 1000) + ";";
    }
    // The loop appends whole pieces and may overshoot. With seed 1 a piece has 10 to 12
    // characters, so a size of 15 takes two pieces and is cut back here.
    text.resize(size);
    return text;
}

// Byte surgery: the fields of a built package, and the checksums put right again after a
// change, so that a test reaches the check it aims at.
struct Layout {
    // There is no bounds check: `at` + 4 must lie within the package.
    static std::uint32_t U32(const std::string& p, std::size_t at) {
        return jux::Jux3Format::GetU32(reinterpret_cast<const std::uint8_t*>(p.data()) + at);
    }
    static void SetU32(std::string& p, std::size_t at, std::uint32_t value) {
        // Writes the low byte first, so 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) p[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
    // The header words used here are the record count at byte 8, the table offset at 12, the table
    // size at 16, the table checksum at 20 and the header checksum at 28.
    static std::size_t TableOffset(const std::string& p) { return U32(p, 12); }
    static std::size_t TableSize(const std::string& p) { return U32(p, 16); }
    // Records are 24 bytes each and the names follow the last one. With a table at 32 and two
    // records, record 1 starts at 56 and the name area at 80. `index` is not checked against the
    // count.
    static std::size_t Record(const std::string& p, std::size_t index) { return TableOffset(p) + 24 * index; }
    static std::size_t NameArea(const std::string& p) { return TableOffset(p) + 24 * U32(p, 8); }
    // The table checksum lies within the bytes the header checksum covers, so the header has to be
    // done second. Offset and size are read from the header and must still describe a range inside
    // the package.
    static void FixTableCrc(std::string& p) {
        SetU32(p, 20, jux::Jux3Format::Crc32(p.data() + TableOffset(p), TableSize(p)));
        FixHeaderCrc(p);
    }
    // Covers bytes 0 to 27, which stops short of the checksum itself. It is enough on its own
    // after a change to the header alone.
    static void FixHeaderCrc(std::string& p) { SetU32(p, 28, jux::Jux3Format::Crc32(p.data(), 28)); }
};

}  // namespace juxtest
