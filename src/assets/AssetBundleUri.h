// Where the program's files live: the application package, the persistent data root and
// the five working directories below it, the build's identity texts and the client
// version string. Everything that reads or writes below the persistent data path takes
// its directory from here; nothing here reads or writes content itself.
//
// On this platform the application package is the content directory
// (engine::Application::dataPath()): mAppDataPath is that directory itself, since there is
// no single package file ("base.apk") to point at. The package library takes the same
// directory and opens the packages inside the application package below it.
//
// The values are fixed by a static set-up that runs once, on first use of any member (on
// the main thread), and are read-only afterwards, so the load threads may read them. The
// one exception is the update directory, which SetDirUpdate may change (the asset index
// clears it when it is released). A res directory or an external update directory that
// appears later has no effect until the next start (or Reset).
//
// The external update directory ("/sdcard/wp7d/" on a phone) is an outside directory that
// takes the place of the update directory. It is honoured only while
// gAllowExternalUpdateDir is set (off by default): packages and bundles found there join
// the asset index ahead of the built-in ones, so an outside directory must be enabled on
// purpose.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace Plumo {

class AssetBundleUri {
public:
    // The preference that holds the client version.
    static constexpr std::string_view kPrefsClientVer = "zq4txClientVer";

    // Set before the first use: whether an existing external update directory replaces
    // the update directory. Off by default.
    static inline std::atomic<bool> gAllowExternalUpdateDir{false};
    // The external update directory (with its trailing "/"); a setting so that tests can
    // point it elsewhere.
    static std::string gExternalUpdateDir;

    // The fields, in their order; all set by the static set-up.
    static const std::string& mAppDataPath();
    static const std::string& mPersistentDataPath();
    static const std::string& m_dir_root();
    // A copy, since it is the one field that may change after the set-up.
    static std::string m_dir_update();
    static const std::string& m_dir_vers();
    static const std::string& m_dir_res();
    static const std::string& m_dir_cache();
    static const std::string& m_dir_cfg();
    static bool mIsExistsRes();
    // Diagnostics switch for slow asset operations; false, and nothing turns it on.
    static bool mIsWarnEnable();
    static const std::string& m_app_platform();  // "Android"
    static const std::string& m_app_sign();      // "Pro"
    static const std::string& m_app_maker();     // "Vozuzi"

    // The application package path (mAppDataPath).
    static const std::string& dataPath();
    // The persistent data path as read at set-up.
    static const std::string& persistentDataPath();
    // The engine's persistent data path, asked anew.
    static std::string GetPersistentDataPath();
    // mPersistentDataPath with a trailing "/" guaranteed.
    static std::string MakeRootPath();
    // The engine's application version text.
    static std::string appVersion();
    // The stored client version; when there is none, the application version with its
    // third part raised by one when it has four dotted parts and that part is a decimal
    // integer (else the version unchanged), which is then stored and logged.
    static std::string currentVersion();

    // Creates dir and every missing ancestor, from the top down; existing directories are
    // left alone. Always true: a directory that cannot be created throws
    // std::filesystem::filesystem_error to the caller.
    static bool VerifyDir(const std::string& dir);
    // VerifyDir of the directory part of file.
    static bool VerifyFileDir(const std::string& file);

    // Asks the activity to add the image file to the device gallery ("save_into_gallery"
    // with the file as its one argument); no result is awaited. Until an activity bridge
    // is installed the request is logged and dropped.
    static void SaveImg2Gallery(const std::string& file);

    // The activity bridge: a method name and its one text argument.
    using ActivityCall = std::function<void(std::string_view method, std::string_view argument)>;
    // Installed by the activity bridge; an empty function removes it.
    static void SetActivityCall(ActivityCall call);

    // Changes the update directory (the asset index clears it with an empty text).
    static void SetDirUpdate(std::string dir);

    // Test seam: forget the set-up, so the next use runs it again with the engine's
    // current paths and the current settings.
    static void Reset();
    // Test seam: called with each directory VerifyDir creates, right after it is made.
    using DirCreatedHook = std::function<void(const std::string& dir)>;
    static void SetDirCreatedHook(DirCreatedHook hook);
};

}  // namespace Plumo
