/*
 * Opens packages through the package library and keeps their entries in one process-wide
 * dictionary, keyed by path without regard to ASCII case. openPkg and openPkgInAssets both end in
 * Enter, which records the package and lets its entries replace earlier ones of the same path. A
 * Jux3File found by openFile shares its Package and reads through that package's handle. After
 * clear, an entry still held by a caller keeps its Package object, but the handle it passes to the
 * library is 0.
 */
#include "assets/Jux3Reader.h"

#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "assets/AssetBundleUri.h"
#include "assets/PkgFunctions.h"
#include "engine/Files.h"
#include "foundation/UTF8.h"

namespace Plumo::PkgTools {

namespace {

// Bytes of multi-byte UTF-8 characters lie outside A to Z and pass unchanged, so folding never
// alters a path's length.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

Jux3Reader::FileDict& PathDict() {
    static Jux3Reader::FileDict dict;
    return dict;
}

std::vector<std::shared_ptr<Jux3Reader::Package>>& Opened() {
    static std::vector<std::shared_ptr<Jux3Reader::Package>> opened;
    return opened;
}

// Reads little-endian one byte at a time, which works at any address; the records in a file-info
// list vary in length, so their numbers need not be aligned. The bytes 4, 1, 0, 0 give 4 + 256 =
// 260. The shifts are done unsigned so that a high top byte does not overflow.
std::int32_t ReadInt32(const std::uint8_t* p) {
    std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

// A missing package and a closed one both give 0.
JuxHandle HandleOf(const std::shared_ptr<Jux3Reader::Package>& pkg) { return pkg ? pkg->rawPtr() : 0; }

}  // namespace

std::size_t PkgPathComparer::operator()(std::string_view path) const {
    // FNV-1a over the folded bytes.
    std::size_t hash = 14695981039346656037ull;
    for (char c : path) {
        // Must fold exactly as the equality below does, or two spellings of one path would land in
        // different buckets and not be found. The unsigned cast keeps bytes above 127 from being
        // sign-extended into the high bits of the hash.
        hash ^= static_cast<unsigned char>(FoldAscii(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool PkgPathComparer::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// --- Package -------------------------------------------------------------------------

Jux3Reader::Package::Package(JuxHandle rawPtr, std::int32_t baseOffset, std::string pkgPath)
    : mRawPtr(rawPtr), mBaseOffset(baseOffset), mPkgPath(std::move(pkgPath)) {}

std::shared_ptr<Jux3Reader::Package> Jux3Reader::Package::open(const std::string& path) {
    std::int32_t base = 0;
    JuxHandle handle = PkgFunctions::openPkg(path.c_str(), &base);
    if (handle == 0) return nullptr;
    // The package has to be owned by a shared pointer, because getAllAccessInfo hands each entry a
    // share of it.
    return std::make_shared<Package>(handle, base, path);
}

std::shared_ptr<Jux3Reader::Package> Jux3Reader::Package::openInAssets(const std::string& name) {
    // As the asset index decides: a directory application package (the content directory
    // here) holds the package as a file of its own, which is then the file of its entries,
    // at the package's base offset in it; a container file holds it at its base.
    const std::string& appPackage = AssetBundleUri::dataPath();
    // The name is checked before the library sees it, and the joined path is also the pkgPath when
    // the application package is a directory.
    std::optional<std::filesystem::path> inside = engine::Files::JoinUnderRoot(appPackage, name);
    if (!inside) {
        FWDebugUtil::LogError("[Jux3Reader] package name outside the application package: {0}", name);
        return nullptr;
    }
    std::int32_t base = 0;
    JuxHandle handle = PkgFunctions::openPkgInAssets(name.c_str(), &base);
    if (handle == 0) return nullptr;
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as not a directory instead of
    // throwing.
    const bool directory = std::filesystem::is_directory(appPackage, ec);
    return std::make_shared<Package>(handle, base, directory ? inside->string() : appPackage);
}

void Jux3Reader::Package::close() {
    if (mRawPtr == 0) return;
    JuxHandle handle = mRawPtr;
    // Cleared before the library call, so a second close returns at once and entries sharing this
    // package pass 0 from here on. Dropping the last pointer to a package does not close it; clear
    // does so for the packages that Enter recorded.
    mRawPtr = 0;
    PkgFunctions::closePkg(handle);
}

std::optional<std::vector<std::string>> Jux3Reader::Package::listFile(const std::string& directory) const {
    std::uint8_t* buffer = nullptr;
    std::int32_t n = PkgFunctions::listPkgFile(mRawPtr, directory.c_str(), &buffer);
    if (n < 1) {
        if (n == 0 && buffer) PkgFunctions::destroyBuffer(buffer);
        return std::nullopt;
    }
    if (!buffer) return std::nullopt;
    // Copied by length, since the names inside are separated by 0 bytes; after this the library's
    // buffer can go back.
    std::string text(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    PkgFunctions::destroyBuffer(buffer);
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        std::size_t nul = text.find('\0', start);
        // The bytes "a", 0, "b" give the names "a" and "b". A 0 at the very end would add an empty
        // last name.
        names.push_back(text.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos) break;
        start = nul + 1;
    }
    return names;
}

std::vector<std::shared_ptr<Jux3Reader::Jux3File>> Jux3Reader::Package::getAllAccessInfo() {
    std::vector<std::shared_ptr<Jux3File>> files;
    // Empty when no shared pointer owns this package, for instance one built on the stack; its
    // entries could not keep it alive then.
    std::shared_ptr<Package> self = weak_from_this().lock();
    if (!self) {
        FWDebugUtil::LogError("[Jux3Reader] a package not held by a shared pointer cannot list its entries: {0}",
                              mPkgPath);
        return files;
    }
    std::uint8_t* list = PkgFunctions::getAllFileInfo(mRawPtr);
    if (!list) return files;
    const std::int32_t count = ReadInt32(list);
    const std::uint8_t* p = list + 4;
    // The length is a single byte, at most 255, so a name fits.
    std::array<std::uint8_t, 256> scratch{};
    for (std::int32_t i = 0; i < count; ++i) {
        // The list is a 4-byte count followed by packed records: a 4-byte index, the kind byte,
        // the length byte, then the name without an ending 0. A name of 5 bytes makes a record of
        // 6 + 5 = 11 bytes.
        const std::int32_t index = ReadInt32(p);
        const std::uint8_t kind = p[4];
        const std::uint8_t length = p[5];
        std::memcpy(scratch.data(), p + 6, length);
        files.push_back(std::make_shared<Jux3File>(UTF8::GetString(scratch.data(), length), self, index, kind));
        p += 6 + length;
    }
    PkgFunctions::destroyBuffer(list);
    return files;
}

// --- Jux3File ------------------------------------------------------------------------

Jux3Reader::Jux3File::Jux3File(std::string path, std::shared_ptr<Package> pkg, std::int32_t blockIdx,
                               std::uint8_t fileType)
    : mPath(std::move(path)), mPkg(std::move(pkg)), mBlockIdx(blockIdx), mFileType(fileType) {}

std::optional<std::vector<std::uint8_t>> Jux3Reader::Jux3File::getFile() const {
    std::uint8_t* buffer = nullptr;
    std::int32_t size = PkgFunctions::getFileContent(HandleOf(mPkg), mBlockIdx, &buffer);
    if (size < 0 || (size > 0 && !buffer)) {
        if (buffer) PkgFunctions::destroyBuffer(buffer);
        return std::nullopt;
    }
    // A size of 0 passes the test above even without a buffer and gives an empty array, which is
    // distinct from none.
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    if (buffer) PkgFunctions::destroyBuffer(buffer);
    return bytes;
}

std::int32_t Jux3Reader::Jux3File::getDataPtr(std::uint8_t** buffer) const {
    return PkgFunctions::getFileContent(HandleOf(mPkg), mBlockIdx, buffer);
}

std::int32_t Jux3Reader::Jux3File::getFile(std::span<std::uint8_t> array, std::int32_t size) const {
    // The library gets just a pointer and a size, so the bound of the array has to be enforced
    // here.
    if (size < 0 || static_cast<std::size_t>(size) > array.size()) {
        FWDebugUtil::LogError("[Jux3Reader] read of {0} bytes into an array of {1} refused: {2}", size, array.size(),
                              mPath);
        return -1;
    }
    return PkgFunctions::getFileIntoBuffer(HandleOf(mPkg), mBlockIdx, array.data(), size);
}

std::int32_t Jux3Reader::Jux3File::getSize() const { return PkgFunctions::getFileSize(HandleOf(mPkg), mBlockIdx); }

std::int32_t Jux3Reader::Jux3File::readBuffer(std::int32_t offset, std::uint8_t* memory, std::int32_t size) const {
    return PkgFunctions::readBuffer(HandleOf(mPkg), mBlockIdx, offset, memory, size);
}

std::int32_t Jux3Reader::Jux3File::readBuffer(std::int32_t offset, std::span<std::uint8_t> array) const {
    // Capped because the library takes an int32 size: an array of 2147483648 bytes would otherwise
    // turn into a negative one.
    const std::size_t size = array.size() > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : array.size();
    return readBuffer(offset, array.data(), static_cast<std::int32_t>(size));
}

bool Jux3Reader::Jux3File::getFileInfo(std::int32_t& offset, std::string& file) const {
    file.clear();
    const std::int32_t raw = PkgFunctions::getRawFileInfo(HandleOf(mPkg), mBlockIdx);
    offset = raw;
    if (raw <= 0 || !mPkg) return false;
    // The library's offset counts from the start of the package, so the base is added to get the
    // place in the file: 1000 in a package at 4096 gives 5096. The sum is made in 64 bits, so that
    // 2000000000 + 500000000 is caught by the next test rather than overflowing. In that case
    // offset keeps the raw value.
    const std::int64_t inFile = static_cast<std::int64_t>(raw) + mPkg->baseOffset();
    if (inFile > INT32_MAX) return false;  // beyond what an int32 offset can say
    offset = static_cast<std::int32_t>(inFile);
    file = mPkg->pkgPath();
    return true;
}

// --- Jux3Reader ----------------------------------------------------------------------

void Jux3Reader::initPkgSystem() { PkgFunctions::initPkgSystem(AssetBundleUri::dataPath().c_str()); }

bool Jux3Reader::Enter(const std::shared_ptr<Package>& package) {
    if (!package) return false;
    // Recorded before its entries are listed, so clear closes the package even when listing throws
    // or finds nothing.
    Opened().push_back(package);
    for (auto& file : package->getAllAccessInfo()) {
        FileDict& dict = PathDict();
        auto it = dict.find(file->path());
        if (it != dict.end()) {
            // Only the value is replaced; the key keeps its first spelling. If "Assets/A" is
            // entered and then "assets/a", getAllFiles reports "Assets/A" while the entry's own
            // path is "assets/a".
            it->second = std::move(file);
        } else {
            std::string path = file->path();
            dict.emplace(std::move(path), std::move(file));
        }
    }
    return true;
}

bool Jux3Reader::openPkg(const std::string& name) {
    // Exceptions end here as a log entry and false, so callers have just the result to test.
    try {
        const std::string updateDir = AssetBundleUri::m_dir_update();
        if (updateDir.empty()) {
            FWDebugUtil::LogError("[Jux3Reader] no update directory to open {0} from", name);
            return false;
        }
        std::optional<std::filesystem::path> path = engine::Files::JoinUnderRoot(updateDir, name);
        if (!path) {
            FWDebugUtil::LogError("[Jux3Reader] package name outside the update directory: {0}", name);
            return false;
        }
        // A package that does not open comes back as null, which Enter turns into false.
        return Enter(Package::open(path->string()));
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[Jux3Reader] openPkg failed");
        return false;
    }
}

bool Jux3Reader::openPkgInAssets(const std::string& name) {
    try {
        return Enter(Package::openInAssets(name));
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[Jux3Reader] openPkgInAssets failed");
        return false;
    }
}

std::vector<std::string> Jux3Reader::getAllFiles() {
    std::vector<std::string> paths;
    paths.reserve(PathDict().size());
    // The order is that of the hash table, neither sorted nor the order of opening.
    for (const auto& [path, file] : PathDict()) paths.push_back(path);
    return paths;
}

std::shared_ptr<Jux3Reader::Jux3File> Jux3Reader::openFile(std::string_view path) {
    FileDict& dict = PathDict();
    // The comparer is transparent, so the lookup works on the view without building a string.
    auto it = dict.find(path);
    return it == dict.end() ? nullptr : it->second;
}

void Jux3Reader::clear() {
    PathDict().clear();
    // Closing each package, rather than merely dropping it, sets its handle to 0 for entries that
    // callers still hold. It comes before releaseAllPkg so that no handle is closed after the
    // library has released its packages.
    for (auto& package : Opened()) package->close();
    Opened().clear();
    PkgFunctions::releaseAllPkg();
}

void Jux3Reader::destroyBuffer(std::uint8_t* buffer) { PkgFunctions::destroyBuffer(buffer); }

// This and allPkgOpened return the live containers, not copies. Opening a package or calling clear
// while iterating over them can invalidate the iterators.
const Jux3Reader::FileDict& Jux3Reader::mPath2FileDict() { return PathDict(); }

const std::vector<std::shared_ptr<Jux3Reader::Package>>& Jux3Reader::allPkgOpened() { return Opened(); }

}  // namespace Plumo::PkgTools
