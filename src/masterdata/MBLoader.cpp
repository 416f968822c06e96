/*
 * Loads the game-code tables in one blocking pass and keeps the flags that tell whether this has
 * happened. Init guards LoadAll so that it runs once; LoadAll reads the index list, picks lines by
 * their use cell and passes each named file through one reused MBContext. The load bracket of
 * MBContext keeps two loads from overlapping.
 */
#include "masterdata/MBLoader.h"

#include <exception>
#include <utility>

#include "foundation/TinyPerf.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/MBContext.h"
#include "masterdata/MBSoundLookup.h"

namespace Plumo {

namespace {

std::function<void()>& GameStartHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void MBLoader::Init() {
    MBSoundLookup::Install();
    if (mIsForceDoLoaded) return;
    // Set before the load, so a nested call returns at once; if LoadAll throws it stays set and a
    // later Init does not try again.
    mIsForceDoLoaded = true;
    TinyPerf perf("MBLoader.Init", true);
    LoadAll();
    perf.Dispose();
    mIsForceDoReload = true;
}

void MBLoader::LoadAll() {
    if (MBContext::InLoad()) {
        FWDebugUtil::LogWarning("[MBLoader] LoadAll refused : another master-data load is running");
        return;
    }
    MBContext::LoadEnter();
    struct Leave {
        // Closes the bracket on every way out, including the early return and an exception. The
        // context is declared later and so is destroyed first.
        ~Leave() { MBContext::LoadLeave(); }
    } leave;
    Excel::Table list;
    if (!list.LoadJson("mb/json/index_list", "mb/")) return;
    const int fieldUse = Excel::Field::FindField(list.Fields.Fields, "use");
    const int fieldFile = Excel::Field::FindField(list.Fields.Fields, "file");
    MBContext context;
    for (const auto& line : list.Lines) {
        const std::string* name = GetTableFile(*line, fieldUse, fieldFile);
        if (!name) continue;
        if (context.Init(*name)) {
            context.Load();
            FWDebugUtil::Log("[MBLoader] {0} : {1} rows", *name, context.info->mTable->Count());
        }
        // Also runs after a failed Init, before the context takes the next name.
        context.Release();
    }
}

const std::string* MBLoader::GetTableFile(const Excel::Line& line, int fieldUse, int fieldFile) {
    const std::string* use = line.Item(fieldUse);
    if (!use || !UsesGameCode(*use)) return nullptr;
    return line.Item(fieldFile);
}

void MBLoader::PostLoad() {
    // Set before the hook, so the hook already sees it.
    mIsForceDoReload = true;
    if (const auto& hook = GameStartHook()) hook();
}

void MBLoader::SetGameStartHook(std::function<void()> hook) { GameStartHook() = std::move(hook); }

void MBLoader::Reset() {
    mIsForceDoLoaded = false;
    mIsForceDoReload = false;
    GameStartHook() = nullptr;
}

}  // namespace Plumo
