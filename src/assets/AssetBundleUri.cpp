/*
 * Derives the working directories from the engine's paths and hands them out from one shared
 * record. The stored values are reached through State(), whose first call runs SetUp under a lock
 * while later calls cost one atomic load. The update directory can change afterwards, so it has
 * its own mutex, taken once State() has returned. On top of this sit the client version kept in
 * the preferences, the creation of directories and the passing of gallery requests to an installed
 * callback.
 */
#include "assets/AssetBundleUri.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"

namespace Plumo {

namespace fs = std::filesystem;

std::string AssetBundleUri::gExternalUpdateDir = "/sdcard/wp7d/";

namespace {

// Filled as a local in SetUp and moved into gState whole. Most accessors return references into
// gState, so a set-up run again after Reset replaces the text behind references already handed
// out.
struct UriState {
    std::string appDataPath;
    std::string persistentDataPath;
    std::string dirRoot;
    std::string dirUpdate;
    std::string dirVers;
    std::string dirRes;
    std::string dirCache;
    std::string dirCfg;
    bool isExistsRes = false;
    bool isWarnEnable = false;
    std::string appPlatform;
    std::string appSign;
    std::string appMaker;
};

UriState gState;
std::atomic<bool> gReady{false};
std::mutex gSetUpMutex;
// Guards dirUpdate, the one field that changes after the set-up.
std::mutex gUpdateDirMutex;
// Guards both callbacks below. They are copied out under it and called after its release, so a
// callback may install another one without a deadlock.
std::mutex gHookMutex;
AssetBundleUri::ActivityCall gActivityCall;
AssetBundleUri::DirCreatedHook gDirCreatedHook;

std::string WithTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Runs with gSetUpMutex held, so it must not call an accessor: State() would lock that mutex a
// second time. An exception leaves gReady false, and the next use tries again.
void SetUp() {
    UriState s;
    s.appDataPath = engine::Application::dataPath().string();
    // Everything else starts cleared and both flags false (the defaults above).
    s.appPlatform = "Android";
    s.appSign = "Pro";
    s.appMaker = "Vozuzi";
    s.persistentDataPath = engine::Application::persistentDataPath().string();
    s.dirRoot = WithTrailingSlash(s.persistentDataPath);
    s.dirUpdate = s.dirRoot + "update/";
    s.dirVers = s.dirRoot + "vers/";
    s.dirRes = s.dirRoot + "res/";
    s.dirCache = s.dirRoot + "CACHE/";
    s.dirCfg = s.dirRoot + "cfg/";
    s.isExistsRes = IsDirectory(s.dirRes);
    if (AssetBundleUri::gAllowExternalUpdateDir.load()) {
        std::string external = WithTrailingSlash(AssetBundleUri::gExternalUpdateDir);
        // The slash is cut for the probe, so "/sdcard/wp7d/" is tested as "/sdcard/wp7d"; the
        // length check keeps a bare "/" from becoming empty.
        std::string probe = external.size() > 1 ? external.substr(0, external.size() - 1) : external;
        if (IsDirectory(probe)) s.dirUpdate = external;
    }
    // After a Reset another thread may still be copying dirUpdate. The lock order is gSetUpMutex,
    // then this one.
    std::lock_guard lock(gUpdateDirMutex);
    gState = std::move(s);
}

const UriState& State() {
    // Acquire pairs with the release store below: a thread that sees true also sees the filled
    // strings.
    if (!gReady.load(std::memory_order_acquire)) {
        std::lock_guard lock(gSetUpMutex);
        if (!gReady.load(std::memory_order_relaxed)) {
            SetUp();
            gReady.store(true, std::memory_order_release);
        }
    }
    return gState;
}

// The third part of a four-part dotted version raised by one; any other shape unchanged.
std::string RaiseThirdPart(const std::string& version) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = version.find('.', start);
        parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 4) return version;
    const std::string& third = parts[2];
    const char* first = third.data();
    const char* last = third.data() + third.size();
    if (first != last && *first == '+') ++first;  // a leading sign is part of a decimal integer
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // Refuses an empty part, a bare "+", trailing text such as "3a" and a number outside 32 bits.
    if (error != std::errc() || end != last || first == last) return version;
    parts[2] = std::to_string(static_cast<std::int64_t>(value) + 1);
    std::string joined = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) joined += "." + parts[i];
    return joined;
}

// Recurses up to the nearest existing directory and creates on the way back. With just "/a"
// present, "/a/b/c" makes "/a/b", then "/a/b/c", and calls the hook after each.
void VerifyDirPath(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    const fs::path parent = dir.parent_path();
    // The root is its own parent and a one-part relative path has an empty one; both end the
    // recursion.
    if (!parent.empty() && parent != dir) VerifyDirPath(parent);
    // False without an error means the name was taken since the check above, for instance by
    // another thread; the hook is not called then.
    const bool created = fs::create_directory(dir, ec);
    if (ec) throw fs::filesystem_error("cannot create directory", dir, ec);
    if (!created) {
        // Something is there already: fine when it is a directory, else it is in the way.
        if (!fs::is_directory(dir, ec))
            throw fs::filesystem_error("cannot create directory", dir,
                                       std::make_error_code(std::errc::not_a_directory));
        return;
    }
    AssetBundleUri::DirCreatedHook hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gDirCreatedHook;
    }
    if (hook) hook(dir.string());
}

// "/a/b/" names the directory "/a/b"; the root stays as it is.
fs::path DirectoryPath(const std::string& dir) {
    // With the final slash kept, parent_path of "/a/b/" would be "/a/b" instead of "/a", and the
    // recursion would visit one directory twice.
    std::string trimmed = dir;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    return fs::path(trimmed);
}

}  // namespace

const std::string& AssetBundleUri::mAppDataPath() { return State().appDataPath; }
const std::string& AssetBundleUri::mPersistentDataPath() { return State().persistentDataPath; }
const std::string& AssetBundleUri::m_dir_root() { return State().dirRoot; }
std::string AssetBundleUri::m_dir_update() {
    // State() comes before the lock because SetUp takes gUpdateDirMutex itself; the other order
    // would deadlock on first use.
    const UriState& s = State();
    std::lock_guard lock(gUpdateDirMutex);
    return s.dirUpdate;
}
const std::string& AssetBundleUri::m_dir_vers() { return State().dirVers; }
const std::string& AssetBundleUri::m_dir_res() { return State().dirRes; }
const std::string& AssetBundleUri::m_dir_cache() { return State().dirCache; }
const std::string& AssetBundleUri::m_dir_cfg() { return State().dirCfg; }
bool AssetBundleUri::mIsExistsRes() { return State().isExistsRes; }
bool AssetBundleUri::mIsWarnEnable() { return State().isWarnEnable; }
const std::string& AssetBundleUri::m_app_platform() { return State().appPlatform; }
const std::string& AssetBundleUri::m_app_sign() { return State().appSign; }
const std::string& AssetBundleUri::m_app_maker() { return State().appMaker; }

const std::string& AssetBundleUri::dataPath() { return State().appDataPath; }
const std::string& AssetBundleUri::persistentDataPath() { return State().persistentDataPath; }

std::string AssetBundleUri::GetPersistentDataPath() { return engine::Application::persistentDataPath().string(); }

std::string AssetBundleUri::MakeRootPath() { return WithTrailingSlash(State().persistentDataPath); }

std::string AssetBundleUri::appVersion() { return engine::Application::version(); }

std::string AssetBundleUri::currentVersion() {
    State();
    std::string stored = engine::PlayerPrefs::GetString(kPrefsClientVer);
    if (!stored.empty()) return stored;
    std::string version = RaiseThirdPart(appVersion());
    engine::PlayerPrefs::SetString(kPrefsClientVer, version);
    FWDebugUtil::Log("初始化版本号, {0}", version);
    return version;
}

bool AssetBundleUri::VerifyDir(const std::string& dir) {
    State();
    VerifyDirPath(DirectoryPath(dir));
    return true;
}

bool AssetBundleUri::VerifyFileDir(const std::string& file) {
    State();
    const fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) VerifyDirPath(DirectoryPath(parent.string()));
    return true;
}

void AssetBundleUri::SaveImg2Gallery(const std::string& file) {
    State();
    ActivityCall call;
    {
        std::lock_guard lock(gHookMutex);
        call = gActivityCall;
    }
    if (!call) {
        FWDebugUtil::LogWarning("[AssetBundleUri] no activity: save_into_gallery {0} dropped", file);
        return;
    }
    call("save_into_gallery", file);
}

void AssetBundleUri::SetActivityCall(ActivityCall call) {
    std::lock_guard lock(gHookMutex);
    gActivityCall = std::move(call);
}

// The set-up runs first, since a later one would overwrite the new value. The text is stored as
// given, with no slash added.
void AssetBundleUri::SetDirUpdate(std::string dir) {
    State();
    std::lock_guard lock(gUpdateDirMutex);
    gState.dirUpdate = std::move(dir);
}

// Lowers the flag and leaves the old values in place until the next use. That set-up also discards
// what SetDirUpdate had set; the installed callbacks stay.
void AssetBundleUri::Reset() {
    std::lock_guard lock(gSetUpMutex);
    gReady.store(false, std::memory_order_release);
}

void AssetBundleUri::SetDirCreatedHook(DirCreatedHook hook) {
    std::lock_guard lock(gHookMutex);
    gDirCreatedHook = std::move(hook);
}

}  // namespace Plumo
