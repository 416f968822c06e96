// The add-on file reloader: lets add-on scripts be replaced while the game runs.
//
// When the res directory existed at start, each add-on file may be overridden by a loose
// replacement file there (res directory + file + ".bytes"). The reloader is made once per
// process, by the script runtime's first add-on start, and notes the candidate paths of
// every add-on's replacement files, in the add-on table's order. Then:
// - Tick (in Develop mode the program calls it once a frame) runs a watch pass at most
//   every 400 ms of the program tick count, over a quarter of the add-ons in turn. An
//   add-on that has been tried and whose replacement files changed since the version that
//   its last load ran is noted once ("Addon [{0}] is modified. wait 2 seconds."); more
//   than 2 s after the latest sighting the changed add-ons are re-run, in the order of
//   their first load ("addon [{0}] reloaded, {1}").
// - LoadManual reads the manifests again (adding new add-ons, to be loaded on first use)
//   and re-runs every watched add-on that has been tried ("module [{0}] reloaded, {1}").
// Two clocks meet here and are never compared with each other: file write times (the
// file system's, real) are compared only with write times, and the sightings and the
// settle are local times on the engine's wall clock (the virtual clock in headless runs),
// as the add-ons' load times are. Every run of an add-on's files tells the reloader
// (LuaToAddonMgr's load hook), which notes the write time of the replacement files that
// run then: a file already run is not modified, whatever either clock says. A sighting
// needs a write time later than every one sighted before, so each write is noted once.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/LuaToAddonMgr.h"

class LuaToLoadAddon {
public:
    using DateTime = LuaToAddonMgr::DateTime;

    // One watched add-on: for each of its files, in manifest order, the candidate paths of
    // its replacement file, or none.
    struct AddonTOC {
        LuaToAddonMgr::AddonRef addon;
        std::vector<std::optional<std::vector<std::string>>> files;
        // The latest write time of the replacement files when the add-on's files last ran
        // (converted like GetAddonTime's); the earliest date before any run was seen.
        DateTime loadedWrite = LuaToAddonMgr::kEarliest;
    };

    static constexpr std::int32_t tickLoadSplit = 4;
    static inline std::unique_ptr<LuaToLoadAddon> instance;

    // Creates the one reloader when there is none (from the add-on table as it is now).
    static void Init();
    // One watch pass of the reloader, if any.
    static void Tick();
    // Re-runs all add-ons now (LoadAll), if there is a reloader.
    static void LoadManual();
    // Test seam: forgets the reloader.
    static void Reset();
    // The load hook: the add-on's files are about to run; notes their replacement files'
    // write time on its entry.
    static void NoteLoad(const LuaToAddonMgr::AddonStruct& addon);

    LuaToLoadAddon();

    // The watch pass that Tick runs.
    void TickPass();
    // Re-runs the watched add-ons whose replacement files changed, in first-load order.
    void Load();
    // Reads the manifests for new add-ons, then re-runs every watched add-on tried so far.
    void LoadAll();
    // The latest write time of the add-on's replacement files on the local clock; the
    // earliest date when none exists.
    DateTime GetAddonTime(const AddonTOC& info) const;
    // "yyyy-MM-dd HH:mm:ss".
    static std::string FormatTime(DateTime time);

    std::int32_t mInfoIndex = 0;
    std::int32_t mTickstep = 0;
    std::vector<AddonTOC> mInfos;
    DateTime mLastCheckTime = LuaToAddonMgr::kEarliest;
    // The latest write time sighted by a watch pass; the earliest date before the first.
    DateTime mLastWriteSeen = LuaToAddonMgr::kEarliest;
    std::int32_t tick = 0;
};
