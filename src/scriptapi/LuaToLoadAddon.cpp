/*
 * Watches the loose replacement files of the add-ons and runs changed add-ons again. The
 * constructor takes a snapshot of the add-on table into mInfos. TickPass compares write times
 * slice by slice, and each new sighting restarts the settle timer in mLastCheckTime. When that
 * runs out, Load hands the entries whose files are newer than loadedWrite to
 * LuaToAddonMgr::LoadModuleScript, whose load hook comes back through NoteLoad and moves
 * loadedWrite forward. Tick, LoadManual and NoteLoad do nothing until Init has made the instance.
 */
#include "scriptapi/LuaToLoadAddon.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "assets/AssetBundleUri.h"
#include "engine/Files.h"
#include "foundation/kv_gameware.h"
#include "foundation/log/FWDebugUtil.h"
#include "script/LuaToAddon.h"

namespace {

using Clock = std::chrono::milliseconds;
using State = LuaToAddonMgr::AddonStruct::State;

constexpr std::int32_t kPassInterval = 400;             // program milliseconds between passes
constexpr std::chrono::milliseconds kSettle{2000};  // quiet time before a reload

// A file's last write time on the local clock of the add-ons' times.
LuaToLoadAddon::DateTime LocalWriteTime(std::filesystem::file_time_type written) {
    // The file clock has an epoch of its own, so the time goes through the system clock before it
    // becomes Unix milliseconds. Finer digits are dropped: two writes within the same millisecond
    // compare as equal.
    const auto system = std::chrono::file_clock::to_sys(written);
    const auto unix = std::chrono::duration_cast<Clock>(system.time_since_epoch()).count();
    return kv_gameware::LocalOfUnixMilliseconds(unix);
}

// The watched add-ons tried so far that pass the filter, in the order of their first load.
template <class Filter>
std::vector<LuaToAddonMgr::AddonRef> TriedInLoadOrder(const std::vector<LuaToLoadAddon::AddonTOC>& infos,
                                                      Filter&& keep) {
    std::vector<LuaToAddonMgr::AddonRef> list;
    for (const auto& info : infos)
        if (info.addon && info.addon->m_LoadState != State::None && keep(info)) list.push_back(info.addon);
    // The sort is stable, so entries with the same m_Index keep the order of the add-on table.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->m_Index < b->m_Index; });
    return list;
}

}  // namespace

void LuaToLoadAddon::Init() {
    // A second call keeps the existing reloader, with its noted write times and a settle that may
    // be running.
    if (!instance) instance = std::make_unique<LuaToLoadAddon>();
}

void LuaToLoadAddon::Tick() {
    if (instance) instance->TickPass();
}

void LuaToLoadAddon::LoadManual() {
    if (instance) instance->LoadAll();
}

void LuaToLoadAddon::Reset() { instance.reset(); }

void LuaToLoadAddon::NoteLoad(const LuaToAddonMgr::AddonStruct& addon) {
    if (!instance) return;
    // The entry is found by the identity of the add-on object, not by its name; an add-on without
    // an entry changes nothing.
    for (AddonTOC& info : instance->mInfos)
        if (info.addon.get() == &addon) info.loadedWrite = instance->GetAddonTime(info);
}

LuaToLoadAddon::LuaToLoadAddon() {
    mLastCheckTime = LuaToAddonMgr::kEarliest;
    // Starting from the present count puts the first pass at least kPassInterval after creation.
    tick = LuaToAddonMgr::GetTickCount();
    const bool res = Plumo::AssetBundleUri::mIsExistsRes();
    if (LuaToAddonMgr::mAddons) {
        mInfos.reserve(LuaToAddonMgr::mAddons->size());
        for (const LuaToAddonMgr::AddonRef& addon : *LuaToAddonMgr::mAddons) {
            AddonTOC toc{addon, {}};
            toc.files.reserve(addon->m_Files.size());
            // Each file gets a slot, nullopt when it has no candidate, so the list keeps the
            // length and order of m_Files.
            for (const std::string& file : addon->m_Files) {
                // A name the loaders would refuse as a replacement file is not watched.
                const std::string relative = file + ".bytes";
                if (res && engine::Files::IsPlainRelativeName(relative))
                    toc.files.emplace_back(std::vector<std::string>{Plumo::AssetBundleUri::m_dir_res() + relative});
                else
                    toc.files.emplace_back(std::nullopt);
            }
            mInfos.push_back(std::move(toc));
        }
    }
    // Rounded up, so that a round takes at most four passes: 10 add-ons give (10 + 3) / 4 = 3,
    // walked as 3, 3, 3 and 1. Rounding down would give a step of 0 for fewer than four add-ons,
    // and the watch would never advance.
    mTickstep = (static_cast<std::int32_t>(mInfos.size()) + tickLoadSplit - 1) / tickLoadSplit;
}

LuaToLoadAddon::DateTime LuaToLoadAddon::GetAddonTime(const AddonTOC& info) const {
    DateTime latest = LuaToAddonMgr::kEarliest;
    for (const auto& candidates : info.files) {
        if (!candidates) continue;
        for (const std::string& path : *candidates) {
            std::error_code ec;
            const auto written = std::filesystem::last_write_time(path, ec);
            // A missing or unreadable candidate is passed over without an exception, and the next
            // one is tried. The first that can be read counts for this file.
            if (ec) continue;
            latest = std::max(latest, LocalWriteTime(written));
            break;
        }
    }
    return latest;
}

void LuaToLoadAddon::TickPass() {
    const std::int32_t now = LuaToAddonMgr::GetTickCount();
    // The unsigned subtraction survives the wrap of the tick count: from 2147483600 to -2147483296
    // it gives 400.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(tick));
    if (elapsed < kPassInterval) return;
    tick = now;

    const auto count = static_cast<std::int32_t>(mInfos.size());
    const std::int32_t end = std::min(mInfoIndex + mTickstep, count);
    for (std::int32_t i = mInfoIndex; i < end; ++i) {
        const AddonTOC& info = mInfos[static_cast<std::size_t>(i)];
        if (!info.addon || info.addon->m_LoadState == State::None) continue;
        const DateTime written = GetAddonTime(info);
        // The first test asks whether the version that last ran is older. The second stops a write
        // that was already sighted from restarting the settle timer in every round, which would
        // put off the reload.
        if (written > info.loadedWrite && written > mLastWriteSeen) {
            mLastWriteSeen = written;
            mLastCheckTime = kv_gameware::LocalNow();
            FWDebugUtil::LogNote("Addon [{0}] is modified. wait 2 seconds.", info.addon->m_Name);
        }
    }
    mInfoIndex = end >= count ? 0 : end;

    // kEarliest means that no settle is running. With sightings at 12:00:00 and 12:00:01 the
    // reload comes in the first pass after 12:00:03. The test follows the slice, so a sighting in
    // this very pass still postpones it.
    if (mLastCheckTime != LuaToAddonMgr::kEarliest && kv_gameware::LocalNow() - mLastCheckTime > kSettle) Load();
}

void LuaToLoadAddon::Load() {
    // Cleared before the add-ons run, so the next pass does not start the same reload again.
    mLastCheckTime = LuaToAddonMgr::kEarliest;
    // The list is complete before the first add-on runs, since each run moves loadedWrite. It
    // covers all the entries, not just the sighted ones, so files saved together are reloaded
    // together even if some have not had their turn in the watch.
    auto changed =
        TriedInLoadOrder(mInfos, [this](const AddonTOC& info) { return GetAddonTime(info) > info.loadedWrite; });
    for (const LuaToAddonMgr::AddonRef& addon : changed) {
        LuaToAddonMgr::LoadModuleScript(*addon);
        FWDebugUtil::LogNote("addon [{0}] reloaded, {1}", addon->m_Name, FormatTime(addon->m_Time));
    }
}

void LuaToLoadAddon::LoadAll() {
    if (LuaToAddonMgr::mAddons) {
        // Add keeps an entry that is there already, with its file list.
        for (LuaToAddon::AddonMetaData& meta : LuaToAddon::LoadModules())
            LuaToAddonMgr::mAddons->Add(LuaToAddonMgr::NewAddon(std::move(meta.m_Name), std::move(meta.m_Files)));
    }
    // The filter accepts everything, so add-ons with unchanged files run again too. The loop walks
    // mInfos, not the table that was just extended.
    for (const LuaToAddonMgr::AddonRef& addon : TriedInLoadOrder(mInfos, [](const AddonTOC&) { return true; })) {
        LuaToAddonMgr::LoadModuleScript(*addon);
        FWDebugUtil::LogNote("module [{0}] reloaded, {1}", addon->m_Name, FormatTime(addon->m_Time));
    }
}

std::string LuaToLoadAddon::FormatTime(DateTime time) { return kv_gameware::DateTimeToText(time); }
