// Built-in resources: asset files of the content directory (the application package),
// found by path.
//
// A resource path has "/" separators and no extension, e.g. "ab_idx" or "ui/atlas". Its
// file is <Application::dataPath()>/Resources/<path>.<ext>: the file in that directory
// whose name is the path's last segment, a ".", and an extension without further dots;
// when several match, the first in bytewise order. The extension chooses the asset kind
// (AssetDecoder.h). Paths are case-sensitive; a path that is empty, absolute or holds
// ".." or a NUL finds nothing (logged as a warning).
//
// A path loads once: while its asset is alive, Load returns the same object. A missing
// resource gives none without a log; a file that cannot be read or decoded gives none
// with an error naming the file.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Asset.h"
#include "engine/AsyncOperation.h"

namespace engine {

// The pending load of a built-in resource.
class ResourceRequest : public AsyncOperation {
public:
    // The loaded asset once done; none before, when missing, or when it was destroyed
    // since. The operation holds it strongly while the operation lives.
    Asset* asset() const { return mAsset.Get(); }
    const std::string& path() const { return mPath; }

private:
    friend class Resources;
    explicit ResourceRequest(std::string path) : mPath(std::move(path)) {}
    void Execute() override;
    const char* kind() const override { return "ResourceRequest"; }
    std::string mPath;
    StrongRef<Asset> mAsset;
};

class Resources {
public:
    // "Resources" below the content directory.
    static std::filesystem::path Root();
    // The file of a path, or nullopt when there is none (also for a refused path).
    static std::optional<std::filesystem::path> FindFile(std::string_view path);

    static Asset* Load(std::string_view path);
    // Load, then none unless the asset is a T.
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path));
    }
    // Load at a frame boundary (AsyncOperation.h).
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);

    // Destroys a loaded asset at once (Assets::Destroy).
    static void UnloadAsset(Asset* asset);
    // Unloads every asset nothing references (Assets::UnloadUnused) at a frame boundary.
    // While one is pending, IsUnloadingUnusedAssets is true.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    static bool IsUnloadingUnusedAssets();
};

}  // namespace engine
