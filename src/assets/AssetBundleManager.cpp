/*
 * Builds a case-insensitive table from asset names to records, and answers look-ups, cache marks
 * and releases from it. Init runs a build context that fills the table from bundles first and
 * packages second; a key already present is kept, so that order decides precedence. Records point
 * to their bundle or package by position in shared tables, which therefore keep their order while
 * the index lives. Loading goes through hooks held in the same shared state. Free stops the
 * readers first, then releases records, packages and bundles in that order.
 */
#include "assets/AssetBundleManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "assets/AssetBundleUri.h"
#include "assets/Jux3AssetInfo.h"
#include "assets/PkgFunctions.h"
#include "engine/Application.h"
#include "engine/Asset.h"
#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Files.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "foundation/UTF8.h"
#include "platform/Jux3BundleArchive.h"
#include "platform/Jux3Format.h"

namespace Plumo {

namespace {

using Manager = AssetBundleManager;
using Info = Manager::Jux3AssetInfo;

struct State {
    std::unique_ptr<Manager::AssetInfoDictionary> dictionary;
    // Present when the build found at least one name.
    std::unique_ptr<std::vector<std::shared_ptr<Info>>> sorted;
    // A bundle record stores its position in this vector, so entries are appended or cleared
    // together and not removed one by one. The same holds for the packages below.
    std::vector<std::shared_ptr<Manager::AssetBundleInfo>> bundles;
    std::vector<std::shared_ptr<Manager::PackageInfo>> packages;
    // Set when a build starts, so it tells that one was attempted, not that it succeeded.
    bool initialised = false;

    std::function<void()> beforeFree;
    std::function<AssetObject(std::string_view)> loadAuto;
    std::function<bool(std::string_view)> loadAsync;
    std::function<bool(const Info&)> activeRequest;

    // CacheConcat: prefix -> file -> prefix + file.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> concat;
};

// Constructed on first use, so hooks can be installed even during static initialisation.
State& S() {
    static State state;
    return state;
}

// Folds ASCII letters only and ignores the locale, leaving the bytes of multi-byte UTF-8
// characters as they are. Folding to upper case also fixes the order: "_" (95) sorts after "A" to
// "Z" (65 to 90), so "aab" comes before "a_b".
char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Ordinal comparison ignoring ASCII case (letters compared as upper case).
int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, because bytes from 0x80 up would be negative where char is signed
        // and would sort before ASCII.
        const auto x = static_cast<unsigned char>(FoldUpper(a[i]));
        const auto y = static_cast<unsigned char>(FoldUpper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With an equal common part the shorter text sorts first, so "ui" comes before "ui/a".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && CompareIgnoringCase(text.substr(0, prefix.size()), prefix) == 0;
}

// The result is a view into the argument's storage, so the caller must keep that text alive while
// using it.
std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::int32_t ReadInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(jux::Jux3Format::GetU32(p));
}

// The lines of a built-in text resource, split at "\n" with empty pieces; none when the
// resource is missing.
std::vector<std::string> LoadConfigLines(std::string_view name) {
    std::vector<std::string> lines;
    const engine::TextAsset* asset = engine::Resources::Load<engine::TextAsset>(name);
    if (!asset) return lines;
    std::string_view text = asset->text();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // The text after the last line break is added too, even when empty: "a\nb\n" gives "a",
        // "b" and "". Callers skip the empty pieces.
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// The files of one directory matching the pattern, as full paths; none without a directory.
std::vector<std::string> ListUpdateFiles(const std::string& updateDir, std::string_view pattern) {
    std::vector<std::string> files;
    if (updateDir.empty()) return files;
    // The name is appended directly, so updateDir must already end with a separator.
    for (const std::string& name : engine::Files::List(updateDir, pattern)) files.push_back(updateDir + name);
    return files;
}

// Lists a directory tree as asset names: the files of a directory come first, then its
// subdirectories, recursively. prefixLength is the number of leading characters to cut from each
// path. A missing directory adds nothing.
void EditorGetFiles(std::vector<std::string>& list, const std::filesystem::path& directory, std::size_t prefixLength) {
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) return;
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> dirs;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        if (entry.is_directory(ec))
            dirs.push_back(entry.path());
        else if (entry.is_regular_file(ec))
            files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting makes the listing repeatable.
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    for (const auto& file : files) {
        std::string path = file.generic_string();
        // Skips ".meta" files. The size test comes first because size() - 5 would wrap around for
        // a shorter path.
        if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".meta") == 0) continue;
        if (path.size() <= prefixLength) continue;
        std::string name = path.substr(prefixLength);
        // Drops the extension so that names take the same form as the index keys: "ui/main.prefab"
        // has 14 characters, 7 of them extension, and becomes "ui/main".
        name.resize(name.size() - static_cast<std::size_t>(Manager::GetFileExtLength(name)));
        std::replace(name.begin(), name.end(), '\\', '/');
        list.push_back(std::move(name));
    }
    for (const auto& dir : dirs) EditorGetFiles(list, dir, prefixLength);
}

}  // namespace

// --- PackageInfo ---------------------------------------------------------------------

void Manager::PackageInfo::Close() {
    if (handle == 0) return;
    // The member is zeroed before the library call, so a later Close or the destructor returns
    // early instead of closing the handle again.
    const JuxHandle h = std::exchange(handle, 0);
    PkgTools::PkgFunctions::closePkg(h);
}

// --- The build -----------------------------------------------------------------------

Manager::Jux3ContextStruct::Jux3ContextStruct() : streamingAssetsPath(AssetBundleUri::dataPath() + "!assets/") {
    sbError.reserve(4000);
    sbLog.reserve(4000);
}

// Builds the dictionary, then a sorted list of its records for directory listings. The old sorted
// list is dropped first, so an exception on the way cannot leave it beside a new dictionary.
void Manager::Jux3ContextStruct::Load() {
    State& s = S();
    auto dictionary = std::make_unique<AssetInfoDictionary>();
    dictionary->reserve(cMaxFileCount);
    s.sorted.reset();
    // Moving the unique_ptr into the state does not move the map it owns, so this reference stays
    // valid for the two loads below.
    AssetInfoDictionary& dict = *dictionary;
    s.dictionary = std::move(dictionary);

    LoadAssetBundles(dict);
    LoadPackages(dict);

    // Leaves the sorted list absent, which makes GetFiles list the files on disk instead.
    if (dict.empty()) return;
    // Reaching the reserved capacity is only reported; the records are all kept.
    if (dict.size() >= static_cast<std::size_t>(cMaxFileCount))
        FWDebugUtil::LogError("cMaxFileCount overflow : {0} < {1}", cMaxFileCount, dict.size());
    auto sorted = std::make_unique<std::vector<std::shared_ptr<Info>>>();
    sorted->reserve(dict.size());
    for (const auto& [key, info] : dict) sorted->push_back(info);
    // Must use the same comparison as the binary search in GetFiles, or that search would miss
    // names.
    std::sort(sorted->begin(), sorted->end(), [](const std::shared_ptr<Info>& a, const std::shared_ptr<Info>& b) {
        return CompareIgnoringCase(a->name, b->name) < 0;
    });
    s.sorted = std::move(sorted);
}

void Manager::Jux3ContextStruct::LoadAssetBundles(AssetInfoDictionary& dict) {
    State& s = S();
    // The engine refuses to open a bundle that is still open, so those of an earlier build are
    // unloaded before any file is opened again. Objects already loaded from them stay.
    for (const auto& info : s.bundles)
        if (engine::AssetBundle* bundle = info->bundle.Get()) bundle->Unload(false);
    s.bundles.clear();

    std::vector<std::shared_ptr<AssetBundleInfo>> listed;
    listed.reserve(50);
    for (const std::string& path : ListUpdateFiles(AssetBundleUri::m_dir_update(), "*.bytes")) {
        std::string name = std::filesystem::path(path).filename().string();
        if (CheckIgnoreBundle(name)) continue;
        auto info = std::make_shared<AssetBundleInfo>();
        info->name = std::move(name);
        info->fileUri = path;
        listed.push_back(std::move(info));
    }
    for (const std::string& raw : LoadConfigLines("ab_idx")) {
        // Trimming also removes the "\r" of a "\r\n" line end, which would otherwise become part
        // of the file name.
        const std::string_view line = Trim(raw);
        if (line.empty() || CheckIgnoreBundle(line)) continue;
        // A file of the update directory replaces the packaged bundle of the same name as a whole,
        // and a repeated line is dropped. Names are compared with exact case.
        const bool known = std::any_of(listed.begin(), listed.end(), [&](const auto& b) { return b->name == line; });
        if (known) continue;
        auto info = std::make_shared<AssetBundleInfo>();
        info->name = std::string(line);
        info->fileUri = streamingAssetsPath + info->name;
        info->inAppPackage = true;
        listed.push_back(std::move(info));
    }

    for (auto& info : listed) {
        // Counts opened bundles, so one that fails to open uses up no place. The limit of 256
        // keeps positions within 0 to 255, the range of the record's one-byte mSourceData.
        if (s.bundles.size() >= cMaxSources) {
            sbError += "\nfail ab : " + info->fileUri + " (the bundle table is full)";
            continue;
        }
        engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(info->fileUri, 0);
        if (!bundle) {
            sbError += "\nfail ab : " + info->fileUri;
            continue;
        }
        info->bundle = bundle;
        info->mAssetNames = bundle->GetAllAssetNames();
        // Taken before the bundle is appended, this is the index that push_back gives it below.
        // Nothing may leave the loop body in between, or the records would point to another
        // bundle.
        const auto position = static_cast<std::uint8_t>(s.bundles.size());
        for (std::size_t i = 0; i < info->mAssetNames.size(); ++i) {
            const std::string& path = info->mAssetNames[i];
            std::string key = path;
            bool inResources = false;
            // For example "assets/data/ui/main.prefab" loses the 12 characters of the prefix and
            // the 7 of ".prefab", giving the key "ui/main". Paths elsewhere keep their folders and
            // extension.
            if (StartsWithIgnoringCase(path, GxASSETS_JUX3PATH)) {
                key = path.substr(GxASSETS_JUX3PATH.size());
                key.resize(key.size() - static_cast<std::size_t>(GetFileExtLength(key)));
                inResources = true;
            }
            // Also meets names within one bundle: "ui/main.png" and "ui/main.prefab" below the
            // prefix share the key "ui/main", and the first listed is kept.
            if (dict.find(key) != dict.end()) continue;
            auto record = std::make_shared<Info>(key, SourceType::AssetBundle);
            record->mSourceData = position;
            // Index into mAssetNames, through which the full path can still be found after the key
            // has lost its prefix and extension.
            record->mFileData = static_cast<std::int32_t>(i);
            if (inResources) record->flag |= Bit(AssetState::InResources);
            dict.emplace(std::move(key), std::move(record));
        }
        sbLog += "\nload ab : " + info->fileUri;
        s.bundles.push_back(info);
    }
}

// Opens the packages first and merges their entries afterwards, so that positions follow the order
// of the opened list.
void Manager::Jux3ContextStruct::LoadPackages(AssetInfoDictionary& dict) {
    State& s = S();
    std::vector<std::shared_ptr<PackageInfo>> listed;
    listed.reserve(30);
    // Comes before the opens because openPkgInAssets is given just a name; the application
    // package's path is passed here.
    PkgTools::PkgFunctions::initPkgSystem(AssetBundleUri::dataPath().c_str());

    for (const std::string& path : ListUpdateFiles(AssetBundleUri::m_dir_update(), "*.jux3")) {
        // Tested before opening, so a package without a place in the table is not opened at all.
        if (listed.size() >= cMaxSources) {
            sbError += "\nfail jux3 : " + path + " (the package table is full)";
            continue;
        }
        if (auto package = OpenPkg(path)) {
            listed.push_back(std::move(package));
            sbLog += "\nload jux3 : " + path;
        } else {
            sbError += "fail jux3 : " + path;
        }
    }
    for (std::string line : LoadConfigLines("jux3_idx")) {
        // Unlike the bundle list, these lines are not trimmed further: spaces count as part of the
        // package name.
        if (!line.empty() && line.back() == '\r') line.pop_back();  // "\r\n" line ends
        if (line.empty()) continue;
        if (listed.size() >= cMaxSources) {
            sbError += "\nfail inner jux3 : " + line + " (the package table is full)";
            continue;
        }
        if (auto package = OpenPkgInAssets(line)) {
            // The log line reads package->fileUri, so it has to be built before the pointer is
            // moved into the list.
            sbLog += "\nload inner jux3 : " + line + "@" + package->fileUri;
            listed.push_back(std::move(package));
        } else {
            sbError += "\nfail inner jux3 : " + line;
        }
    }
    // The list becomes the package table unchanged, so p stays the right position. A package whose
    // entries cannot be read still keeps its place, which leaves later positions unshifted.
    for (std::size_t p = 0; p < listed.size(); ++p) LoadPkg(dict, *listed[p], static_cast<std::int32_t>(p));
    s.packages = std::move(listed);
}

// --- Initialisation and release ------------------------------------------------------

void Manager::Init() {
    State& s = S();
    if (s.initialised) return;
    // Set before the build, so a failed attempt is not repeated by the next Init; Free has to run
    // first.
    s.initialised = true;
    InstallLoaders();
    FWDebugUtil::Log("[AssetBundleManager]init start");
    try {
        bool done = false;
        FWDebugUtil::Log("[AssetBundleUri] m_dir_update = {0}", AssetBundleUri::m_dir_update());
        // Outside play mode no index is built and the failure line is logged. Look-ups then find
        // no dictionary, and GetFiles lists the disk.
        if (engine::Application::isPlaying()) {
            AssetBundleUri::VerifyDir(AssetBundleUri::m_dir_update());
            AssetBundleUri::VerifyDir(AssetBundleUri::m_dir_vers());
            AssetBundleUri::VerifyDir(AssetBundleUri::m_dir_cache());
            // The opener has to be in place before context.Load opens its first bundle.
            if (!engine::AssetBundle::HasArchiveOpener()) jux::Jux3BundleArchive::Install();
            Jux3ContextStruct context;
            context.Load();
            if (!context.sbLog.empty()) FWDebugUtil::Log("init assets message : {0}", context.sbLog);
            if (!context.sbError.empty()) FWDebugUtil::LogError("init assets error : {0}", context.sbError);
            done = true;
        }
        if (done) {
            FWDebugUtil::Log("[AssetBundleManager]init done");
            FWDebugUtil::Log("[AssetBundleManager]index : {0} names, {1} bundles, {2} packages",
                             s.dictionary ? s.dictionary->size() : 0, s.bundles.size(), s.packages.size());
        } else {
            FWDebugUtil::LogError("[AssetBundleManager]init failed");
        }
    } catch (const std::exception& e) {
        // Whatever the build had stored by then stays in the tables until Free.
        FWDebugUtil::LogError("[AssetBundleManager]init error : {0}", FWDebugUtil::ExceptionText(e));
    }
}

void Manager::Free() {
    State& s = S();
    if (!s.initialised) return;
    // Cleared before the work starts, so Init can build again even when a step below throws.
    s.initialised = false;
    FWDebugUtil::Log("[PkgBundleMgr]free start");
    try {
        // Whatever reads through the packages stops before they close.
        if (s.beforeFree) s.beforeFree();
        if (s.dictionary) {
            // Closed explicitly, because the sorted list and callers can still hold references,
            // and resetting the dictionary alone need not destroy a record.
            for (const auto& [key, info] : *s.dictionary) info->Close();
            s.dictionary.reset();
        }
        // Closed by hand for the same reason: clearing the table destroys a package only when
        // nobody else holds it.
        for (const auto& package : s.packages) package->Close();
        s.packages.clear();
        for (const auto& info : s.bundles)
            if (engine::AssetBundle* bundle = info->bundle.Get()) bundle->Unload(false);
        s.bundles.clear();
        PkgTools::PkgFunctions::releaseAllPkg();
        s.sorted.reset();
        FreeAsync();
        FWDebugUtil::Log("[PkgBundleMgr]free done");
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("[PkgBundleMgr]free error, {0}", FWDebugUtil::ExceptionText(e));
    }
}

// Free runs while the hooks are still installed, since it needs the before-free hook. The tables
// are cleared again afterwards because Free does nothing when not initialised and stops early on
// an exception.
void Manager::Reset() {
    Free();
    State& s = S();
    s.dictionary.reset();
    s.sorted.reset();
    s.packages.clear();
    s.bundles.clear();
    s.beforeFree = nullptr;
    s.loadAuto = nullptr;
    s.loadAsync = nullptr;
    s.activeRequest = nullptr;
    SetActiveBundleLookup(nullptr);
    s.concat.clear();
    mLoadCount = 0;
}

// --- Look-ups ------------------------------------------------------------------------

bool Manager::Exists(std::string_view name) {
    const State& s = S();
    return !name.empty() && s.dictionary && s.dictionary->find(name) != s.dictionary->end();
}

std::shared_ptr<Info> Manager::FindAssetInfo(std::string_view name) {
    const State& s = S();
    if (!s.dictionary) return nullptr;
    const auto found = s.dictionary->find(name);
    return found == s.dictionary->end() ? nullptr : found->second;
}

std::shared_ptr<Info> Manager::GetAssetInfo(std::string_view name) {
    State& s = S();
    if (!s.dictionary) return nullptr;
    if (auto found = s.dictionary->find(name); found != s.dictionary->end()) return found->second;
    auto record = std::make_shared<Info>(std::string(name), SourceType::Resources);
    // Stored so that later look-ups share one record and its state. The insertion may rehash the
    // table, so GetAssetInfo must not be called while iterating over the dictionary.
    s.dictionary->emplace(std::string(name), record);
    return record;
}

std::vector<std::string> Manager::GetFiles(std::string_view directory) {
    std::vector<std::string> names;
    if (directory.empty()) return names;
    const State& s = S();
    // Without a sorted index the names come from the "Data" folder below the content path.
    if (!s.sorted) {
        const std::filesystem::path root = std::filesystem::path(AssetBundleUri::dataPath()) / "Data";
        const std::optional<std::filesystem::path> dir = engine::Files::JoinUnderRoot(root, directory);
        // No path is given for a directory that does not stay below the root; the listing is then
        // empty.
        if (!dir) return names;
        // The listed paths are the normalised root's: the names are cut by its length, so
        // that they do not depend on how the content path was typed ("c/", "c/.").
        std::string prefix = root.lexically_normal().generic_string();
        // With the content path "c/." the root becomes "c/Data" and the prefix "c/Data/", 7
        // characters, so "c/Data/ui/main.prefab" is listed as "ui/main".
        if (prefix.empty() || prefix.back() != '/') prefix += '/';
        EditorGetFiles(names, *dir, prefix.size());
        return names;
    }
    std::string prefix(directory);
    // The closing slash keeps the directory "ui" from also matching "ui2/main".
    if (prefix.back() != '/') prefix += '/';
    const auto& sorted = *s.sorted;
    // Names sharing a prefix are neighbours in this order, so the scan starts at the first and
    // stops at the first mismatch. Among "sfx/a", "ui/a", "UI/b" and "ui2/c", the prefix "ui/"
    // gives "ui/a" and "UI/b".
    auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix, [](const std::shared_ptr<Info>& info, const std::string& key) {
        return CompareIgnoringCase(info->name, key) < 0;
    });
    for (; it != sorted.end() && StartsWithIgnoringCase((*it)->name, prefix); ++it) names.push_back((*it)->name);
    return names;
}

// Meant for package records: a bundle record uses mSourceData for the bundle table, and its number
// would select an unrelated package here. The pointer is borrowed from the table, so it must not
// be kept past Free.
const Manager::PackageInfo* Manager::PackageOf(const Jux3AssetInfo& info) {
    const auto& packages = S().packages;
    return info.mSourceData < packages.size() ? packages[info.mSourceData].get() : nullptr;
}

const Manager::AssetInfoDictionary* Manager::mPkgAssetInfosDic() { return S().dictionary.get(); }
const std::vector<std::shared_ptr<Info>>* Manager::mResAssetInfos() { return S().sorted.get(); }
const std::vector<std::shared_ptr<Manager::AssetBundleInfo>>& Manager::mAssetBundleInfos() { return S().bundles; }
const std::vector<std::shared_ptr<Manager::PackageInfo>>& Manager::mPackageInfos() { return S().packages; }
bool Manager::mForceInit1st() { return S().initialised; }

// --- Packages ------------------------------------------------------------------------

std::shared_ptr<Manager::PackageInfo> Manager::OpenPkg(const std::string& path) {
    std::int32_t base = 0;
    const JuxHandle handle = PkgTools::PkgFunctions::openPkg(path.c_str(), &base);
    if (handle == 0) return nullptr;
    return std::make_shared<PackageInfo>(handle, path, base);
}

std::shared_ptr<Manager::PackageInfo> Manager::OpenPkgInAssets(const std::string& name) {
    const std::string& appPackage = AssetBundleUri::dataPath();
    const std::optional<std::filesystem::path> inside = engine::Files::JoinUnderRoot(appPackage, name);
    // Checked before the library sees the name, so a list line cannot lead out of the application
    // package.
    if (!inside) {
        FWDebugUtil::LogError("[AssetBundleManager] package name outside the application package: {0}", name);
        return nullptr;
    }
    std::int32_t base = 0;
    const JuxHandle handle = PkgTools::PkgFunctions::openPkgInAssets(name.c_str(), &base);
    if (handle == 0) return nullptr;
    // A directory application package holds the package as a file of its own: bundle
    // entries are opened from that file. A container file holds it at its base offset.
    std::error_code ec;
    // A path that cannot be examined counts as no directory and is treated as a container file.
    const bool directory = std::filesystem::is_directory(appPackage, ec);
    auto package = std::make_shared<PackageInfo>(handle, directory ? inside->string() : appPackage, base);
    package->inAppPackage = true;
    return package;
}

bool Manager::LoadPkg(AssetInfoDictionary& dict, const PackageInfo& package, std::int32_t position) {
    // The position is narrowed to one byte below; 256 would turn into 0 and name the first
    // package.
    if (position < 0 || static_cast<std::size_t>(position) >= cMaxSources) {
        FWDebugUtil::LogError("[AssetBundleManager] LoadPkg: package position {0} out of range, {1}", position,
                              package.fileUri);
        return false;
    }
    std::uint8_t* list = PkgTools::PkgFunctions::getAllFileInfo(package.handle);
    if (!list) {
        FWDebugUtil::LogError("[AssetBundleManager] LoadPkg: no file list, {0}", package.fileUri);
        return false;
    }
    // The list is the library's own, made from a package it checked on open.
    const std::int32_t count = ReadInt32(list);
    // After the 4-byte count, each entry holds a 4-byte index, a kind byte, a length byte and the
    // name without a terminator. A name of 10 bytes makes an entry of 16.
    const std::uint8_t* p = list + 4;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t index = ReadInt32(p);
        const std::uint8_t kind = p[4];
        const std::uint8_t length = p[5];
        std::string name = UTF8::GetString(p + 6, length);
        // Advanced before the skip test, so a skipped entry does not leave the pointer behind for
        // the next one.
        p += 6 + length;
        if (name.empty() || dict.find(name) != dict.end()) continue;
        auto record = std::make_shared<Info>(name, SourceType::Package);
        record->mSourceData = static_cast<std::uint8_t>(position);
        // The kind byte holds two values: 0x21 gives file type 1 (AssetBundle) from the low four
        // bits and load type 2 (Fbx) from the high four.
        record->mFileType = static_cast<std::uint8_t>(kind & 15);
        record->mLoadType = static_cast<std::uint8_t>(kind >> 4);
        record->mFileData = index;
        dict.emplace(std::move(name), std::move(record));
    }
    // The buffer goes back to the library that made it. The names were copied into strings above,
    // so no record points into it.
    PkgTools::PkgFunctions::destroyBuffer(list);
    return true;
}

// --- Small helpers -------------------------------------------------------------------

bool Manager::CheckIgnoreBundle(std::string_view fileName) {
    return jux::Jux3Format::NamesEqualIgnoringCase(fileName, updateGameBundleName) ||
           jux::Jux3Format::NamesEqualIgnoringCase(fileName, updateGCloudBundleName);
}

// In "ui/main.prefab" the dot is at index 7 of 14 characters, so the result is 7. In "v1.2/readme"
// the slash is met before the dot and the result is 0.
std::int32_t Manager::GetFileExtLength(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (c == '.') return static_cast<std::int32_t>(path.size() - (i - 1));
        if (c == '/' || c == '\\') return 0;
    }
    return 0;
}

bool Manager::CheckASSETS_PREFIX(std::string_view name) {
    // The length test comes first, so the indexing stays in range and something must follow the
    // slash: "assets/x" passes, while "assets/" and "ASSETS/x" do not.
    return name.size() > 7 && (name[0] == 'A' || name[0] == 'a') && name.substr(1, 5) == "ssets" &&
           (name[6] == '/' || name[6] == '\\');
}

// The reference stays valid as more pairs are added, because unordered_map does not move its
// elements on a rehash. Reset ends its life.
const std::string& Manager::CacheConcat(const std::string& prefix, const std::string& file) {
    auto& inner = S().concat[prefix];
    if (inner.empty()) inner.reserve(100);
    auto found = inner.find(file);
    if (found == inner.end()) found = inner.emplace(file, prefix + file).first;
    return found->second;
}

// An index already built is left as it is; the build reads the directory when it runs.
void Manager::Clear() { AssetBundleUri::SetDirUpdate(std::string()); }

// --- Handles and caching -------------------------------------------------------------

AssetObject Manager::GetValidAsset(const AssetObject& object) {
    // A raw asset is no engine object and has no pending destruction to check.
    if (object.raw()) return object;
    engine::Object* engineObject = object.object();
    if (!engineObject || engineObject->IsDestroyPending()) return nullptr;
    return object;
}

// True means the question is settled and no load is needed, so a caller must still test the
// object: a failed record also gives true, with none.
bool Manager::CheckJux3AssetInfo(Jux3AssetInfo& info, AssetObject& object) {
    object = nullptr;
    if (info.failed()) return true;
    object = info.LiveTarget();
    return static_cast<bool>(object);
}

AssetObject Manager::GetAsset(std::string_view name) {
    const std::shared_ptr<Info> info = FindAssetInfo(name);
    if (!info || info->failed()) return nullptr;
    return info->LiveTarget();
}

void Manager::ValidateAssetInfos() {
    const State& s = S();
    if (!s.dictionary) return;
    for (const auto& [key, info] : *s.dictionary) info->validate();
}

bool Manager::MarkCache(std::string_view name, bool cache) {
    if (!Exists(name)) {
        FWDebugUtil::LogError("MarkCache failed : " + std::string(name));
        return false;
    }
    // The name is known to be in the dictionary here, so this finds its record and adds none. A
    // built-in resource can therefore be marked only after an earlier look-up has recorded it.
    const std::shared_ptr<Info> info = GetAssetInfo(name);
    if (!info || info->failed()) return false;
    info->SetCacheState(cache);
    return true;
}

AssetObject Manager::Cache(std::string_view name) {
    // The mark is set before the loader is looked for, so it remains when none is installed.
    if (!MarkCache(name, true)) return nullptr;
    const State& s = S();
    if (!s.loadAuto) {
        FWDebugUtil::LogWarning("[AssetBundleManager] Cache {0}: no synchronous loader installed", name);
        return nullptr;
    }
    return s.loadAuto(name);
}

bool Manager::CacheAsync(std::string_view name) {
    if (!MarkCache(name, true)) return false;
    const State& s = S();
    if (!s.loadAsync) {
        FWDebugUtil::LogWarning("[AssetBundleManager] CacheAsync {0}: no asynchronous loader installed", name);
        return false;
    }
    s.loadAsync(name);
    return true;
}

void Manager::CacheAllAsync(std::string_view directory) {
    // GetFiles returns its own copies of the names, so records added during the loads do not
    // disturb this loop.
    for (const std::string& name : GetFiles(directory)) CacheAsync(name);
}

bool Manager::CheckAsyncRequest(std::string_view name) {
    const std::shared_ptr<Info> info = FindAssetInfo(name);
    const State& s = S();
    return info && s.activeRequest && s.activeRequest(*info);
}

bool Manager::DestroyAsset(std::string_view name) {
    const std::shared_ptr<Info> info = FindAssetInfo(name);
    // An unknown name has nothing to destroy and counts as done.
    if (!info) return true;
    const State& s = S();
    // A running request would still commit to this record, so nothing is touched until it has
    // ended.
    if (s.activeRequest && s.activeRequest(*info)) return false;
    AssetObject object;
    if (!CheckJux3AssetInfo(*info, object)) return true;
    // The target was copied into `object` above. Freeing the handle before the destruction keeps
    // the record from referring to a destroyed object.
    info->mHandle.Free();
    if (engine::Object* engineObject = GetValidAsset(object).object()) DestroyAsset(engineObject);
    return true;
}

void Manager::DestroyAsset(engine::Object* object) {
    if (!object || object->IsDestroyPending()) return;
    // Assets are destroyed through the asset registry's own call, other objects directly.
    if (auto* asset = dynamic_cast<engine::Asset*>(object))
        engine::Assets::Destroy(asset);
    else
        engine::Object::DestroyImmediate(object);
}

void Manager::UnloadAssetBundle(std::string_view bundleName) {
    for (const auto& info : S().bundles) {
        if (info->name != bundleName) continue;
        if (engine::AssetBundle* bundle = info->bundle.Get()) bundle->Unload(false);
        // The entry stays in the table without its bundle; removing it would shift the positions
        // that later records rely on.
        info->bundle = nullptr;
    }
}

// --- Hooks ---------------------------------------------------------------------------

void Manager::InstallLoaders() {
    State& s = S();
    // Fills the hook only when it is empty, so a loader set earlier, such as a test's, survives
    // Init.
    if (!s.loadAuto) {
        s.loadAuto = [](std::string_view name) {
            // Named so that it lives until LoadAuto has returned; a temporary would end at once
            // and time nothing.
            const ABStackWrap scope(name, "AssetBundleManager.Cache");
            return LoadAuto(name);
        };
    }
    InstallReferenceRecords();
}

void Manager::SetBeforeFree(std::function<void()> hook) { S().beforeFree = std::move(hook); }
// Replaces whatever was installed. Passing an empty function removes the loader, and the next
// building Init then puts the default back.
void Manager::SetLoadAuto(std::function<AssetObject(std::string_view)> load) { S().loadAuto = std::move(load); }
void Manager::SetLoadAsync(std::function<bool(std::string_view)> load) { S().loadAsync = std::move(load); }
void Manager::SetActiveRequestCheck(std::function<bool(const Jux3AssetInfo&)> check) {
    S().activeRequest = std::move(check);
}

}  // namespace Plumo
