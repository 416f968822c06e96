// The version step: reads the small version package "vers-config.jux3" before anything
// else is loaded, and gives the update script (to GameUpdater), the route configuration of
// this build and the texts of the version screens in the device's language. It also keeps
// the preference keys of the version check and runs the first-run clean-up of the update
// directory when the installed application version has changed.
//
// The package is read through the package library itself (getPkgFunction), initialised
// with kv_gameware::dataPath: the copy in the update directory and the one inside the
// application package are both opened, the update directory's copy winning for an entry
// in both; everything is closed and the library's packages released at the end, so this
// must run before the asset index is built (which initialises the library again).
//
// The route section is the member of the configuration named by the build sign ("Dev"
// when the sign is "Vozuzi"). It must be a JSON object: anything else counts as missing,
// so mRouteCfg only ever holds an object.
//
// The directories and the build sign come from the storage roots, which the program
// installs (SetRootsSource); without them the package read and the clean-up fail, logged.
//
// All static; main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Routine.h"
#include "foundation/TextArray.h"

class GameAppVers {
public:
    GameAppVers() = delete;

    static constexpr std::string_view mPrefsAppVer = "zq4txAppVer";
    static constexpr std::string_view mPrefsClientVer = "zq4txClientVer";
    static constexpr std::string_view mPrefsBaseRes = "zq4txBaseRes";
    // The value of mPrefsBaseRes once the base resources are downloaded.
    static constexpr std::string_view kBaseResOkay = "Okay";
    static constexpr std::string_view kPackageName = "vers-config.jux3";
    static constexpr std::string_view kEntryScript = "update/updateScript";
    static constexpr std::string_view kEntryConfig = "update/clicfg";
    // The build sign whose route section is "Dev".
    static constexpr std::string_view kDevSign = "Vozuzi";

    // The whole route configuration, or none.
    static inline std::optional<nlohmann::ordered_json> mAllCfg;
    // The route section of this build (always an object), or none.
    static inline std::optional<nlohmann::ordered_json> mRouteCfg;
    // The "Ping" member, filled by PingByUDPAddr.
    static inline std::optional<nlohmann::ordered_json> mPingCfg;
    // The version-screen texts, or none.
    static inline std::optional<Plumo::TextInfoArray> mVersTexts;
    // "en_us", "zh_cn" or "ja_jp".
    static inline std::string mVersl10nName = "en_us";

    // Where the step reads and cleans: the update and version directories (each with a
    // trailing "/") and the build sign.
    struct Roots {
        std::string updateDir;
        std::string versDir;
        std::string appSign;
    };
    using RootsSource = std::function<Roots()>;
    static void SetRootsSource(RootsSource source);
    // The three start-up steps of the root component (LoadConfig, PreloadUpdateBundle,
    // StartUpdate) installed as its hooks, with the roots from `source`.
    static void Install(RootsSource source);

    // Language, package, route section. False (logged) when the package gives no
    // configuration, it is not JSON, or this build has no route section.
    static bool LoadConfig();
    // LoadConfig, then the updater's preload when it succeeded.
    static void PreloadUpdateBundle();
    // CheckFirstRun, then the updater.
    static void StartUpdate();
    // The reset before a later start of the updater in the same process: the game no
    // longer counts as started, the script timers go, the current scene is unloaded, the
    // HTTP queue is destroyed and unused assets are let go.
    static engine::Routine UnloadAll();
    // The clean-up after a change of the application version.
    static void CheckFirstRun();
    // Creates the update and version directories when missing.
    static void CheckVerifyVersDir();
    // Deletes the files directly in the update directory (and, with deleteVerDir, in the
    // version directory); subdirectories and what symbolic links point at stay. False
    // (logged) when the clean-up failed.
    static bool deleteUpdateFiles(bool deleteVerDir);
    // The version-screen text of the id's part after its first "."; the id itself when
    // there is none.
    static std::string GetLocaleText(std::string_view l10nId);
    // The package read: the configuration text, or none.
    static std::optional<std::string> LoadConfigPkg();

    // Not called by the start-up.
    // True when the base resources are still to be downloaded: nothing stored under
    // mPrefsBaseRes and fewer than 4 lines in the built-in list "jux3_idx".
    static bool CheckNeedDownloadBase();
    static void SetFinishedDownloadBase();
    // Dotted versions: 2 when a is newer (or has more parts), -1 when older (or has fewer
    // parts), 0 when equal. Parts that are not integers count as 0.
    static std::int32_t checkVersionCompare(std::string_view a, std::string_view b);
    // Pings the hosts of the "Ping" member, sets GameGlobal::OptIP to the fastest one's
    // address and puts "http://<address>" before every route value without a scheme.
    static bool PingByUDPAddr();

    // Test seams: the ping (default kv_gameware_net::MyPingByUDP) and the removal of one
    // directory entry (default std::filesystem::remove).
    using PingFn = std::function<std::int32_t(std::string_view host, std::int32_t timeout)>;
    static void SetPing(PingFn ping);
    using RemoveFn = std::function<void(const std::filesystem::path& entry)>;
    static void SetRemove(RemoveFn remove);
    // Forgets every read value, the roots and the seams.
    static void Reset();

private:
    static std::optional<Roots> GetRoots();
    static void RemoveEntry(const std::filesystem::path& entry);
};
