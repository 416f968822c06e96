// Asset bundles: files of named assets, opened from a file at a byte offset.
//
// A bundle is read through the installed archive reader (BundleArchive.h); ours is the
// ".jux3" package container (docs/assets-format.md). Its entries are the assets, named by
// their full path with extension ("Assets/Data/ui/frame.tpl"), except the reserved
// entries below ".jux3/": ".jux3/main" holds the name of the main asset (UTF-8, white
// space around it ignored). A bundle whose main entry names no asset of the bundle fails
// to open.
//
// A bundle is one per file and offset: opening it again while it is open (or while an
// asynchronous open of it is pending) fails and logs an error. Bundle paths may use the
// notation "<application package>!assets/<name>" for a file inside the application
// package; with the application package being the content directory, that is
// "<content>/<name>" (names with ".." or absolute ones are refused).
//
// Loading an asset decodes its entry by extension (AssetDecoder.h) on first use; while
// the asset is alive, later loads return the same object. The bundle holds its assets
// weakly: they go at an unload of unreferenced assets like any other, and a later load
// makes them again. Unload(false) closes the bundle and leaves its loaded assets alive;
// Unload(true) destroys them too, StrongRefs or not. Either way the bundle object is
// destroyed: Refs to it read as none.
//
// Asset names are looked up ignoring ASCII case; with two entries of one name the first
// wins. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/AsyncOperation.h"
#include "engine/BundleArchive.h"

namespace engine {

class AssetBundle;

// The pending open of a bundle.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    ~AssetBundleCreateRequest() override;
    // The bundle once done; none before, on failure, or once it was unloaded.
    AssetBundle* assetBundle() const { return mBundle.Get(); }

private:
    friend class AssetBundle;
    AssetBundleCreateRequest(std::string path, std::uint64_t offset, std::string key)
        : mPath(std::move(path)), mOffset(offset), mKey(std::move(key)) {}
    void Execute() override;
    const char* kind() const override { return "AssetBundleCreateRequest"; }
    std::string mPath;
    std::uint64_t mOffset;
    std::string mKey;  // the reservation against a second open; empty once released
    Ref<AssetBundle> mBundle;
};

// The pending load of one asset or of all assets of a bundle.
class AssetBundleRequest : public AsyncOperation {
public:
    // The asset (for all assets: the first) once done; none before or on failure. The
    // operation holds what it loaded strongly while the operation lives.
    Asset* asset() const;
    // Every loaded asset (LoadAllAssetsAsync), in entry order; the one asset otherwise.
    std::vector<Asset*> allAssets() const;

private:
    friend class AssetBundle;
    AssetBundleRequest(AssetBundle* bundle, std::string name, bool all);
    void Execute() override;
    const char* kind() const override { return "AssetBundleRequest"; }
    Ref<AssetBundle> mBundle;
    std::string mName;
    bool mAll;
    std::vector<StrongRef<Asset>> mAssets;
};

class AssetBundle : public Object {
public:
    ~AssetBundle() override;

    // Installs the archive reader; without one every open fails (logged).
    static void SetArchiveOpener(BundleArchiveOpener opener);
    static bool HasArchiveOpener();

    // Opens the bundle at `offset` of `path`; none, with an error naming the path and
    // offset, when it is open already, missing or bad.
    static AssetBundle* LoadFromFile(std::string_view path, std::uint64_t offset = 0);
    // The same at a frame boundary (AsyncOperation.h). A bundle open already, or being
    // opened, gives an operation done at once without a bundle (logged).
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::string_view path,
                                                                      std::uint64_t offset = 0);
    // Open bundles, in opening order.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    // The file a bundle path names (the "!assets/" notation resolved); nullopt for a
    // refused path.
    static std::optional<std::filesystem::path> ResolvePath(std::string_view path);

    // The file's name (its last path segment).
    const std::string& name() const { return mName; }
    // The path as given, and the offset.
    const std::string& path() const { return mPath; }
    std::uint64_t offset() const { return mOffset; }

    // Asset names (full paths with extensions), in entry order, without reserved entries.
    std::vector<std::string> GetAllAssetNames() const;
    // The main asset's name; empty when the bundle has none.
    const std::string& mainAssetName() const { return mMainName; }
    bool Contains(std::string_view name) const;

    // The asset of that name; none (logged when it fails to decode or read) when absent.
    Asset* LoadAsset(std::string_view name);
    template <class T>
    T* LoadAsset(std::string_view name) {
        return dynamic_cast<T*>(LoadAsset(name));
    }
    // The main asset; none when there is none.
    Asset* LoadMainAsset();
    // Every asset that loads, in entry order (failures are logged and left out).
    std::vector<Asset*> LoadAllAssets();
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync();

    // Closes the bundle (destroys this object); with `unloadAllLoadedObjects` its loaded
    // assets are destroyed too.
    void Unload(bool unloadAllLoadedObjects);

private:
    friend class AssetBundleCreateRequest;
    struct Entry {
        std::size_t index;  // in the archive
        std::string name;
        Ref<Asset> loaded;
        bool decoding = false;
    };
    AssetBundle(std::string path, std::uint64_t offset, std::string key, std::unique_ptr<BundleArchive> archive,
                std::vector<Entry> entries, std::string mainName);
    static AssetBundle* Open(std::string_view path, std::uint64_t offset, const std::string& key);
    static std::string Key(std::string_view path, std::uint64_t offset);
    Entry* FindEntry(std::string_view name);
    Asset* LoadEntry(Entry& entry);

    std::string mPath;
    std::uint64_t mOffset;
    std::string mKey;
    std::string mName;
    std::unique_ptr<BundleArchive> mArchive;
    std::vector<Entry> mEntries;
    std::string mMainName;
};

}  // namespace engine
