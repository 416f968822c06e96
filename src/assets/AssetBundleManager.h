// The asset manager: resolves every asset name of the game to one index record
// (Jux3AssetInfo) that says where the asset comes from, and keeps in that record the object
// the asset was last committed as.
//
// Sources, in order of precedence (the first to name an asset wins; within one bundle or
// package the first occurrence wins):
//   1. loose bundle files "*.bytes" of the update directory (listing order),
//   2. the bundles named by the built-in list "ab_idx" (one file name a line, trimmed),
//   3. package files "*.jux3" of the update directory,
//   4. the packages inside the application package named by the built-in list "jux3_idx",
//   5. built-in resources: any name the index does not hold.
// The update step's own bundles "game_update.bytes" and "gcloud_update.bytes" (any letter
// case) never join the index. Empty lines of the two lists name nothing and are skipped.
//
// Keys: a bundle asset is keyed by the full path the bundle lists, except that a path
// below "Assets/Data/" (any case) loses that prefix and its extension; a package entry by
// its name. Look-ups ignore ASCII letter case; a key keeps the spelling it was first
// stored with. The bundle and package tables address their members by one byte, so each
// takes at most 256; further bundles or packages are left out and named as failures.
//
// The index is built once (Init, in start-up step 1, before the load threads start) and
// released by Free; Init may build again afterwards. Between the two, the tables and the
// records' source fields do not change; only a record's flag, load type and handle do
// (Commit and the cache operations, Jux3AssetInfo.h), and look-ups may add records of
// built-in resources, which are never listed by GetFiles.
//
// The synchronous loaders (AssetBundleManagerLoad.cpp) load on the main thread: engine
// objects by name (Load, LoadAuto: resolved through the index, loaded from the record's
// source and committed to the record), and texts, bytes, raw data and lines, which are
// read anew at every call and never committed. The AB forms of the text and byte loads let
// a loose replacement file in the res directory win over packaged content. Init installs
// the loaders into the hooks below (InstallLoaders). The asynchronous loads (LoadAsync,
// AssetBundleManagerAsync.cpp) hand out reference-counted requests (Request.h) that the
// asset worker (AssetBundleWorker.h) serves and the per-frame step (DoUpdateRequests,
// AssetBundleManagerStep.cpp) moves on; the worker installs the hooks that CacheAsync,
// the active-request checks and Free use.
//
// Main thread only, except that the load threads read the package table and the records'
// source fields while the index is in use.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "assets/AssetObject.h"
#include "assets/AssetOrigin.h"
#include "assets/RawData.h"
#include "engine/Asset.h"
#include "assets/Jux3Reader.h"
#include "platform/JuxCore.h"

namespace engine {
class AssetBundle;
class AssetBundleCreateRequest;
class AsyncOperation;
class Material;
class Object;
class Shader;
class Texture2D;
}  // namespace engine

namespace Plumo {

class Request;
class RequestHandle;

class AssetBundleManager {
public:
    // Where an asset comes from.
    enum class SourceType : std::uint8_t { Resources = 0, AssetBundle = 1, Package = 2 };
    // The file type of a package entry (low nibble of its kind byte).
    enum class Jux3FileType : std::uint8_t { Raw = 0, AssetBundle = 1, Texture2D = 2 };
    // How a committed object is post-processed (Jux3AssetInfo::VerifyLoadObject).
    enum class LoadType : std::uint8_t { None = 0, Common = 1, Fbx = 2, FbxRef = 3, MaterialRef = 4, TemplateRef = 5 };
    // Bits of Jux3AssetInfo::flag.
    enum class AssetState : std::uint8_t { Fail = 1, InResources = 2, Cache = 4 };
    static constexpr std::uint8_t Bit(AssetState state) { return static_cast<std::uint8_t>(state); }

    class Jux3AssetInfo;  // Jux3AssetInfo.h
    class RawAsset_Data;  // RawAssetKinds.h
    class RawAsset_Text;
    class RawAsset_File;
    class CharData;  // CharData.h
    class RequestDone;        // AssetRequests.h
    class RawAsset_Request;
    class Texture2D_Request;
    template <class T>
    class RequestCache;
    class ObjectValueCache;   // below

    // The name to record table: keys compared ignoring ASCII case.
    using AssetInfoDictionary = std::unordered_map<std::string, std::shared_ptr<Jux3AssetInfo>,
                                                   PkgTools::PkgPathComparer, PkgTools::PkgPathComparer>;

    // One open package of the package table.
    class PackageInfo {
    public:
        PackageInfo(JuxHandle handle, std::string fileUri, std::int32_t offset)
            : handle(handle), fileUri(std::move(fileUri)), offset(offset) {}
        ~PackageInfo() { Close(); }
        PackageInfo(const PackageInfo&) = delete;
        PackageInfo& operator=(const PackageInfo&) = delete;

        // The package library's handle; 0 once closed.
        JuxHandle handle = 0;
        // The file plainly stored bundle entries are opened from: the package file, or the
        // application package for a package inside it.
        std::string fileUri;
        // Where the package starts inside fileUri.
        std::int32_t offset = 0;
        // Whether the package lies inside the application package (else the update directory).
        bool inAppPackage = false;

        // Closes the handle once.
        void Close();
    };

    // One loose bundle of the bundle table.
    class AssetBundleInfo {
    public:
        std::string fileUri;  // the bundle file (or "<application package>!assets/<name>")
        std::string name;     // the file name, or the line of "ab_idx"
        // The open bundle; none once unloaded.
        engine::Ref<engine::AssetBundle> bundle;
        // The bundle's asset names as it lists them, full paths with extensions.
        std::vector<std::string> mAssetNames;
        // Whether the bundle lies inside the application package (else the update directory).
        bool inAppPackage = false;
    };

    // The build context: the paths it uses and the texts it collects.
    struct Jux3ContextStruct {
        static constexpr std::string_view GxASSETS_JUX3PATH = "Assets/Data/";
        // The application package's assets folder in the bundle path notation.
        std::string streamingAssetsPath;
        std::string sbError;
        std::string sbLog;

        Jux3ContextStruct();
        // Builds the index into the manager's tables.
        void Load();
        void LoadAssetBundles(AssetInfoDictionary& dictionary);
        void LoadPackages(AssetInfoDictionary& dictionary);
    };

    static constexpr std::string_view updateGameBundleName = "game_update.bytes";
    static constexpr std::string_view updateGCloudBundleName = "gcloud_update.bytes";
    static constexpr std::string_view GxASSETS_JUX3PATH = "Assets/Data/";
    // The raw texture header size.
    static constexpr std::int32_t TextureDataOffset = 8;
    // The dictionary's capacity, and the count from which the build logs an overflow.
    static constexpr std::int32_t cMaxFileCount = 35000;
    // How many members the bundle table and the package table can address.
    static constexpr std::size_t cMaxSources = 256;

    // Loads started (the loaders raise it); read as a sign of loading activity.
    static inline std::atomic<std::int32_t> mLoadCount{0};

    // --- The index ------------------------------------------------------------------

    // Builds the index once per run (again only after Free). Logs
    // "[AssetBundleManager]init start", then "... init done" or "... init failed"; an
    // exception is logged as "[AssetBundleManager]init error : {0}" and not raised.
    static void Init();
    // Stops whatever reads through the packages (the before-free hook), then releases
    // every record, package and bundle the index holds.
    static void Free();

    // True for a non-empty name the dictionary holds.
    static bool Exists(std::string_view name);
    // The record of a name; a name the index does not hold first gets a new record of a
    // built-in resource, added to the dictionary only. None before Init.
    static std::shared_ptr<Jux3AssetInfo> GetAssetInfo(std::string_view name);
    // The record of an indexed name, without adding one; none when absent.
    static std::shared_ptr<Jux3AssetInfo> FindAssetInfo(std::string_view name);
    // The indexed names below a directory ("/" appended when missing), in sorted order.
    static std::vector<std::string> GetFiles(std::string_view directory);

    // Opens a package file; none when the library cannot open it.
    static std::shared_ptr<PackageInfo> OpenPkg(const std::string& path);
    // Opens a package inside the application package; none when it cannot be opened.
    static std::shared_ptr<PackageInfo> OpenPkgInAssets(const std::string& name);
    // Adds the package's entries to the dictionary (names already there are kept) as
    // records of source position `position`; false when the position does not fit a
    // record or the library gives no file-info list.
    static bool LoadPkg(AssetInfoDictionary& dictionary, const PackageInfo& package, std::int32_t position);

    // Equal, ignoring case, to "game_update.bytes" or "gcloud_update.bytes".
    static bool CheckIgnoreBundle(std::string_view fileName);
    // Length of the extension with its ".", searching back from the end and stopping at
    // "/" or "\"; 0 for none.
    static std::int32_t GetFileExtLength(std::string_view path);
    // Longer than 7 characters, "A" or "a", then exactly "ssets", then "/" or "\".
    static bool CheckASSETS_PREFIX(std::string_view name);
    // prefix + file, joined once per (prefix, file) pair and kept.
    static const std::string& CacheConcat(const std::string& prefix, const std::string& file);
    // Sets the update directory to none.
    static void Clear();

    // The tables (for the loaders, the worker and tests). None / empty before Init.
    static const AssetInfoDictionary* mPkgAssetInfosDic();
    static const std::vector<std::shared_ptr<Jux3AssetInfo>>* mResAssetInfos();
    static const std::vector<std::shared_ptr<AssetBundleInfo>>& mAssetBundleInfos();
    static const std::vector<std::shared_ptr<PackageInfo>>& mPackageInfos();
    static bool mForceInit1st();
    // The package of a package record; none when its position is not in the table.
    static const PackageInfo* PackageOf(const Jux3AssetInfo& info);

    // --- Handles and caching -----------------------------------------------------------

    // None for none and for a destroyed engine object, else the object.
    static AssetObject GetValidAsset(const AssetObject& object);
    // True with no object for a failed record; true with the object when the handle's
    // target is live; false otherwise.
    static bool CheckJux3AssetInfo(Jux3AssetInfo& info, AssetObject& object);
    // The live object of an indexed name; never loads and never adds a record.
    static AssetObject GetAsset(std::string_view name);
    // validate of every record.
    static void ValidateAssetInfos();
    // Sets the cache state of an indexed asset that has not failed.
    static bool MarkCache(std::string_view name, bool cache);
    // Marks the asset cached, then loads it synchronously; the result is held strongly.
    static AssetObject Cache(std::string_view name);
    // Marks the asset cached, then starts an asynchronous load.
    static bool CacheAsync(std::string_view name);
    // CacheAsync of every name GetFiles lists below the directory.
    static void CacheAllAsync(std::string_view directory);
    // True when the name is indexed and an asynchronous request for it is active.
    static bool CheckAsyncRequest(std::string_view name);
    // Destroys a committed engine object at once; false (and nothing changed) while an
    // asynchronous request for the record is active.
    static bool DestroyAsset(std::string_view name);
    // Destroys a live engine object at once, assets included.
    static void DestroyAsset(engine::Object* object);
    // Unloads every open loose bundle of that name (exact case); its loaded objects stay.
    static void UnloadAssetBundle(std::string_view bundleName);

    // --- Synchronous loaders ----------------------------------------------------------

    // A timing scope: while the diagnostics switch (AssetBundleUri::mIsWarnEnable) is on it
    // notes its kind, name and the tick count, and at its end logs
    // "Large Asset : {0}ms, {1}, {2}" with the milliseconds, the innermost step's kind
    // (foo) and the name. With the switch off it takes no tick count and logs nothing.
    class ABStackWrap {
    public:
        ABStackWrap(std::string_view name, std::string_view kind);
        ~ABStackWrap();
        ABStackWrap(const ABStackWrap&) = delete;
        ABStackWrap& operator=(const ABStackWrap&) = delete;

        // The kind of the step now running, shared by all scopes (the steps set it too).
        static inline std::string_view foo;
        std::string abName;
        std::int32_t tick = 0;
    };

    // The object load of a name in the scope "PkgBundleMgr.Load" (LoadAuto). `type` is
    // what the caller asks for: typeid(RawAsset) wraps a text asset as a raw asset; any
    // other type loads the object as it is.
    static AssetObject Load(std::string_view name, const std::type_info& type = typeid(engine::Object));
    // Load, then none unless the object is a T (an engine type).
    template <class T>
    static T* Load(std::string_view name) {
        return Load(name, typeid(T)).template As<T>();
    }
    // Load of a raw asset: a raw package entry, or a built-in text asset wrapped.
    static std::shared_ptr<RawAsset> LoadRawAsset(std::string_view name);
    static engine::Shader* ABLoadShader(std::string_view name);
    static engine::Texture2D* ABLoadTexture(std::string_view name);
    static engine::Material* ABLoadMaterial(std::string_view name);

    // None before Init. Otherwise the record of the name (a new built-in resource record
    // for a name the index does not hold); a failed record gives none and a committed one
    // its live object without loading; a record that is resolving its reference now gives
    // none, logged as "Asset error : reference loop a -> b -> a" (Jux3AssetInfo); else
    // Commit(LoadSync(record, type)).
    static AssetObject LoadAuto(std::string_view name, const std::type_info& type = typeid(engine::Object));
    // Loads from the record's source without looking at its state; raises mLoadCount.
    static AssetObject LoadSync(Jux3AssetInfo& info, const std::type_info& type);
    // The built-in resource of that path (CheckRawAssetText applied); none when absent.
    // Resource paths are case-sensitive but the index is not: when no resource has the
    // exact path, the one whose path equals it ignoring ASCII case is loaded (at each level
    // the first match in bytewise order). The asynchronous resource step falls back on it.
    static AssetObject LoadResource(std::string_view name, const std::type_info& type);
    // The object unchanged unless a raw asset is asked for; then a text asset becomes a
    // RawAsset_Text over it, and anything else none (logged).
    static AssetObject CheckRawAssetText(std::string_view name, const AssetObject& object, const std::type_info& type);
    // A package entry by its file type: a texture, a raw asset (owning the library's
    // buffer), or the main (else first) asset of a bundle stored plainly in the package,
    // opened in place at the package's offset + the entry's raw offset and closed again.
    static AssetObject LoadPackage(Jux3AssetInfo& info);
    // A texture from a raw texture entry (the 8-byte header, then the pixels); none for
    // fewer than 8 bytes. An unknown format, pixel data shorter than the size, format and
    // mip chain need, or any other error is logged as "LoadTexture error : {0}" and gives
    // none. The buffer is never freed here.
    static engine::Texture2D* LoadTexture(std::string_view name, const std::uint8_t* buffer, std::int32_t size);
    static engine::Texture2D* LoadTextureAuto(std::string_view name, const std::uint8_t* buffer, std::int32_t size) {
        return LoadTexture(name, buffer, size);
    }

    // The text of a raw package entry or of a built-in text asset; none otherwise (also
    // for an asset of a loose bundle). Adds no record.
    static std::optional<std::string> LoadText(std::string_view name);
    // getFileContent of the record's package entry into `buffer`; its size, negative on
    // failure (then no buffer).
    static std::int32_t LoadPackageRaw(const Jux3AssetInfo& info, std::uint8_t*& buffer);
    // The bytes of a raw package entry (the library's buffer, not copied) or of a built-in
    // text asset; a count of -1 for anything else. Adds no record.
    static RawData LoadRaw(std::string_view name);
    // LoadRaw's content as a byte array of its own (the shared empty array for empty
    // content); none when there is none.
    static RawData::ByteArray LoadBytes(std::string_view name);

    // Replacement files: res directory + name + extension, looked at only when the res
    // directory existed at start. A name + extension holding a "." or ".." segment, a
    // leading "/", a backslash or a NUL names no replacement file (the index is asked).
    // The replacement file's text (a byte-order mark chooses UTF-16 and is dropped, as is
    // a UTF-8 one), else LoadText(name).
    static std::optional<std::string> ABLoadText(std::string_view name, std::string_view extension);
    // LoadReplacementBytes when it gives bytes, else LoadBytes(name).
    static RawData::ByteArray ABLoadBytes(std::string_view name, std::string_view extension);
    // The replacement bytes as {data, count} when there are any, else LoadRaw(name).
    static RawData ABLoadRaw(std::string_view name, std::string_view extension);
    // The same two loads, also saying where the content came from (None when there is none):
    // the replacement file, else the origin of the index's source (OriginOf).
    static RawData::ByteArray ABLoadBytes(std::string_view name, std::string_view extension, AssetOrigin& origin);
    static RawData ABLoadRaw(std::string_view name, std::string_view extension, AssetOrigin& origin);
    // Where the index's content of a name lies, replacement files not considered: a record
    // of a package or bundle of the update directory gives UpdateDirectory; one inside the
    // application package, a built-in resource or a name the index does not hold gives
    // AppPackage; a record whose package or bundle is not in the table gives None.
    static AssetOrigin OriginOf(std::string_view name);
    // The bytes of directory + name + extension, none when it does not exist: 0 or 1 byte
    // as read; from FF FE on the whole file (mark included) decoded as UTF-16 little-endian
    // and encoded as UTF-8; longer than 2 bytes from EF BB BF on, without those three;
    // anything else as read.
    static RawData::ByteArray LoadReplacementBytes(std::string_view directory, std::string_view name,
                                                   std::string_view extension);
    // The replacement file's last write time, else the largest time value.
    static std::filesystem::file_time_type GetFileTime(std::string_view name, std::string_view extension);
    // UTF-8 bytes split into their lines that are not empty (an empty array for none).
    static std::vector<std::string> ABLoadLines(const RawData::ByteArray& bytes);
    // Characters split at LF, CR or CR LF; empty lines are dropped.
    static std::vector<std::string> LoadLines(const CharData& characters);

    // Installs the loaders into the hooks that are still empty: the synchronous object load
    // (SetLoadAuto) and the reference records' binding (Jux3AssetInfo::SetReferenceHooks,
    // TemplateRef.h). Init calls it.
    static void InstallLoaders();
    // Finds an active asynchronous bundle request of the record with a bundle-opening
    // operation (true when there is one) and gives that operation's bundle, none while it
    // is not open yet. LoadPackage asks it when the bundle it opens in place is open
    // already (the engine refuses to open one bundle twice). Installed by the asset worker.
    using ActiveBundleLookup = std::function<bool(const Jux3AssetInfo& info, engine::AssetBundle*& bundle)>;
    static void SetActiveBundleLookup(ActiveBundleLookup lookup);
    // Installs the binding of the reference records (TemplateRef.cpp) where none is set.
    static void InstallReferenceRecords();

    // --- Asynchronous loads (AssetBundleManagerAsync.cpp) -----------------------------

    // The request of a name; none before the index is built, without an asset worker, or
    // for a record of a bad source type ("PkgBundleMgr.Load : bad source type {0} "). A
    // loaded or failed record answers with a RequestDone (nothing posted, no counter
    // moved); an active request of the record is shared (one more reference); otherwise a
    // new request by the record's source and file type goes to the asset worker. The type
    // is passed on but chooses nothing.
    static RequestHandle LoadAsync(std::string_view name, const std::type_info& type = typeid(engine::Object));
    // The live object of an indexed name when it is a T, else none.
    template <class T>
    static T* GetAsset(std::string_view name) {
        return GetAsset(name).template As<T>();
    }
    // Shares the record's active request or makes a new one (see LoadAsync).
    static RequestHandle DoLoadAsync(const std::shared_ptr<Jux3AssetInfo>& info, const std::type_info& type);
    static RequestHandle LoadResourceAsync(const std::shared_ptr<Jux3AssetInfo>& info, const std::type_info& type);
    static RequestHandle LoadAssetBundleAsync(const std::shared_ptr<Jux3AssetInfo>& info);
    // By file type: a raw entry or a raw texture becomes a data request; a bundle stored
    // plainly a bundle request; a bundle not stored plainly a request done at once with no
    // asset (no commit, no log: the next LoadAsync tries again).
    static RequestHandle LoadPackageAsync(const std::shared_ptr<Jux3AssetInfo>& info);
    // getFileContent of the record's entry, on a load thread; the size, negative on failure.
    static std::int32_t LoadPackageRawAsync(const Jux3AssetInfo& info, std::uint8_t*& buffer);
    // A new record of a built-in resource stored under the name.
    static std::shared_ptr<Jux3AssetInfo> AssetToAddResources(std::string_view name);

    template <class T>
    static T* GetRequest(const std::shared_ptr<Jux3AssetInfo>& info);
    template <class T>
    static void PutRequest(T* request);

    // Requests in the worker's active table.
    static std::int32_t RequestCount();
    // True until GameGlobal::IsAppStarted: it selects the start-up budgets.
    static bool IsAnyLoading();
    // Asks for an unload of unreferenced assets (run by DoUpdateRequests).
    static void UnloadUnusedAssets();
    static bool UnloadUnusedAssetsPosted() { return mPostUnloadUnusedAssets; }
    static void OnAssetBundleLoad(const Jux3AssetInfo& info);
    static void OnAssetBundleUnload(const Jux3AssetInfo& info);

    // While set, waiting bundle steps load synchronously (the scene switch sets it).
    static inline bool mForceSync = false;
    // New requests made while mForceSync is set.
    static inline std::int32_t mForceSyncCount = 0;
    // A running unload of unreferenced assets.
    static inline std::shared_ptr<engine::AsyncOperation> mUnloadUnusedAssets;
    static inline bool mPostUnloadUnusedAssets = false;
    // Names of records whose package bundle is open, each with the value 1.
    static std::unordered_map<std::string, std::int32_t>& mAssetBundlesLoaded();

    // --- Request stepping and the value cache (AssetBundleManagerStep.cpp) ----------

    // The per-frame step: a pending unload of unreferenced assets (it starts only in a
    // frame with no active request, and while it runs nothing else steps), then the bundle
    // requests, the reference completions and the value-cache sweep.
    static void DoUpdateRequests();
    // Bundle steps: 100 a frame while loading, else 10.
    static void UpdateBundleRequest();
    // Reference completions: 100 a frame while loading, else 5 when more than 20 wait,
    // else 2.
    static void UpdateAssetRefRequest();
    // Sweeps when more than 300 frames passed since the last sweep; frees entries not
    // looked up for 5000 frames or more.
    static void UpdateValueCache();
    // The name's request, finished now by a synchronous load when it is a bundle request
    // (whatever its state); other kinds are returned as they are.
    static RequestHandle LoadAsyncBoost(std::string_view name);
    // Bundle requests waiting for the loads of what they refer to.
    static std::size_t AssetRefRequestCount();
    // Empties that waiting list: each entry's dependency requests are released and the
    // entry goes back to its spare list; its bundle request is not completed (the worker
    // drops it with its active requests).
    static void DropAssetRefRequests();

    // The object value cache: one entry per engine object, holding it strongly, ordered
    // by last look-up. The UI keeps per-material values in `data`.
    class ObjectValueCache {
    public:
        ObjectValueCache* next = nullptr;  // the next newer entry; in the spare list, the next spare
        ObjectValueCache* prev = nullptr;  // the next older entry
        engine::Ref<engine::Object> asset;
        std::string name;
        std::any data;
        std::int32_t frame = 0;

    private:
        friend class AssetBundleManager;
        engine::StrongRef<engine::Asset> mHold;  // keeps an engine asset loaded
        int mKey = 0;                 // the object's instance id
    };
    // The object's entry (made on a miss), marked as used in this frame.
    static ObjectValueCache* GetValueCache(engine::Object* object);
    static void InsertValueCache(ObjectValueCache* entry);
    static void RemoveValueCache(ObjectValueCache* entry);
    // Unlinks, forgets and keeps the entry as a spare.
    static void FreeValueCache(ObjectValueCache* entry);
    static void ClearCacheValue();
    static std::size_t ValueCacheCount();
    // The frame of the last sweep.
    static inline std::int32_t objectValueCacheFrame = 0;

    // Free's part for the asynchronous side: forced sync off, the reference-request lists
    // and the value cache cleared.
    static void FreeAsync();

    // --- Hooks: the loaders and the asset worker install these; tests replace them --------

    // Runs first in Free: stops the load threads that read through the packages.
    static void SetBeforeFree(std::function<void()> hook);
    // The synchronous object load of a name (used by Cache).
    static void SetLoadAuto(std::function<AssetObject(std::string_view name)> load);
    // Starts an asynchronous load of a name (used by CacheAsync); false when nothing was
    // posted.
    static void SetLoadAsync(std::function<bool(std::string_view name)> load);
    // Whether an asynchronous request for the record is active.
    static void SetActiveRequestCheck(std::function<bool(const Jux3AssetInfo& info)> check);

    // Test seam: Free, then forget every hook and the CacheConcat table.
    static void Reset();
};

}  // namespace Plumo
