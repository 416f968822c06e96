// The package library behind getPkgFunction. Open packages live in a handle table; every
// call takes a counted reference to the package it uses, so a close on one thread never
// frees what another thread is still reading, and a stale handle is only an error.
#include "platform/JuxCore.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/Jux3Package.h"
#include "platform/Jux3Patch.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace jux {
namespace {

// One open handle. The table owns one reference to the package and each call in progress owns
// another, so erasing the slot does not end a read that has begun.
struct Slot {
    std::shared_ptr<const Jux3Package> package;
    bool forUpdate = false;
    std::filesystem::path path;
    // Null unless the handle came from openPkg4Update. It is shared so that applyPatch can hold
    // it, or wait for it, even after a close has erased the slot.
    std::shared_ptr<std::mutex> patchMutex;
};

// What the functions share. The mutex guards the other three fields and is held for lookups and
// changes only; opening, reading and patching packages run without it.
struct State {
    std::mutex mutex;
    std::unordered_map<JuxHandle, Slot> slots;
    JuxHandle next = 1;  // handles are never reused
    std::string appPackage;
};

// Built on first use, which C++ makes thread-safe for a local static.
State& Lib() {
    static State state;
    return state;
}

void Error(std::string_view text) { engine::Log::Error(std::string("[JuxCore] ").append(text)); }
void Warning(std::string_view text) { engine::Log::Warning(std::string("[JuxCore] ").append(text)); }

// A std::string may not be built from a null pointer, and the catch blocks below log arguments
// that can be null.
std::string Str(const char* text) { return text ? std::string(text) : std::string("(null)"); }

// Gives an opened package its slot and number. Handles count up from 1, which leaves 0 free to
// mean failure.
JuxHandle Register(std::shared_ptr<const Jux3Package> package, bool forUpdate = false) {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    const JuxHandle handle = s.next++;
    Slot slot;
    // The path has to be read before the move on the next line, which leaves package null.
    slot.path = package->path();
    slot.package = std::move(package);
    slot.forUpdate = forUpdate;
    if (forUpdate) slot.patchMutex = std::make_shared<std::mutex>();
    s.slots.emplace(handle, std::move(slot));
    return handle;
}

// The package of a handle, held for the length of the caller's work; none (logged) for 0,
// a closed or an unknown handle.
std::shared_ptr<const Jux3Package> Get(JuxHandle handle, const char* operation) {
    State& s = Lib();
    {
        // The reference is copied while the lock is held, so a close that follows at once drops
        // only the table's own reference.
        std::lock_guard lock(s.mutex);
        const auto found = s.slots.find(handle);
        if (found != s.slots.end()) return found->second.package;
    }
    Error(std::string(operation) + ": unknown package handle " + std::to_string(handle));
    return nullptr;
}

// The package and a valid entry index, or none (logged).
std::shared_ptr<const Jux3Package> GetEntry(JuxHandle handle, std::int32_t entry, const char* operation) {
    std::shared_ptr<const Jux3Package> package = Get(handle, operation);
    // In a package of 3 entries, index 2 passes, while 3 and -1 are logged and give null.
    if (package && (entry < 0 || static_cast<std::size_t>(entry) >= package->Count())) {
        Error(std::string(operation) + ": no entry " + std::to_string(entry) + " in " + package->path().string() +
              " (" + std::to_string(package->Count()) + " entries)");
        return nullptr;
    }
    return package;
}

// Looks the entry's name up by index, so it may be called only after GetEntry has accepted that
// index.
void EntryError(const char* operation, const Jux3Package& package, std::int32_t entry, const std::string& why) {
    Error(std::string(operation) + " failed, " + package.path().string() + " entry " + std::to_string(entry) + " \"" +
          std::string(package.Name(static_cast<std::size_t>(entry))) + "\": " + why);
}

// Memory for the caller, who gives it back through destroyBuffer. A size of 0 still asks for one
// byte, because malloc(0) may return null and the callers take null for out of memory.
std::uint8_t* Allocate(std::size_t size) { return static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1)); }

// The directory prefix of a listing: "" for all, else the directory with one "/" after it.
std::string DirectoryPrefix(const char* directory) {
    // "ui", "ui/" and "ui//" all become "ui/", while null, "" and "/" become the empty prefix. The
    // closing slash keeps "ui" from matching an entry such as "uikit/frame".
    std::string prefix = directory ? directory : "";
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    if (!prefix.empty()) prefix.push_back('/');
    return prefix;
}

bool StartsWithIgnoringCase(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && Jux3Format::NamesEqualIgnoringCase(name.substr(0, prefix.size()), prefix);
}

// ---- the functions of the table ---------------------------------------------------------

void initPkgSystem(const char* appPackagePath) {
    // Only remembers the path; openPkgInAssets finds out whether it exists. A null or empty path
    // is logged and stored as empty, which makes later openPkgInAssets calls fail.
    State& s = Lib();
    if (!appPackagePath || !*appPackagePath) Error("initPkgSystem: no application package path");
    std::lock_guard lock(s.mutex);
    s.appPackage = appPackagePath ? appPackagePath : "";
}

JuxHandle openPkg(const char* path, std::int32_t* base) {
    if (base) *base = 0;
    // Callers come in through plain C function pointers, so an exception is turned into a logged
    // failure value instead of leaving the function.
    try {
        if (!path || !*path) {
            Error("openPkg: no path");
            return 0;
        }
        std::string why;
        std::shared_ptr<const Jux3Package> package = Jux3Package::Open(path, why);
        if (!package) {
            Error("openPkg failed, " + std::string(path) + ": " + why);
            return 0;
        }
        // The package's start within its file. Added to an offset from getRawFileInfo, it gives an
        // entry's position in that file.
        if (base) *base = static_cast<std::int32_t>(package->base());
        return Register(std::move(package));
    } catch (const std::exception& e) {
        Error("openPkg failed, " + Str(path) + ": " + e.what());
        return 0;
    }
}

// Inside a container file: the stored entry named `name`, or `name` without its extension
// (the package builder drops extensions from entry names).
JuxHandle OpenInContainer(const std::string& container, const std::string& name, std::int32_t* base) {
    std::string why;
    const std::shared_ptr<const Jux3Package> outer = Jux3Package::Open(container, why);
    if (!outer) {
        Error("openPkgInAssets failed, application package " + container + ": " + why);
        return 0;
    }
    std::string stem = name;
    // Only a dot inside the last path part counts, and not one that begins it: "ui/a.jux3" gives
    // the stem "ui/a", but "v1.2/a" and "ui/.a" stay whole.
    const std::size_t dot = stem.find_last_of("./");
    if (dot != std::string::npos && stem[dot] == '.' && dot > 0 && stem[dot - 1] != '/') stem.resize(dot);
    // Count() stands for not found. The full name is tried on all entries before the stem, so an
    // exact match wins even over a stem match earlier in the table. Case matters here, unlike in
    // listFile.
    std::size_t index = outer->Count();
    for (const std::string& wanted : {name, stem}) {
        for (std::size_t i = 0; i < outer->Count() && index == outer->Count(); ++i)
            if (outer->Name(i) == wanted) index = i;
        if (index != outer->Count()) break;
    }
    if (index == outer->Count()) {
        Error("openPkgInAssets failed, no package \"" + name + "\" in " + container);
        return 0;
    }
    const Jux3Entry& e = outer->Entry(index);
    if (e.storage != Jux3Storage::Stored) {
        Error("openPkgInAssets failed, \"" + name + "\" is deflated in " + container + "; it must be stored");
        return 0;
    }
    // Entry offsets count from the start of their package, so the outer base is added to get a
    // file position. With base 0 and offset 4096 the inner package starts at byte 4096 of the
    // container.
    const std::uint64_t start = std::uint64_t(outer->base()) + e.offset;
    std::shared_ptr<const Jux3Package> inner = Jux3Package::OpenAt(container, start, e.storedSize, why);
    if (!inner) {
        Error("openPkgInAssets failed, \"" + name + "\" in " + container + ": " + why);
        return 0;
    }
    if (base) *base = static_cast<std::int32_t>(inner->base());
    return Register(std::move(inner));
}

JuxHandle openPkgInAssets(const char* name, std::int32_t* base) {
    if (base) *base = 0;
    try {
        // Copied under the lock, so the file work below runs without it and a concurrent
        // initPkgSystem cannot change the string in use.
        std::string app;
        {
            State& s = Lib();
            std::lock_guard lock(s.mutex);
            app = s.appPackage;
        }
        if (app.empty()) {
            Error("openPkgInAssets failed, " + Str(name) + ": no application package (initPkgSystem)");
            return 0;
        }
        if (!name || !*name) {
            Error("openPkgInAssets: no name");
            return 0;
        }
        struct stat info {};
        if (::stat(app.c_str(), &info) != 0) {
            Error("openPkgInAssets failed, " + std::string(name) + ": application package " + app + " not found");
            return 0;
        }
        // The application package is either one file, searched as a container, or a directory that
        // the name is joined to below.
        if (S_ISREG(info.st_mode)) return OpenInContainer(app, name, base);
        if (!S_ISDIR(info.st_mode)) {
            Error("openPkgInAssets failed, application package " + app + " is neither a directory nor a file");
            return 0;
        }
        const std::optional<std::filesystem::path> file = engine::Files::JoinUnderRoot(app, name);
        if (!file) {
            Error("openPkgInAssets failed, \"" + std::string(name) + "\" is not a name inside the application package");
            return 0;
        }
        std::string why;
        std::shared_ptr<const Jux3Package> package = Jux3Package::Open(*file, why);
        if (!package) {
            Error("openPkgInAssets failed, " + file->string() + ": " + why);
            return 0;
        }
        if (base) *base = static_cast<std::int32_t>(package->base());
        return Register(std::move(package));
    } catch (const std::exception& e) {
        Error("openPkgInAssets failed, " + Str(name) + ": " + e.what());
        return 0;
    }
}

void closePkg(JuxHandle handle) {
    // A failed open returns 0, so closing 0 is accepted silently, while another number without a
    // slot gets a warning.
    if (handle == 0) return;
    std::shared_ptr<const Jux3Package> last;  // released outside the lock
    State& s = Lib();
    {
        std::lock_guard lock(s.mutex);
        const auto found = s.slots.find(handle);
        if (found != s.slots.end()) {
            last = std::move(found->second.package);
            s.slots.erase(found);
            return;
        }
    }
    Warning("closePkg: unknown package handle " + std::to_string(handle));
}

// Returns the names below a directory joined by zero bytes, with the joined length as the result.
// "ui/a" and "ui/b" give 4 + 1 + 4 = 9. No match gives 0 and a buffer that still has to go to
// destroyBuffer; failure gives -1.
std::int32_t listFile(JuxHandle handle, const char* directory, std::uint8_t** out) {
    if (!out) {
        Error("listFile: no out buffer");
        return -1;
    }
    *out = nullptr;
    try {
        const auto package = Get(handle, "listFile");
        if (!package) return -1;
        const std::string prefix = DirectoryPrefix(directory);
        std::string names;
        bool first = true;
        for (std::size_t i = 0; i < package->Count(); ++i) {
            const std::string_view name = package->Name(i);
            if (!StartsWithIgnoringCase(name, prefix)) continue;
            if (!first) names.push_back('\0');
            names.append(name);
            first = false;
        }
        std::uint8_t* buffer = Allocate(names.size() + 1);
        if (!buffer) throw std::bad_alloc();
        std::memcpy(buffer, names.data(), names.size());
        buffer[names.size()] = 0;  // not counted: a guard for readers of C text
        *out = buffer;
        return static_cast<std::int32_t>(names.size());
    } catch (const std::exception& e) {
        Error(std::string("listFile failed: ") + e.what());
        return -1;
    }
}

// Lays out a 32-bit count, then for each entry its 32-bit index, kind byte, name length byte and
// name without a terminator, with numbers low byte first. The total length is not returned, so a
// reader walks the buffer by the count and the name lengths.
std::uint8_t* getAllFileInfo(JuxHandle handle) {
    try {
        const auto package = Get(handle, "getAllFileInfo");
        if (!package) return nullptr;
        std::size_t size = 4;
        // Each entry takes 4 + 1 + 1 bytes plus its name: "a" and "ui/b" need 4 + 7 + 10 = 21
        // bytes. The sum has to match the writes below exactly.
        for (std::size_t i = 0; i < package->Count(); ++i) size += 6 + package->Entry(i).nameLength;
        std::uint8_t* buffer = Allocate(size);
        if (!buffer) throw std::bad_alloc();
        std::uint8_t* p = buffer;
        auto put32 = [&p](std::uint32_t value) {
            for (int shift = 0; shift < 32; shift += 8) *p++ = static_cast<std::uint8_t>(value >> shift);
        };
        put32(static_cast<std::uint32_t>(package->Count()));
        for (std::size_t i = 0; i < package->Count(); ++i) {
            const Jux3Entry& e = package->Entry(i);
            put32(static_cast<std::uint32_t>(i));
            *p++ = e.kind;
            *p++ = e.nameLength;
            std::memcpy(p, package->Name(i).data(), e.nameLength);
            p += e.nameLength;
        }
        return buffer;
    } catch (const std::exception& e) {
        Error(std::string("getAllFileInfo failed: ") + e.what());
        return nullptr;
    }
}

std::int32_t getFileContent(JuxHandle handle, std::int32_t entry, std::uint8_t** out) {
    if (!out) {
        Error("getFileContent: no out buffer");
        return -1;
    }
    *out = nullptr;
    try {
        const auto package = GetEntry(handle, entry, "getFileContent");
        if (!package) return -1;
        const Jux3Entry& e = package->Entry(static_cast<std::size_t>(entry));
        // e.size is the content's size, which for a deflated entry may differ from the bytes in
        // the package. *out is set only after the read succeeds, so after a failure it is null and
        // the caller has nothing to free.
        std::uint8_t* buffer = Allocate(e.size);
        if (!buffer) throw std::bad_alloc();
        std::string why;
        if (!package->ReadWhole(static_cast<std::size_t>(entry), buffer, why)) {
            std::free(buffer);
            EntryError("getFileContent", *package, entry, why);
            return -1;
        }
        *out = buffer;
        return static_cast<std::int32_t>(e.size);
    } catch (const std::exception& e) {
        Error(std::string("getFileContent failed: ") + e.what());
        return -1;
    }
}

// The size after inflating, which is the least that getFileIntoBuffer accepts. An empty entry
// gives 0; only -1 means failure.
std::int32_t getFileSize(JuxHandle handle, std::int32_t entry) {
    const auto package = GetEntry(handle, entry, "getFileSize");
    if (!package) return -1;
    return static_cast<std::int32_t>(package->Entry(static_cast<std::size_t>(entry)).size);
}

std::int32_t readBuffer(JuxHandle handle, std::int32_t entry, std::int32_t offset, std::uint8_t* memory,
                        std::int32_t size) {
    try {
        const auto package = GetEntry(handle, entry, "readBuffer");
        if (!package) return -1;
        // Negative numbers have to stop here, because the casts below would make -1 a huge
        // unsigned value. A null memory is accepted when size is 0.
        if (offset < 0 || size < 0 || (size > 0 && !memory)) {
            EntryError("readBuffer", *package, entry,
                       "bad range: offset " + std::to_string(offset) + ", size " + std::to_string(size));
            return -1;
        }
        std::string why;
        const std::int64_t n = package->ReadRange(static_cast<std::size_t>(entry), static_cast<std::uint64_t>(offset),
                                                  memory, static_cast<std::uint64_t>(size), why);
        if (n < 0) EntryError("readBuffer", *package, entry, why);
        return static_cast<std::int32_t>(n);
    } catch (const std::exception& e) {
        Error(std::string("readBuffer failed: ") + e.what());
        return -1;
    }
}

std::int32_t getFileIntoBuffer(JuxHandle handle, std::int32_t entry, std::uint8_t* array, std::int32_t size) {
    try {
        const auto package = GetEntry(handle, entry, "getFileIntoBuffer");
        if (!package) return -1;
        const Jux3Entry& e = package->Entry(static_cast<std::size_t>(entry));
        // The sign is tested first, because -1 as an unsigned number is 4294967295 and would pass
        // the comparison. A larger array is fine, and an empty entry needs none.
        if (size < 0 || static_cast<std::uint32_t>(size) < e.size || (e.size > 0 && !array)) {
            EntryError("getFileIntoBuffer", *package, entry,
                       "array of " + std::to_string(size) + " bytes cannot hold " + std::to_string(e.size));
            return -1;
        }
        std::string why;
        if (!package->ReadWhole(static_cast<std::size_t>(entry), array, why)) {
            EntryError("getFileIntoBuffer", *package, entry, why);
            return -1;
        }
        return static_cast<std::int32_t>(e.size);
    } catch (const std::exception& e) {
        Error(std::string("getFileIntoBuffer failed: ") + e.what());
        return -1;
    }
}

// Gives a stored entry's offset from the package start, for reading its bytes directly from the
// file. A deflated entry gives 0, which is no real offset in a package from Jux3Writer, since the
// header lies there.
std::int32_t getRawFileInfo(JuxHandle handle, std::int32_t entry) {
    const auto package = GetEntry(handle, entry, "getRawFileInfo");
    if (!package) return -1;
    const Jux3Entry& e = package->Entry(static_cast<std::size_t>(entry));
    return e.storage == Jux3Storage::Stored ? static_cast<std::int32_t>(e.offset) : 0;
}

// Pairs with the malloc in Allocate, so buffers from listFile, getAllFileInfo and getFileContent
// end here and must not go to delete. Null is accepted, as free ignores it.
void destroyBuffer(std::uint8_t* buffer) { std::free(buffer); }

// Closes all handles and forgets the application package, so openPkgInAssets fails until
// initPkgSystem is called again. The handle counter goes on, so old numbers stay unknown. The map
// is declared before the lock and is therefore destroyed after it.
void releaseAllPkg() {
    std::unordered_map<JuxHandle, Slot> dropped;  // released outside the lock
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    dropped.swap(s.slots);
    s.appPackage.clear();
}

std::int32_t countOfFileOpened() {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    // Counts handles, not files: one path opened twice counts as 2.
    return static_cast<std::int32_t>(s.slots.size());
}

JuxHandle openPkg4Update(const char* path) {
    try {
        if (!path || !*path) {
            Error("openPkg4Update: no path");
            return 0;
        }
        std::string why;
        std::shared_ptr<const Jux3Package> package = Jux3Package::Open(path, why);
        if (!package) {
            Error("openPkg4Update failed, " + std::string(path) + ": " + why);
            return 0;
        }
        // A nonzero base means the package sits inside a larger file, and a size difference means
        // that other bytes share the file with it.
        if (package->base() != 0 || package->packageSize() != package->fileSize()) {
            Error("openPkg4Update failed, " + std::string(path) +
                  ": only a package that is the whole file can be patched");
            return 0;
        }
        return Register(std::move(package), true);
    } catch (const std::exception& e) {
        Error("openPkg4Update failed, " + Str(path) + ": " + e.what());
        return 0;
    }
}

// The handle's patch mutex lets one patch at a time run on it, while the library lock is held only
// for the lookups and the final exchange, so other calls go on during the patching. The patch
// mutex is never awaited with the library lock held, which keeps the two from deadlocking.
std::int32_t applyPatch(JuxHandle handle, const char* patchPath) {
    try {
        if (!patchPath || !*patchPath) {
            Error("applyPatch: no patch path");
            return 0;
        }
        State& s = Lib();
        std::shared_ptr<std::mutex> patchMutex;
        {
            std::lock_guard lock(s.mutex);
            const auto found = s.slots.find(handle);
            if (found != s.slots.end() && found->second.forUpdate) patchMutex = found->second.patchMutex;
        }
        if (!patchMutex) {
            Error("applyPatch: " + std::to_string(handle) + " is not a handle of openPkg4Update");
            return 0;
        }
        std::lock_guard patching(*patchMutex);
        std::shared_ptr<const Jux3Package> package;
        std::filesystem::path target;
        {
            // Looked up again, since during the wait for the patch mutex the handle may have been
            // closed or an earlier patch may have exchanged its package.
            std::lock_guard lock(s.mutex);
            const auto found = s.slots.find(handle);
            if (found == s.slots.end()) {
                Error("applyPatch: package handle " + std::to_string(handle) + " was closed");
                return 0;
            }
            package = found->second.package;
            target = found->second.path;
        }
        std::string why;
        if (!Jux3Patch::Apply(*package, target, patchPath, why)) {
            Error("applyPatch failed, " + target.string() + " with " + patchPath + ": " + why +
                  "; the package is unchanged");
            return 0;
        }
        std::shared_ptr<const Jux3Package> patched = Jux3Package::Open(target, why);
        if (!patched) {
            // The patch has been written, so this still counts as success; the handle keeps its
            // old package.
            Warning("applyPatch: " + target.string() + " was patched but cannot be reopened: " + why);
            return 1;
        }
        std::lock_guard lock(s.mutex);
        const auto found = s.slots.find(handle);
        // New calls now get the patched package, and calls in progress finish with the old one.
        // The old reference moves into patched, which is declared before the lock and so is
        // released after it.
        if (found != s.slots.end()) found->second.package.swap(patched);
        return 1;
    } catch (const std::exception& e) {
        Error("applyPatch failed, " + Str(patchPath) + ": " + e.what());
        return 0;
    }
}

// Update handles live in the same table, so either close function works for them.
void closePkg4Update(JuxHandle handle) { closePkg(handle); }

// The table keeps every signature in step with the types of JuxCore.h.
static_assert(std::is_same_v<decltype(&initPkgSystem), initPkgSystemFn>);
static_assert(std::is_same_v<decltype(&openPkg), openPkgFn>);
static_assert(std::is_same_v<decltype(&openPkgInAssets), openPkgInAssetsFn>);
static_assert(std::is_same_v<decltype(&closePkg), closePkgFn>);
static_assert(std::is_same_v<decltype(&listFile), listFileFn>);
static_assert(std::is_same_v<decltype(&getAllFileInfo), getAllFileInfoFn>);
static_assert(std::is_same_v<decltype(&getFileContent), getFileContentFn>);
static_assert(std::is_same_v<decltype(&getFileSize), getFileSizeFn>);
static_assert(std::is_same_v<decltype(&readBuffer), readBufferFn>);
static_assert(std::is_same_v<decltype(&getFileIntoBuffer), getFileIntoBufferFn>);
static_assert(std::is_same_v<decltype(&getRawFileInfo), getRawFileInfoFn>);
static_assert(std::is_same_v<decltype(&destroyBuffer), destroyBufferFn>);
static_assert(std::is_same_v<decltype(&releaseAllPkg), releaseAllPkgFn>);
static_assert(std::is_same_v<decltype(&countOfFileOpened), countOfFileOpenedFn>);
static_assert(std::is_same_v<decltype(&openPkg4Update), openPkg4UpdateFn>);
static_assert(std::is_same_v<decltype(&applyPatch), applyPatchFn>);
static_assert(std::is_same_v<decltype(&closePkg4Update), closePkg4UpdateFn>);

// Turns a function pointer into the one type getPkgFunction can return, a cast that POSIX systems
// support. The caller has to cast back to the matching type of JuxCore.h before calling.
template <typename Fn>
void* AsEntry(Fn fn) {
    return reinterpret_cast<void*>(fn);
}

}  // namespace
}  // namespace jux

extern "C" void* getPkgFunction(int index) {
    using namespace jux;
    // JuxFunc has int as its underlying type, so the cast is defined for any index, and numbers
    // without a case, such as 14 to 99, reach the nullptr below.
    switch (static_cast<JuxFunc>(index)) {
        case JuxFunc::initPkgSystem: return AsEntry(&initPkgSystem);
        case JuxFunc::openPkg: return AsEntry(&openPkg);
        case JuxFunc::openPkgInAssets: return AsEntry(&openPkgInAssets);
        case JuxFunc::closePkg: return AsEntry(&closePkg);
        case JuxFunc::listFile: return AsEntry(&listFile);
        case JuxFunc::getAllFileInfo: return AsEntry(&getAllFileInfo);
        case JuxFunc::getFileContent: return AsEntry(&getFileContent);
        case JuxFunc::getFileSize: return AsEntry(&getFileSize);
        case JuxFunc::readBuffer: return AsEntry(&readBuffer);
        case JuxFunc::getFileIntoBuffer: return AsEntry(&getFileIntoBuffer);
        case JuxFunc::getRawFileInfo: return AsEntry(&getRawFileInfo);
        case JuxFunc::destroyBuffer: return AsEntry(&destroyBuffer);
        case JuxFunc::releaseAllPkg: return AsEntry(&releaseAllPkg);
        case JuxFunc::countOfFileOpened: return AsEntry(&countOfFileOpened);
        case JuxFunc::openPkg4Update: return AsEntry(&openPkg4Update);
        case JuxFunc::applyPatch: return AsEntry(&applyPatch);
        case JuxFunc::closePkg4Update: return AsEntry(&closePkg4Update);
    }
    return nullptr;
}
