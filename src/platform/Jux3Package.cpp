/*
 * Opens a package inside a file, either at byte 0 or where a trailing locator points, and serves
 * its entries by positional reads. Open settles where the package starts and how many bytes it may
 * use, then OpenAt loads the header and table through the Jux3Format checks and hands out the
 * object only if both pass. Later calls look an entry up in that table and go through Read, which
 * adds the package base to every offset, or through Inflate for deflated content. Only reads of a
 * whole entry compare its CRC; partial ranges and stored bytes come back without that check.
 */
#include "platform/Jux3Package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace jux {

namespace {

// Upper limit of the input buffer in Inflate, so a large deflated entry is fed in pieces and not
// loaded at once.
constexpr std::size_t kChunk = 64 * 1024;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Closes a descriptor unless handed on.
struct FdGuard {
    int fd;
    ~FdGuard() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// The object is the sole owner of mFd, since copying is deleted. A failed open leaves it at -1, so
// nothing is closed.
Jux3Package::~Jux3Package() {
    if (mFd >= 0) ::close(mFd);
}

// This descriptor serves only to find the package. OpenAt opens its own, and the guard closes this
// one on every return.
std::shared_ptr<Jux3Package> Jux3Package::Open(const std::filesystem::path& path, std::string& why) {
    FdGuard guard{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (guard.fd < 0) {
        why = "cannot open: " + ErrnoText(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(guard.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return nullptr;
    }
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    std::uint8_t start[4] = {};
    // The magic at byte 0 wins, so the locator is looked for only when the file does not begin as
    // a package.
    if (fileSize >= sizeof start && ::pread(guard.fd, start, sizeof start, 0) == sizeof start &&
        std::memcmp(start, Jux3Format::kMagic, sizeof start) == 0) {
        return OpenAt(path, 0, fileSize, why);
    }
    // At least 48 bytes are needed, 16 for the locator and 32 for a header, which also keeps the
    // subtraction below from wrapping.
    if (fileSize >= Jux3Format::kLocatorSize + Jux3Format::kHeaderSize) {
        std::uint8_t locator[Jux3Format::kLocatorSize];
        std::uint32_t base = 0;
        const auto at = static_cast<off_t>(fileSize - Jux3Format::kLocatorSize);
        if (::pread(guard.fd, locator, sizeof locator, at) == static_cast<ssize_t>(sizeof locator) &&
            Jux3Format::DecodeLocator(locator, base)) {
            // The locator is not part of the package. In a file of 1000 bytes with base 200, end
            // is 984 and the package may use 784 bytes.
            const std::uint64_t end = fileSize - Jux3Format::kLocatorSize;
            if (base >= end) {
                why = "locator points past the end of the file";
                return nullptr;
            }
            return OpenAt(path, base, end - base, why);
        }
    }
    why = fileSize < Jux3Format::kHeaderSize ? "shorter than a header" : "not a .jux3 package (bad magic)";
    return nullptr;
}

std::shared_ptr<Jux3Package> Jux3Package::OpenAt(const std::filesystem::path& path, std::uint64_t base,
                                                 std::uint64_t limit, std::string& why) {
    // Must come before the cast to 32 bits below, which would silently cut a larger base.
    if (base > Jux3Format::kMaxPackageSize) {
        why = "base offset beyond 2 GiB";
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used. From here on the destructor
    // closes the descriptor on each early return.
    std::shared_ptr<Jux3Package> package(new Jux3Package());
    package->mPath = path;
    package->mBase = static_cast<std::uint32_t>(base);
    package->mFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (package->mFd < 0) {
        why = "cannot open: " + ErrnoText(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(package->mFd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return nullptr;
    }
    package->mFileSize = static_cast<std::uint64_t>(info.st_size);
    // Checked before the subtraction below, which is unsigned and would wrap to a huge limit.
    if (base > package->mFileSize) {
        why = "base offset past the end of the file";
        return nullptr;
    }
    // The caller's limit can only shrink: for a file of 1000 bytes, base 200 and limit 5000 give
    // 800.
    limit = std::min(limit, package->mFileSize - base);

    std::uint8_t header[Jux3Format::kHeaderSize] = {};
    if (limit < sizeof header) {
        why = "shorter than a header";
        return nullptr;
    }
    // Read depends on mFd and mBase, so both are set before this call.
    if (!package->Read(0, header, sizeof header, why)) return nullptr;
    if (!Jux3Format::ParseHeader(header, limit, package->mHeader, why)) return nullptr;
    // The header check bounds the table by the bytes that really are in the file.
    std::vector<std::uint8_t> table(package->mHeader.tableSize);
    if (!package->Read(package->mHeader.tableOffset, table.data(), table.size(), why)) return nullptr;
    if (!Jux3Format::ParseTable(package->mHeader, table.data(), package->mTable, why)) return nullptr;
    return package;
}

// Covers the header and table only; entry contents are neither inflated nor compared with their
// CRC. The table offset is used only after ParseHeader has accepted it.
bool Jux3Package::Validate(std::string_view bytes, Jux3Table& table, std::string& why) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    Jux3Header header;
    if (!Jux3Format::ParseHeader(p, bytes.size(), header, why)) return false;
    return Jux3Format::ParseTable(header, p + header.tableOffset, table, why);
}

// Fills `out` completely or fails, in which case part of it may already be overwritten. pread
// takes its own position and leaves the descriptor's alone, so concurrent readers do not disturb
// each other.
bool Jux3Package::Read(std::uint64_t offset, void* out, std::size_t size, std::string& why) const {
    auto* p = static_cast<std::uint8_t*>(out);
    std::uint64_t at = std::uint64_t(mBase) + offset;
    while (size > 0) {
        const ssize_t n = ::pread(mFd, p, size, static_cast<off_t>(at));
        if (n < 0) {
            // A signal interrupted the call before any byte was read, so the same range is tried
            // again.
            if (errno == EINTR) continue;
            why = "read failed: " + ErrnoText(errno);
            return false;
        }
        // Without this exit a file that shrank after opening would keep the loop running forever.
        if (n == 0) {
            why = "unexpected end of file (was the package truncated?)";
            return false;
        }
        p += n;
        at += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// `out` must have room for the entry's full content size. The checksum is compared after the bytes
// are in place, so on false the buffer may hold bad data.
bool Jux3Package::ReadWhole(std::size_t index, std::uint8_t* out, std::string& why) const {
    if (index >= Count()) {
        why = "no entry " + std::to_string(index);
        return false;
    }
    const Jux3Entry& e = Entry(index);
    if (e.storage == Jux3Storage::Deflated) return Inflate(e, 0, out, e.size, true, why);
    if (!Read(e.offset, out, e.size, why)) return false;
    if (Jux3Format::Crc32(out, e.size) != e.crc) {
        why = "content checksum mismatch";
        return false;
    }
    return true;
}

std::int64_t Jux3Package::ReadRange(std::size_t index, std::uint64_t offset, std::uint8_t* out,
                                    std::uint64_t size, std::string& why) const {
    if (index >= Count()) {
        why = "no entry " + std::to_string(index);
        return -1;
    }
    const Jux3Entry& e = Entry(index);
    // An offset equal to the size is allowed and, for an entry with content, yields 0 bytes.
    if (offset > e.size) {
        why = "offset " + std::to_string(offset) + " past the entry's " + std::to_string(e.size) + " bytes";
        return -1;
    }
    // With 100 bytes of content, offset 90 and size 50 give a count of 10.
    const std::uint64_t count = std::min<std::uint64_t>(size, e.size - offset);
    // An empty entry lands here too, as 0 equals its size, so its checksum is still compared.
    if (count == e.size) return ReadWhole(index, out, why) ? static_cast<std::int64_t>(count) : -1;
    if (count == 0) return 0;
    if (e.storage == Jux3Storage::Deflated) {
        if (!Inflate(e, offset, out, count, false, why)) return -1;
    } else if (!Read(e.offset + offset, out, static_cast<std::size_t>(count), why)) {
        return -1;
    }
    return static_cast<std::int64_t>(count);
}

// Neither inflates nor checks the CRC; a caller that needs certainty calls ReadWhole first.
bool Jux3Package::ReadStoredBytes(std::size_t index, std::string& out, std::string& why) const {
    if (index >= Count()) {
        why = "no entry " + std::to_string(index);
        return false;
    }
    const Jux3Entry& e = Entry(index);
    out.resize(e.storedSize);
    return Read(e.offset, out.data(), out.size(), why);
}

// Inflates from the entry's start, dropping the first `skip` bytes of content and putting the
// next `want` into `out`. With `whole` the stream must then end exactly, use up every stored
// byte and match the CRC.
bool Jux3Package::Inflate(const Jux3Entry& e, std::uint64_t skip, std::uint8_t* out, std::uint64_t want,
                          bool whole, std::string& why) const {
    z_stream stream{};
    // Negative window bits select raw deflate, with no zlib header or trailer; 15 allows the
    // largest window, 32 KiB.
    if (inflateInit2(&stream, -15) != Z_OK) {
        why = "inflateInit2 failed";
        return false;
    }
    // Frees zlib's state on every return below. It is declared after the init succeeded, so
    // inflateEnd never sees an uninitialised stream.
    struct End {
        z_stream* s;
        ~End() { inflateEnd(s); }
    } end{&stream};

    std::vector<std::uint8_t> input(std::min<std::size_t>(kChunk, e.storedSize));
    std::uint8_t discard[4096];
    std::uint64_t consumed = 0;  // stored bytes read from the file
    std::uint64_t produced = 0;  // content bytes inflated
    // For skip 10000 and want 100, stop is 10100: the loop discards 4096, 4096 and 1808 bytes,
    // then writes 100 into `out`.
    const std::uint64_t stop = skip + want;
    for (;;) {
        // Refills only once zlib has used up the buffer, because the read overwrites it from the
        // start.
        if (stream.avail_in == 0 && consumed < e.storedSize) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(input.size(), e.storedSize - consumed));
            if (!Read(e.offset + consumed, input.data(), n, why)) return false;
            consumed += n;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(n);
        }
        std::uint8_t* target;
        std::uint64_t room;
        if (produced < skip) {
            target = discard;
            // Room ends exactly at `skip`, so no output call straddles discarded and wanted bytes.
            room = std::min<std::uint64_t>(sizeof discard, skip - produced);
        } else if (produced < stop) {
            target = out + (produced - skip);
            // The cap keeps the value within zlib's 32-bit avail_out.
            room = std::min<std::uint64_t>(stop - produced, 1u << 30);
        } else if (!whole) {
            // A partial range stops as soon as it is filled; the rest of the stream stays unread
            // and unchecked.
            return true;
        } else {
            target = discard;  // anything more than the declared size is an error
            // One spare byte gives inflate room to go on to the end marker. If content arrives
            // instead, produced passes stop and the check after the loop fails.
            room = 1;
        }
        stream.next_out = target;
        stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (result == Z_STREAM_END) break;
        if (result != Z_OK) {
            // Output room is never zero here, so Z_BUF_ERROR means that the stored bytes ran out
            // before the stream ended.
            why = result == Z_BUF_ERROR ? "deflated data ends early" : "deflated data is corrupt";
            return false;
        }
    }
    // Catches a stream that ended before the wanted bytes were reached, or one that gave more than
    // the declared size.
    if (produced != stop || (whole && produced != e.size)) {
        why = "deflated data gives " + std::to_string(produced) + " bytes, not " + std::to_string(e.size);
        return false;
    }
    if (whole) {
        // Leftovers can sit in the current buffer or in chunks not yet read from the file, so both
        // are tested.
        if (stream.avail_in != 0 || consumed != e.storedSize) {
            why = "deflated data has bytes after its end";
            return false;
        }
        if (Jux3Format::Crc32(out, e.size) != e.crc) {
            why = "content checksum mismatch";
            return false;
        }
    }
    return true;
}

}  // namespace jux
