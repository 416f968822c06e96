// The add-on file reloader: lets add-on scripts be replaced while the game runs.
//
// When the res directory existed at start, each add-on file may be overridden by a loose
// replacement file there (res directory + file + ".bytes"). The reloader is made once per
// process, by the script runtime's first add-on start, and notes the candidate paths of
// every add-on's replacement files, in the add-on table's order. Then:
// - Tick (in Develop mode the program calls it once a frame) runs a watch pass at most
//   every 400 ms of the program tick count, over a quarter of the add-ons in turn. An
//   add-on that has been tried and whose replacement files were written after its last
//   load is noted ("Addon [{0}] is modified. wait 2 seconds."); more than 2 s after the
//   latest sighting the changed add-ons are re-run, in the order of their first load
//   ("addon [{0}] reloaded, {1}").
// - LoadManual reads the manifests again (adding new add-ons, to be loaded on first use)
//   and re-runs every watched add-on that has been tried ("module [{0}] reloaded, {1}").
// Times of the add-ons, the sightings and the settle are local times on the engine's wall
// clock (the virtual clock in headless runs); file write times are converted to it.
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
    std::int32_t tick = 0;
};
