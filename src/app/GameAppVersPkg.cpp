// The version package read: both copies opened through the package library, their entries
// listed into one map (the first copy's entry wins), the three kinds of entry read, and
// everything closed and released again.
#include <cstdint>
#include <map>
#include <system_error>
#include <vector>

#include "app/GameAppVers.h"
#include "app/GameUpdater.h"
#include "foundation/UTF8.h"
#include "foundation/kv_gameware.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/Jux3Format.h"
#include "platform/JuxCore.h"

namespace {

// The package functions this step calls, taken from the library's one entry.
struct PkgCalls {
    // The pointers are null until BindAll fills them, and the functions below call through them
    // with no null check, so a PkgCalls may only be used after BindAll has returned true.
    initPkgSystemFn initPkgSystem = nullptr;
    openPkgFn openPkg = nullptr;
    openPkgInAssetsFn openPkgInAssets = nullptr;
    closePkgFn closePkg = nullptr;
    getAllFileInfoFn getAllFileInfo = nullptr;
    getFileContentFn getFileContent = nullptr;
    destroyBufferFn destroyBuffer = nullptr;
    releaseAllPkgFn releaseAllPkg = nullptr;

    // The slot picks the function and the field gives the cast its signature. The compiler cannot
    // check that the two belong together, so a wrong pair would compile and call with the wrong
    // arguments.
    template <class Fn>
    static bool Bind(JuxFunc slot, Fn& field) {
        field = reinterpret_cast<Fn>(getPkgFunction(static_cast<int>(slot)));
        return field != nullptr;
    }
    // The chain stops at the first function the library does not give, so after a false result the
    // later fields are still null.
    bool BindAll() {
        return Bind(JuxFunc::initPkgSystem, initPkgSystem) && Bind(JuxFunc::openPkg, openPkg) &&
               Bind(JuxFunc::openPkgInAssets, openPkgInAssets) && Bind(JuxFunc::closePkg, closePkg) &&
               Bind(JuxFunc::getAllFileInfo, getAllFileInfo) && Bind(JuxFunc::getFileContent, getFileContent) &&
               Bind(JuxFunc::destroyBuffer, destroyBuffer) && Bind(JuxFunc::releaseAllPkg, releaseAllPkg);
    }
};

// The origin travels with the handle so that a script read from it can be passed on with its
// source. Nothing closes the handle on destruction; LoadConfigPkg does that at its end.
struct OpenPackage {
    JuxHandle handle = 0;
    GameUpdater::ScriptOrigin origin = GameUpdater::ScriptOrigin::None;
};

// package is a position in LoadConfigPkg's vector, not a handle, so that vector must keep its
// order while the map is in use. index is the library's number for the entry inside that package.
struct EntryRef {
    std::size_t package = 0;
    std::int32_t index = 0;
};

// Entry names folded to one case.
using EntryMap = std::map<std::string, EntryRef, std::less<>>;

// Needs four readable bytes at p; the bits are kept, so 0xFFFFFFFF reads as -1.
std::int32_t GetInt32(const std::uint8_t* p) { return static_cast<std::int32_t>(jux::Jux3Format::GetU32(p)); }

// Adds the package's entries that the map does not hold yet.
void ListEntries(const PkgCalls& pkg, EntryMap& entries, const OpenPackage& package, std::size_t position) {
    std::uint8_t* list = pkg.getAllFileInfo(package.handle);
    if (!list) return;
    // The list is the library's own, made from a package it checked on open.
    const std::int32_t count = GetInt32(list);
    // The count fills the first four bytes, the records follow. A record is a four-byte index, one
    // byte passed over here, one byte of name length, then the name: a 13-byte name makes a record
    // of 19 bytes.
    const std::uint8_t* p = list + 4;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t index = GetInt32(p);
        const std::uint8_t length = p[5];
        // Copied by its length byte, with no terminator expected, and before the list is given
        // back below.
        std::string name(reinterpret_cast<const char*>(p + 6), length);
        p += 6 + length;
        // try_emplace leaves a key that exists alone, so the order of the calls decides between
        // the copies, name by name: an entry only the second copy has is still found there.
        entries.try_emplace(jux::Jux3Format::FoldCase(name), EntryRef{position, index});
    }
    pkg.destroyBuffer(list);
}

// No text means the entry was not found or not read; an empty text means it is there and holds
// nothing.
struct Read {
    std::optional<std::string> text;
    GameUpdater::ScriptOrigin origin = GameUpdater::ScriptOrigin::None;
};

// One whole entry as UTF-8 text; none when it is missing or unreadable.
Read LoadText(const PkgCalls& pkg, std::string_view name, const EntryMap& entries,
              const std::vector<OpenPackage>& packages) {
    // The keys were folded when listed, so the wanted name needs the same fold to match.
    const auto found = entries.find(jux::Jux3Format::FoldCase(name));
    if (found == entries.end()) return {};
    const OpenPackage& package = packages[found->second.package];
    std::uint8_t* buffer = nullptr;
    const std::int32_t size = pkg.getFileContent(package.handle, found->second.index, &buffer);
    // A negative size is a failure. Zero goes on and gives an empty text, for which a null buffer
    // is enough.
    if (size < 0) return {};
    Read read;
    // The text must be made before destroyBuffer, because the view points into the library's
    // buffer.
    read.text = Plumo::UTF8::ToValidUtf8(
        std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size)));
    read.origin = package.origin;
    if (buffer) pkg.destroyBuffer(buffer);
    return read;
}

}  // namespace

// Only the config text is returned; the script leaves through GameUpdater::SetScript and the texts
// through mVersTexts. If neither copy opens, the map stays empty and each read gives none, without
// an exception.
std::optional<std::string> GameAppVers::LoadConfigPkg() {
    PkgCalls pkg;
    if (!pkg.BindAll()) {
        FWDebugUtil::LogError("[GameAppVers] the package library is incomplete");
        return std::nullopt;
    }
    // Declared outside the try block so that the closing and the return after it still reach them
    // when a read throws.
    std::optional<std::string> result;
    std::vector<OpenPackage> packages;
    try {
        EntryMap entries;
        pkg.initPkgSystem(kv_gameware::dataPath.c_str());
        const std::string name(kPackageName);
        if (const std::optional<Roots> roots = GetRoots()) {
            const std::string updateCopy = roots->updateDir + name;
            std::error_code ec;
            // With the error_code form a file that cannot be examined counts as absent instead of
            // throwing, so the application's copy is still tried.
            if (std::filesystem::is_regular_file(updateCopy, ec)) {
                std::int32_t base = 0;
                if (JuxHandle handle = pkg.openPkg(updateCopy.c_str(), &base))
                    packages.push_back({handle, GameUpdater::ScriptOrigin::UpdateDirectory});
            }
        }
        std::int32_t base = 0;
        if (JuxHandle handle = pkg.openPkgInAssets(name.c_str(), &base))
            packages.push_back({handle, GameUpdater::ScriptOrigin::AppPackage});
        for (std::size_t i = 0; i < packages.size(); ++i) ListEntries(pkg, entries, packages[i], i);

        Read script = LoadText(pkg, kEntryScript, entries, packages);
        // An empty script is passed over, which leaves a script set earlier in place.
        if (script.text && !script.text->empty()) GameUpdater::SetScript(std::move(*script.text), script.origin);
        result = LoadText(pkg, kEntryConfig, entries, packages).text;
        const std::optional<std::string> english = LoadText(pkg, "update/l10n/en_us/text/update", entries, packages).text;
        std::optional<std::string> local;
        // For en_us the english text already is the local one, so local stays none.
        if (mVersl10nName != "en_us")
            local = LoadText(pkg, "update/l10n/" + mVersl10nName + "/text/update", entries, packages).text;
        mVersTexts = Plumo::TextArray::LoadTextArray(english, local);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GameAppVers] reading the version package failed");
        // Drops a config text read before the exception, so the caller never gets one from a read
        // that broke off.
        result.reset();
    }
    // Reached after success and after a caught exception alike; each handle is closed before the
    // library lets everything go.
    for (const OpenPackage& package : packages) pkg.closePkg(package.handle);
    pkg.releaseAllPkg();
    return result;
}
