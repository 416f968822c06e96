// libFuzzer harness of the package library's open-and-list path: any bytes, as a package
// file (and as the application package's container), opened, listed and read through the
// functions the game gets from getPkgFunction. Built only by the "fuzz" preset:
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   tests/fuzz/make-seeds.sh build/fuzz/seeds
//   build/fuzz/jux_open_fuzz -max_total_time=60 build/fuzz/corpus build/fuzz/seeds
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/Jux3Format.h"
#include "platform/JuxCore.h"

namespace {

template <typename Fn>
Fn Slot(JuxFunc func) {
    return reinterpret_cast<Fn>(getPkgFunction(static_cast<int>(func)));
}

int gFd = -1;
std::string gPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetDefaultSinkEnabled(false);  // every refusal is logged; keep the runs quiet
    gFd = ::memfd_create("jux-open-fuzz", 0);
    if (gFd < 0) std::abort();
    gPath = "/proc/self/fd/" + std::to_string(gFd);
    return 0;
}

static void Exercise(const std::uint8_t* data, std::size_t size) {
    static const auto openPkg = Slot<openPkgFn>(JuxFunc::openPkg);
    static const auto initPkgSystem = Slot<initPkgSystemFn>(JuxFunc::initPkgSystem);
    static const auto openPkgInAssets = Slot<openPkgInAssetsFn>(JuxFunc::openPkgInAssets);
    static const auto closePkg = Slot<closePkgFn>(JuxFunc::closePkg);
    static const auto listFile = Slot<listFileFn>(JuxFunc::listFile);
    static const auto getAllFileInfo = Slot<getAllFileInfoFn>(JuxFunc::getAllFileInfo);
    static const auto getFileContent = Slot<getFileContentFn>(JuxFunc::getFileContent);
    static const auto getFileSize = Slot<getFileSizeFn>(JuxFunc::getFileSize);
    static const auto readBuffer = Slot<readBufferFn>(JuxFunc::readBuffer);
    static const auto getRawFileInfo = Slot<getRawFileInfoFn>(JuxFunc::getRawFileInfo);
    static const auto destroyBuffer = Slot<destroyBufferFn>(JuxFunc::destroyBuffer);
    static const auto releaseAllPkg = Slot<releaseAllPkgFn>(JuxFunc::releaseAllPkg);

    if (::ftruncate(gFd, 0) != 0) std::abort();
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::pwrite(gFd, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }

    std::int32_t base = -1;
    const JuxHandle h = openPkg(gPath.c_str(), &base);
    if (h == 0) return;
    if (base < 0) std::abort();

    std::uint8_t* buffer = nullptr;
    const std::int32_t listed = listFile(h, "", &buffer);
    if (listed < 0 || !buffer) std::abort();
    destroyBuffer(buffer);
    if (listFile(h, "a", &buffer) >= 0) destroyBuffer(buffer);

    std::uint8_t* info = getAllFileInfo(h);
    if (!info) std::abort();
    std::int32_t count = 0;
    for (int i = 0; i < 4; ++i) count |= static_cast<std::int32_t>(info[i]) << (8 * i);
    // The file-info list and the listing of everything must agree: every name, NUL-separated.
    std::size_t at = 4, nameBytes = 0;
    std::string firstName;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t length = info[at + 5];
        if (i == 0) firstName.assign(reinterpret_cast<const char*>(info + at + 6), length);
        nameBytes += length;
        at += 6 + length;
    }
    if (nameBytes + static_cast<std::size_t>(count > 0 ? count - 1 : 0) != static_cast<std::size_t>(listed)) std::abort();
    destroyBuffer(info);

    std::uint8_t range[64];
    for (std::int32_t i = 0; i < count && i < 16; ++i) {
        const std::int32_t entrySize = getFileSize(h, i);
        if (entrySize < 0) std::abort();
        getRawFileInfo(h, i);
        std::uint8_t* content = nullptr;
        const std::int32_t got = getFileContent(h, i, &content);
        if (got >= 0 && got != entrySize) std::abort();
        destroyBuffer(content);
        readBuffer(h, i, entrySize / 2, range, sizeof range);
    }
    closePkg(h);

    // The same bytes as a container application package.
    if (!firstName.empty()) {
        initPkgSystem(gPath.c_str());
        const JuxHandle inner = openPkgInAssets(firstName.c_str(), &base);
        if (inner != 0) {
            info = getAllFileInfo(inner);
            destroyBuffer(info);
            closePkg(inner);
        }
    }
    releaseAllPkg();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Exercise(data, size);
    // Checksums stop almost every mutation at the door; the same bytes with the header's and
    // the table's CRC put right reach the checks of every record and name, and the reads.
    if (size >= jux::Jux3Format::kHeaderSize && std::memcmp(data, jux::Jux3Format::kMagic, 4) == 0) {
        std::vector<std::uint8_t> fixed(data, data + size);
        const std::uint64_t tableOffset = jux::Jux3Format::GetU32(fixed.data() + 12);
        const std::uint64_t tableSize = jux::Jux3Format::GetU32(fixed.data() + 16);
        if (tableOffset + tableSize <= size) {
            const std::uint32_t crc = jux::Jux3Format::Crc32(fixed.data() + tableOffset, tableSize);
            for (int i = 0; i < 4; ++i) fixed[20 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        }
        const std::uint32_t headerCrc = jux::Jux3Format::Crc32(fixed.data(), 28);
        for (int i = 0; i < 4; ++i) fixed[28 + i] = static_cast<std::uint8_t>(headerCrc >> (8 * i));
        Exercise(fixed.data(), fixed.size());
    }
    return 0;
}
