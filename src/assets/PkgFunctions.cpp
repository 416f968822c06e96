/*
 * Resolves the package library's functions into a table once and forwards each static call through
 * it. A call asks Functions() for the table, which binds it under a mutex on first use and
 * afterwards reads an atomic pointer without locking. A failed binding is kept as well, marked
 * unbound, so calls return their failure values and no new attempt is made until Reset. Tables are
 * not changed once published, which lets threads share them.
 */
#include "assets/PkgFunctions.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/log/FWDebugUtil.h"

namespace Plumo::PkgTools {

namespace {

// One resolved set of library functions. Some fields are named after the PkgFunctions method
// instead of the slot: openPackage and closePackage hold the slots openPkg4Update and
// closePkg4Update.
struct Table {
    bool bound = false;
    initPkgSystemFn initPkgSystem = nullptr;
    openPkgFn openPkg = nullptr;
    openPkgInAssetsFn openPkgInAssets = nullptr;
    closePkgFn closePkg = nullptr;
    listFileFn listPkgFile = nullptr;
    getAllFileInfoFn getAllFileInfo = nullptr;
    getFileContentFn getFileContent = nullptr;
    getFileSizeFn getFileSize = nullptr;
    readBufferFn readBuffer = nullptr;
    getFileIntoBufferFn getFileIntoBuffer = nullptr;
    getRawFileInfoFn getRawFileInfo = nullptr;
    destroyBufferFn destroyBuffer = nullptr;
    releaseAllPkgFn releaseAllPkg = nullptr;
    countOfFileOpenedFn countOfFileOpened = nullptr;
    openPkg4UpdateFn openPackage = nullptr;
    applyPatchFn applyPatch = nullptr;
    closePkg4UpdateFn closePackage = nullptr;
};

// Null means no binding has been tried since the start or the last Reset; a failed attempt is a
// non-null table with bound false.
std::atomic<const Table*> gTable{nullptr};
// Guards gEntry and gTables and serializes every store to gTable.
std::mutex gBindMutex;
PkgFunctions::EntryFn gEntry = nullptr;
// Every table made stays alive for the run: a thread may still hold one across a Reset.
std::vector<std::unique_ptr<Table>> gTables;

void* RealEntry(int index) { return getPkgFunction(index); }

// Binds one slot; false (logged) when the library has no function there.
template <class Fn>
bool BindSlot(PkgFunctions::EntryFn entry, JuxFunc slot, const char* name, Fn& field) {
    // The enum value of the slot is itself the index passed to the entry.
    void* fn = entry(static_cast<int>(slot));
    if (!fn) {
        FWDebugUtil::LogError("[PkgFunctions] the package library has no function {0} ({1}); package access is off",
                              static_cast<int>(slot), name);
        return false;
    }
    // Fn is deduced from the table field and the cast is unchecked, so the field's type must match
    // the signature of the library function in that slot.
    field = reinterpret_cast<Fn>(fn);
    return true;
}

std::unique_ptr<Table> Bind(PkgFunctions::EntryFn entry) {
    auto t = std::make_unique<Table>();
    try {
        // The && chain stops at the first missing slot, so one failed binding logs one missing
        // function and asks for no later slots. The order of these lines is the order in which the
        // entry is called.
        t->bound = BindSlot(entry, JuxFunc::initPkgSystem, "initPkgSystem", t->initPkgSystem) &&
                   BindSlot(entry, JuxFunc::openPkg, "openPkg", t->openPkg) &&
                   BindSlot(entry, JuxFunc::openPkgInAssets, "openPkgInAssets", t->openPkgInAssets) &&
                   BindSlot(entry, JuxFunc::closePkg, "closePkg", t->closePkg) &&
                   BindSlot(entry, JuxFunc::listFile, "listFile", t->listPkgFile) &&
                   BindSlot(entry, JuxFunc::getAllFileInfo, "getAllFileInfo", t->getAllFileInfo) &&
                   BindSlot(entry, JuxFunc::getFileContent, "getFileContent", t->getFileContent) &&
                   BindSlot(entry, JuxFunc::getFileIntoBuffer, "getFileIntoBuffer", t->getFileIntoBuffer) &&
                   BindSlot(entry, JuxFunc::getFileSize, "getFileSize", t->getFileSize) &&
                   BindSlot(entry, JuxFunc::readBuffer, "readBuffer", t->readBuffer) &&
                   BindSlot(entry, JuxFunc::getRawFileInfo, "getRawFileInfo", t->getRawFileInfo) &&
                   BindSlot(entry, JuxFunc::destroyBuffer, "destroyBuffer", t->destroyBuffer) &&
                   BindSlot(entry, JuxFunc::releaseAllPkg, "releaseAllPkg", t->releaseAllPkg) &&
                   BindSlot(entry, JuxFunc::countOfFileOpened, "countOfFileOpened", t->countOfFileOpened) &&
                   BindSlot(entry, JuxFunc::openPkg4Update, "openPkg4Update", t->openPackage) &&
                   BindSlot(entry, JuxFunc::applyPatch, "applyPatch", t->applyPatch) &&
                   BindSlot(entry, JuxFunc::closePkg4Update, "closePkg4Update", t->closePackage);
    } catch (const std::exception& e) {
        // An exception from the entry counts as a failed binding, so it does not reach whichever
        // package call happened to come first.
        FWDebugUtil::Exception(e, "[PkgFunctions] binding the package library failed");
        t->bound = false;
    }
    if (!t->bound) *t = Table{};  // no half-bound table: every operation fails alike
    return t;
}

// The bound table; nullptr when the binding failed.
const Table* Functions() {
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the filled table.
    const Table* t = gTable.load(std::memory_order_acquire);
    if (!t) {
        std::lock_guard lock(gBindMutex);
        // Checked again under the lock, because another thread may have bound the table while this
        // one waited. Relaxed order is enough here, since stores to gTable happen under the same
        // mutex.
        t = gTable.load(std::memory_order_relaxed);
        if (!t) {
            // Without an entry set by Reset, gEntry is null and the library's own function is
            // used. The table is stored whether or not the binding succeeded, which is what
            // prevents repeated attempts and repeated log lines.
            gTables.push_back(Bind(gEntry ? gEntry : RealEntry));
            t = gTables.back().get();
            gTable.store(t, std::memory_order_release);
        }
    }
    return t->bound ? t : nullptr;
}

}  // namespace

void PkgFunctions::initPkgSystem(const char* appPackagePath) {
    if (const Table* t = Functions()) t->initPkgSystem(appPackagePath);
}

JuxHandle PkgFunctions::openPkg(const char* path, std::int32_t* base) {
    // Cleared before the table is fetched, so a caller reads 0 and not an old value when the
    // binding failed.
    if (base) *base = 0;
    const Table* t = Functions();
    return t ? t->openPkg(path, base) : 0;
}

JuxHandle PkgFunctions::openPkgInAssets(const char* name, std::int32_t* base) {
    if (base) *base = 0;
    const Table* t = Functions();
    return t ? t->openPkgInAssets(name, base) : 0;
}

void PkgFunctions::closePkg(JuxHandle handle) {
    if (const Table* t = Functions()) t->closePkg(handle);
}

std::int32_t PkgFunctions::listPkgFile(JuxHandle handle, const char* directory, std::uint8_t** out) {
    // The out pointer is nulled up front, so on a failed binding the caller gets -1 and has no
    // stale buffer to free.
    if (out) *out = nullptr;
    const Table* t = Functions();
    return t ? t->listPkgFile(handle, directory, out) : -1;
}

std::uint8_t* PkgFunctions::getAllFileInfo(JuxHandle handle) {
    const Table* t = Functions();
    return t ? t->getAllFileInfo(handle) : nullptr;
}

std::int32_t PkgFunctions::getFileContent(JuxHandle handle, std::int32_t entry, std::uint8_t** out) {
    if (out) *out = nullptr;
    const Table* t = Functions();
    return t ? t->getFileContent(handle, entry, out) : -1;
}

std::int32_t PkgFunctions::getFileSize(JuxHandle handle, std::int32_t entry) {
    const Table* t = Functions();
    return t ? t->getFileSize(handle, entry) : -1;
}

std::int32_t PkgFunctions::readBuffer(JuxHandle handle, std::int32_t entry, std::int32_t offset,
                                      std::uint8_t* memory, std::int32_t size) {
    const Table* t = Functions();
    return t ? t->readBuffer(handle, entry, offset, memory, size) : -1;
}

std::int32_t PkgFunctions::getFileIntoBuffer(JuxHandle handle, std::int32_t entry, std::uint8_t* array,
                                             std::int32_t size) {
    const Table* t = Functions();
    return t ? t->getFileIntoBuffer(handle, entry, array, size) : -1;
}

std::int32_t PkgFunctions::getRawFileInfo(JuxHandle handle, std::int32_t entry) {
    const Table* t = Functions();
    // The unbound answer is 0 and not -1 as for the size calls; 0 already means that the entry is
    // not stored plainly.
    return t ? t->getRawFileInfo(handle, entry) : 0;
}

void PkgFunctions::destroyBuffer(std::uint8_t* buffer) {
    // Without a binding this does nothing; the calls that hand out buffers give none in that state
    // either.
    if (const Table* t = Functions()) t->destroyBuffer(buffer);
}

void PkgFunctions::releaseAllPkg() {
    if (const Table* t = Functions()) t->releaseAllPkg();
}

std::int32_t PkgFunctions::countOfFileOpened() {
    const Table* t = Functions();
    return t ? t->countOfFileOpened() : 0;
}

JuxHandle PkgFunctions::openPackage(const char* path) {
    const Table* t = Functions();
    return t ? t->openPackage(path) : 0;
}

bool PkgFunctions::applyPatch(JuxHandle handle, const char* patchPath) {
    const Table* t = Functions();
    // The library answers with a number; any non-zero value counts as success.
    return t ? t->applyPatch(handle, patchPath) != 0 : false;
}

void PkgFunctions::closePackage(JuxHandle handle) {
    if (const Table* t = Functions()) t->closePackage(handle);
}

bool PkgFunctions::IsBound() { return Functions() != nullptr; }

// The lock makes the new entry and the cleared pointer one step for a thread about to bind. The
// old table stays in gTables, so a call that has already fetched it finishes through the old
// functions, while later calls bind anew.
void PkgFunctions::Reset(EntryFn entry) {
    std::lock_guard lock(gBindMutex);
    gEntry = entry;
    gTable.store(nullptr, std::memory_order_release);
}

}  // namespace Plumo::PkgTools
