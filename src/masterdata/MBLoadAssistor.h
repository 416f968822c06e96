// The master-data loader of start-up: it loads every table once without blocking the frame
// loop. Init starts the boosted routine "MBLoadAssistor.LoadAll" on the root object; it
// reads the table list, posts asynchronous reads of each table's files (at most nine
// descriptors per call, never 40 or more tables ahead of the one being built) and, table by
// table in list order, builds the game-code rows (use c or x) and hands the files to the
// script side (use u or x) once they have arrived. LoadCheck is true once no load runs;
// while a script waits for it, each frame also pushes one read through on this thread.
// The load ends with MBLoader::PostLoad.
//
// However the routine ends (a failed list, an escaping error, its host destroyed) the
// timing scope "MBLoadVerify", the load bracket and the script hand-over are closed, every
// request and file is released and mInstance is cleared; PostLoad runs only after a
// complete load.
//
// Beside the load it keeps the version assets of master data (MBLoadVer.cpp): the override
// list "mb/verConfig", the digests of listed files, the owner table of every file, the
// folders of other client versions removed from vers/, and a writer of scrambled
// replacement files (docs/masterdata-format.md).
//
// It also holds the table descriptor in its mapped form (RawConfig, RawField) and the
// descriptor reader LoadTableConfig, which the synchronous loader's readers share.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "assets/Request.h"
#include "engine/Routine.h"
#include "foundation/JsonMapper.h"
#include "platform/ScriptLua.h"

namespace Plumo {

class RawAsset;

class MBLoadAssistor {
public:
    // One column of a descriptor's "fields".
    struct RawField {
        std::string name;
        std::string type;
        std::int32_t index = 0;
        bool ignore = false;

        static constexpr auto JsonFields() {
            return std::tuple{JsonMapper::Field("name", &RawField::name), JsonMapper::Field("type", &RawField::type),
                              JsonMapper::Field("index", &RawField::index),
                              JsonMapper::Field("ignore", &RawField::ignore)};
        }
    };

    // A table descriptor "mb/json/<file>.json".
    struct RawConfig {
        std::vector<RawField> fields;
        std::vector<std::string> files;
        std::int32_t ignoreTitle = 1;

        static constexpr auto JsonFields() {
            return std::tuple{JsonMapper::Field("fields", &RawConfig::fields),
                              JsonMapper::Field("files", &RawConfig::files),
                              JsonMapper::Field("ignoreTitle", &RawConfig::ignoreTitle)};
        }

        // The column names in column order.
        std::vector<std::string> Names() const;
    };

    // Maps a descriptor text over a new RawConfig. Throws std::runtime_error whose text
    // names the descriptor `uri` and says where it is wrong: the line and column of a JSON
    // syntax error, or the member ("fields[2].name") of a wrong structure: "fields" must
    // be an array of objects with a string "name", "files" an array of strings (absent
    // "files" reads as none, or is wrong when filesRequired: the table readers need it).
    // Every file name must be a safe content name.
    static RawConfig ReadConfig(std::string_view text, std::string_view uri, bool filesRequired = false);

    // Reads fileUri + ".json" (ABLoadText); none, logged, when it cannot be read or
    // mapped, or lists no files.
    static std::unique_ptr<RawConfig> LoadTableConfig(const std::string& fileUri);

    // --- The load -------------------------------------------------------------------

    static constexpr int kPostPerCall = 9;
    static constexpr int kPostAhead = 40;
    static constexpr int kNoRef = -2;

    // One table to load.
    struct TableInfo {
        std::string name;
        std::string uri;
        std::unique_ptr<RawConfig> config;  // none: the table is skipped
        std::vector<RequestHandle> filesReq;
        std::vector<std::shared_ptr<RawAsset>> files;
        bool useLua = false;
        bool useCS = false;

        // Releases every read file (a second release is harmless) and forgets them.
        void CloseFiles();
    };

    // A table that owns files, as the version record keeps it.
    struct TableDef {
        std::string name;
        std::string uri;
        bool useLua = false;
        bool useCS = false;
    };

    // The running loader; none when no load runs.
    static inline MBLoadAssistor* mInstance = nullptr;
    static inline bool mIsUseTool = false;
    // When set, a pending read is finished at once on this thread (the asset worker's
    // Flush, waiting for a read a load thread holds) instead of over frames, so that a run
    // on the virtual clock builds its tables in the same frames every time. Set by the
    // program for headless runs.
    static inline bool mSettleReads = false;

    std::vector<TableInfo> mTableInfos;
    bool mIsWaiting = false;
    std::int32_t mLoadIndex = 0;
    std::int32_t mPostIndex = 0;
    std::int32_t mLuaPreloadMB = kNoRef;
    // The script state during the hand-over (DoLuaEnter to DoLuaLeave), else none.
    lua_State* mLuaContext = nullptr;
    std::int64_t mPreMBSize = 0;
    double mTotalMBSize = 0;

    // Once per run (shared with MBLoader::Init): LoadVerCfg, then the load on the root.
    // When the routine cannot start there (no root, or one not active and enabled), the
    // reason is logged, no instance stays and the guard is cleared: a later Init loads.
    static void Init();
    // True when no load runs (ended, or never started); otherwise marks the script as
    // waiting and gives false.
    static bool LoadCheck();
    // Every registered table back to zero rows; both load flags cleared.
    static void Unload();
    // The asynchronous read of a raw asset; none when it cannot be posted.
    static RequestHandle LoadAssetAsync(const std::string& file);
    // Its synchronous twin.
    static std::shared_ptr<RawAsset> LoadAsset(const std::string& file);

    bool LoadTableInfos();
    void VerifyPost();
    engine::Routine LoadFiles();
    void DoLuaEnter();
    void DoLuaLoad(TableInfo& info);
    void DoLuaLeave();

    // Where the hand-over finds the script state (the add-on manager's, installed by the
    // program); none: the hand-over does nothing.
    using ScriptStateSource = std::function<lua_State*()>;
    static void SetScriptStateSource(ScriptStateSource source);
    // The builder of the script tables: begin when the hand-over opens (DoLuaEnter), build
    // for each table from its files (true when it left the three values columns, rows and
    // row count on L's stack; it may take the files), end when the hand-over closes
    // (DoLuaLeave). A part not installed does nothing (without build no table is stored).
    struct LuaTableBuilder {
        std::function<void(lua_State* L)> begin;
        std::function<bool(lua_State* L, TableInfo& info)> build;
        std::function<void(lua_State* L)> end;
    };
    static void SetLuaTableBuilder(LuaTableBuilder builder);

    // Test seam: no load, no hooks, the version record empty.
    static void Reset();

    // --- Version assets (MBLoadVer.cpp) ---------------------------------------------

    static constexpr std::string_view verConfig = "mb/verConfig";
    // The rotation of the scramble, in bits (both directions).
    static constexpr int kVerRotate = 3;

    static inline std::optional<std::vector<std::string>> verAssets;
    static inline std::unordered_map<std::string, std::optional<std::string>> verAssetMD5;
    static inline std::unordered_map<std::string, std::shared_ptr<TableDef>> fileToTable;
    static inline std::vector<std::shared_ptr<TableDef>> verDirtyTables;
    static inline std::unordered_map<std::string, std::string> verUpdateNames;

    static void LoadVerCfg();
    static void LoadVerRes();
    // The current version's folder below vers/ after the others were removed; none.
    static std::optional<std::string> MakeVerResDir();
    static void VerifyFileToTable(const TableInfo& info);
    static void SetVerAssetMD5(const std::string& name, const std::uint8_t* data, std::size_t size);
    // Stores data scrambled below update/ver/<version>/file; false when refused or failed.
    static bool SaveVerAsset(const std::string& file, const std::vector<std::uint8_t>& data);
    // name = digest into the table at stack index tb of the script state.
    static void ForLuaAllMD5(lua_State* L, int tb);
    static void VerEncrypt(std::uint8_t* d, const std::uint8_t* pBytes, int c);
    static void VerDecrypt(std::uint8_t* d, const std::uint8_t* pBytes, int c);
    // 32 lower-case hex digits.
    static std::string Digest(const std::uint8_t* data, std::size_t size);

private:
    static engine::Routine LoadAll(std::shared_ptr<MBLoadAssistor> self);
    // Closes whatever the load left open; clears mInstance.
    void Finish();

    bool mInBracket = false;
    // Set by the routine's first step.
    bool mStarted = false;
};

using MBRawConfig = MBLoadAssistor::RawConfig;

}  // namespace Plumo
