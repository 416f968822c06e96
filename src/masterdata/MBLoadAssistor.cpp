// The asynchronous load of master data at start-up.
#include "masterdata/MBLoadAssistor.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "app/GameApp.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "assets/RawAsset.h"
#include "assets/RoutineTool.h"
#include "assets/RoutineToolX.h"
#include "foundation/MBTable.h"
#include "foundation/TinyPerf.h"
#include "foundation/UTF8.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/MBContext.h"
#include "masterdata/MBInfoMgr.h"
#include "masterdata/MBLoader.h"
#include "masterdata/MBSoundLookup.h"
#include "masterdata/MBSource.h"
#include "masterdata/RawTable.h"

namespace Plumo {

namespace {

// Kept apart from the loader object, so hooks installed once serve each later load until Reset. A
// default-made std::function is empty and throws when called, which is why the users test each one
// first.
struct Hooks {
    MBLoadAssistor::ScriptStateSource state;
    MBLoadAssistor::LuaTableBuilder builder;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

// Gives an empty string for a missing cell as well as for an empty one; use HasCell where the
// difference matters.
std::string CellText(const Excel::RawLine& line, int field) {
    const Excel::RawText* text = line.GetText(field);
    if (!text) return {};
    return UTF8::UnitsToString(text->mData, text->mSize);
}

bool HasCell(const Excel::RawLine& line, int field) { return line.GetText(field) != nullptr; }

// Finishes the read on this thread: queued reads are taken here, one a load thread holds is
// waited for (at most 10 s of the real clock; then the frames go on waiting).
void Settle(const RequestHandle& request) {
    // Only reads go through the load threads; other requests step on this thread by frames.
    if (!dynamic_cast<AssetBundleWorker::DataRequest*>(request.get())) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Also ends when the worker has gone, as nothing would then complete the read. The yield gives
    // a load thread that holds the request time to finish it.
    while (!request.IsDone() && AssetBundleWorker::mInstance() && std::chrono::steady_clock::now() < end) {
        AssetBundleWorker::Flush(1);
        if (!request.IsDone()) std::this_thread::yield();
    }
}

}  // namespace

// Disposes explicitly instead of waiting for the last shared_ptr to go. Null entries are skipped
// because the script builder may take files out of the list.
void MBLoadAssistor::TableInfo::CloseFiles() {
    for (const auto& file : files)
        if (file) file->OnDispose();
    files.clear();
}

void MBLoadAssistor::SetScriptStateSource(ScriptStateSource source) { TheHooks().state = std::move(source); }

void MBLoadAssistor::SetLuaTableBuilder(LuaTableBuilder builder) { TheHooks().builder = std::move(builder); }

void MBLoadAssistor::Init() {
    MBSoundLookup::Install();
    if (MBLoader::mIsForceDoLoaded) return;
    MBLoader::mIsForceDoLoaded = true;
    LoadVerCfg();
    mIsUseTool = false;
    auto self = std::make_shared<MBLoadAssistor>();
    // A non-owning pointer, set before the start because the routine's first step runs inside the
    // start call and may already reach Finish, which clears it.
    mInstance = self.get();
    GameAppBase* root = GameApp::mInstance.Get();
    RoutineToolX::X_StartBoostRoutine(root, "MBLoadAssistor.LoadAll", LoadAll(self));
    // Tests the flag and not mInstance: a routine that started and ended at once has cleared
    // mInstance too. The local self keeps the object alive for this read.
    if (self->mStarted) return;
    // The routine never ran (no root, or one that is not active and enabled): its only
    // owner goes with this call, so no instance is left behind, and a later Init loads.
    FWDebugUtil::LogError("[MBLoadAssistor] the load did not start : {0}",
                          root ? "the root object is not active and enabled" : "there is no root object");
    self->Finish();
    MBLoader::mIsForceDoLoaded = false;
}

// Polling has a lasting effect: mIsWaiting is not set back during the load, so from the first call
// on LoadFiles flushes one read in each frame it waits.
bool MBLoadAssistor::LoadCheck() {
    if (!mInstance) return true;
    mInstance->mIsWaiting = true;
    return false;
}

// Init returns early while mIsForceDoLoaded is set, so clearing it here is what lets the next Init
// fill the tables again.
void MBLoadAssistor::Unload() {
    for (const MBInfo* info : MBInfoMgr::All())
        if (info && info->mTable) info->mTable->Reset(0);
    MBLoader::mIsForceDoLoaded = false;
    MBLoader::mIsForceDoReload = false;
}

RequestHandle MBLoadAssistor::LoadAssetAsync(const std::string& file) {
    return AssetBundleManager::LoadAsync(file, typeid(RawAsset));
}

std::shared_ptr<RawAsset> MBLoadAssistor::LoadAsset(const std::string& file) {
    return AssetBundleManager::Load(file, typeid(RawAsset)).raw();
}

// The shared_ptr parameter lives in the coroutine frame and keeps the loader alive across the
// suspensions, after Init has dropped its own reference.
engine::Routine MBLoadAssistor::LoadAll(std::shared_ptr<MBLoadAssistor> self) {
    // Closes the scope, the bracket and the hand-over however the routine ends: the
    // frame (and with it this guard) goes when the routine finishes, fails or is stopped.
    struct End {
        std::shared_ptr<MBLoadAssistor> self;
        TinyPerf perf{"MBLoadVerify", true};
        ~End() {
            // An exception leaving a destructor would end the program, so it is logged here.
            try {
                self->Finish();
            } catch (const std::exception& e) {
                FWDebugUtil::Exception(e, "[MBLoadAssistor] closing the load");
            }
        }
    } end{self};
    self->mStarted = true;
    if (!self->LoadTableInfos()) co_return;
    // Posts the first batch before the first suspension, so reads can already progress while this
    // frame ends.
    self->VerifyPost();
    co_await RoutineTool::waitForEndOfFrame;
    // Must come before LoadFiles: DoLuaLoad does nothing until mLuaContext is set.
    self->DoLuaEnter();
    co_await RoutineTool::SafeRoutine("MBLoadVer.LoadFiles", self->LoadFiles());
    self->DoLuaLeave();
    end.perf.Dispose();
    self->Finish();  // LoadCheck reports the end from here on
}

// May run more than once for a load: LoadAll calls it at the end and its guard calls it again.
// Each step checks or clears its own state, so the second call finds nothing open.
void MBLoadAssistor::Finish() {
    DoLuaLeave();
    for (TableInfo& info : mTableInfos) {
        info.filesReq.clear();
        info.CloseFiles();
    }
    // The flag falls before the call, so an error in LoadLeave cannot lead to a second leave.
    if (mInBracket) {
        mInBracket = false;
        MBContext::LoadLeave();
    }
    if (mInstance == this) mInstance = nullptr;
}

// Fails only when the list itself cannot be loaded. A row with a missing cell, no known use or a
// bad name is skipped and the rest still loads.
bool MBLoadAssistor::LoadTableInfos() {
    Excel::RawTable table;
    if (!table.LoadJson("mb/json/index_list", "mb/")) {
        FWDebugUtil::LogError("[MBLoadAssistor] failed load index_list");
        return false;
    }
    mTableInfos.clear();
    mTableInfos.reserve(static_cast<std::size_t>(table.mCount));
    const int fieldFile = Excel::Field::FindField(table.Fields.Fields, "file");
    const int fieldUse = Excel::Field::FindField(table.Fields.Fields, "use");
    for (const Excel::RawLine* line = table.mHead; line; line = line->GetNext()) {
        if (!HasCell(*line, fieldFile) || !HasCell(*line, fieldUse)) continue;
        const std::string use = CellText(*line, fieldUse);
        const bool useCS = MBLoader::UsesGameCode(use);
        // The letter may stand anywhere in the cell: "u", "x" and "cu" select the script side, "c"
        // alone does not.
        const bool useLua = use.find('u') != std::string::npos || use.find('x') != std::string::npos;
        if (!useCS && !useLua) continue;
        std::string name = CellText(*line, fieldFile);
        // The name becomes part of a path below, so it is checked first.
        if (!MBSource::IsNameSafe(name)) {
            FWDebugUtil::LogError("[MBLoadAssistor] bad table name in index_list : {0}", name);
            continue;
        }
        TableInfo info;
        // Built before name is moved away on the next line.
        info.uri = "mb/json/" + name;
        info.name = std::move(name);
        info.useCS = useCS;
        info.useLua = useLua;
        mTableInfos.push_back(std::move(info));
    }
    return true;
}

// Keeps reads ahead of the build. With a long list LoadAll posts tables 0 to 8; LoadFiles then
// raises mPostIndex to 18, 27 and 36 at tables 0, 1 and 2, and at table 3 stops at 43, which is 40
// ahead. From there one table is posted for each one finished.
void MBLoadAssistor::VerifyPost() {
    const auto count = static_cast<std::int32_t>(mTableInfos.size());
    for (int n = 0; n < kPostPerCall; ++n) {
        if (mPostIndex >= count || mPostIndex - mLoadIndex >= kPostAhead) return;
        // The index advances before the descriptor is read, so a table that fails is tried once
        // and left without a config.
        TableInfo& info = mTableInfos[static_cast<std::size_t>(mPostIndex++)];
        std::unique_ptr<RawConfig> config = LoadTableConfig(info.uri);
        if (!config) continue;
        std::vector<RequestHandle> requests;
        requests.reserve(config->files.size());
        bool posted = true;
        for (const std::string& file : config->files) {
            RequestHandle request = LoadAssetAsync("mb/" + file);
            if (!request) {
                FWDebugUtil::LogError("MBLoadVer: failed load async file : {0}", "mb/" + file);
                posted = false;
                break;  // the requests already posted go with `requests`
            }
            requests.push_back(std::move(request));
        }
        if (!posted) continue;
        // Set only when all requests were posted. A config therefore means that filesReq matches
        // config->files index by index, which LoadFiles relies on.
        info.config = std::move(config);
        info.filesReq = std::move(requests);
    }
}

engine::Routine MBLoadAssistor::LoadFiles() {
    MBContext::LoadEnter();
    // Tells Finish to leave the bracket if the routine is stopped or fails at one of the waits
    // below.
    mInBracket = true;
    MBContext context;
    const auto count = static_cast<std::int32_t>(mTableInfos.size());
    while (mLoadIndex < count) {
        // If posting has not passed mLoadIndex, this call tries at least that table, so a missing
        // config below means failed, not pending.
        VerifyPost();
        // The reference survives the suspensions because mTableInfos is not resized once the list
        // is read.
        TableInfo& info = mTableInfos[static_cast<std::size_t>(mLoadIndex)];
        if (!info.config) {
            ++mLoadIndex;
            continue;
        }
        bool lost = false;
        for (std::size_t i = 0; i < info.filesReq.size(); ++i) {
            RequestHandle& request = info.filesReq[i];
            if (mSettleReads) Settle(request);
            while (!request.IsDone()) {
                // Flushing before the suspension speeds up the load while a script waits, yet
                // still gives the frame back each time.
                if (mIsWaiting) AssetBundleWorker::Flush(1);
                co_await RoutineTool::waitForEndOfFrame;
            }
            std::shared_ptr<RawAsset> file = request->data().raw();
            if (!file) {
                FWDebugUtil::LogError("[MBLoadAux] failed commit async file : {0}", "mb/" + info.config->files[i]);
                lost = true;
                break;
            }
            // The list holds the file before the request is released, so the data stays alive for
            // the builds.
            info.files.push_back(std::move(file));
            request.Release();
        }
        info.filesReq.clear();
        if (lost) {
            info.CloseFiles();
            ++mLoadIndex;
            continue;
        }
        VerifyFileToTable(info);
        if (info.useCS) {
            if (const std::string wide = Excel::RawTable::TooManyColumns(info.config->fields.size()); !wide.empty()) {
                // Refused before its files are parsed, naming the descriptor.
                FWDebugUtil::LogError("failed load table : {0}, {1}", info.name, info.uri + ".json: " + wide);
            } else {
                Excel::RawTable table;
                // Rows are built only from a table that parsed, and the count is logged only after
                // a successful load. The context is released either way, ready for the next table.
                if (table.LoadConfig(info.name, *info.config, info.files) && context.Load(info.name, table))
                    FWDebugUtil::Log("[MBLoadAssistor] {0} : {1} rows", info.name, context.info->mTable->Count());
                context.Release();
            }
        }
        // Runs after the game-code build, which needs the same files, because the script builder
        // may take them. It also runs when that build failed or was refused.
        if (info.useLua) DoLuaLoad(info);
        // Closing per table keeps the files of finished tables from piling up until the end.
        info.CloseFiles();
        ++mLoadIndex;
    }
    // Cleared first so that Finish does not leave the bracket again. PostLoad then runs with the
    // bracket closed.
    mInBracket = false;
    MBContext::LoadLeave();
    MBLoader::PostLoad();
}

// --- The script hand-over ---------------------------------------------------------------

void MBLoadAssistor::DoLuaEnter() {
    const ScriptStateSource& source = TheHooks().state;
    lua_State* L = source ? source() : nullptr;
    if (!L) return;
    const int top = lua_gettop(L);
    lua_newtable(L);
    // Two copies are needed, as lua_setglobal and luaL_ref each pop one. Both name the same table;
    // the registry reference keeps it reachable even if a script overwrites the global.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "_PreloadMB");
    mLuaPreloadMB = luaL_ref(L, LUA_REGISTRYINDEX);
    mLuaContext = L;
    lua_settop(L, top);
    if (const auto& begin = TheHooks().builder.begin) {
        begin(L);
        lua_settop(L, top);
    }
}

void MBLoadAssistor::DoLuaLoad(TableInfo& info) {
    lua_State* L = mLuaContext;
    if (!L) return;
    const auto& build = TheHooks().builder.build;
    if (!build) return;
    const int top = lua_gettop(L);
    // Restores the stack on each return below and also when build throws.
    struct Restore {
        lua_State* L;
        int top;
        ~Restore() { lua_settop(L, top); }
    } restore{L, top};
    // Exactly three new values are required, since they are addressed as top + 1 to top + 3.
    if (!build(L, info) || lua_gettop(L) != top + 3) return;
    lua_createtable(L, 3, 0);
    for (int i = 1; i <= 3; ++i) {
        lua_pushvalue(L, top + i);
        lua_rawseti(L, -2, i);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, mLuaPreloadMB);
    lua_pushlstring(L, info.name.data(), info.name.size());
    // The stack now ends with the packed array, the preload table and the name, so -3 is the
    // array. After this push -3 is the preload table, and lua_rawset stores the array there under
    // the name.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
}

// Both members are taken and cleared first, so a repeated call returns at once and end runs once
// per opened hand-over. Only the registry reference is dropped; the global _PreloadMB stays for
// the scripts.
void MBLoadAssistor::DoLuaLeave() {
    lua_State* L = std::exchange(mLuaContext, nullptr);
    const int ref = std::exchange(mLuaPreloadMB, kNoRef);
    if (!L) return;
    if (ref != kNoRef) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    if (const auto& end = TheHooks().builder.end) {
        const int top = lua_gettop(L);
        end(L);
        lua_settop(L, top);
    }
}

void MBLoadAssistor::Reset() {
    // Only forgets the loader, which its routine owns. Should that routine still end later, Finish
    // compares mInstance with this and leaves a newer instance alone.
    mInstance = nullptr;
    mIsUseTool = false;
    mSettleReads = false;
    TheHooks() = Hooks{};
    verAssets.reset();
    verAssetMD5.clear();
    fileToTable.clear();
    verDirtyTables.clear();
    verUpdateNames.clear();
}

}  // namespace Plumo
