/*
 * Finds a resource path's file under the content directory, decodes it and remembers the resulting
 * asset by path. Load checks the remembered assets first, then the paths being decoded, and only
 * then goes to disk. The decoder gets Load as its callback, so an asset that refers to others
 * loads them through the same route. The asynchronous forms wrap the same work in operations that
 * run later.
 */
#include "engine/Resources.h"

#include <map>
#include <set>
#include <string>

#include "engine/Application.h"
#include "engine/AssetDecoder.h"
#include "engine/Assets.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {

// What each path loaded, while it lives; and the paths being decoded now (a material
// naming itself as a texture must not recurse).
struct State {
    // These references do not keep an asset alive, so Load must check that an entry still reads
    // one.
    std::map<std::string, Ref<Asset>, std::less<>> loaded;
    std::set<std::string, std::less<>> decoding;
    std::weak_ptr<AsyncOperation> unloading;
};

State& state() {
    static State s;
    return s;
}

class UnloadUnusedOperation : public AsyncOperation {
public:
    static std::shared_ptr<UnloadUnusedOperation> Make() {
        // The constructor is private, so std::make_shared could not call it; the same holds for
        // ResourceRequest in LoadAsync.
        return Start(std::shared_ptr<UnloadUnusedOperation>(new UnloadUnusedOperation));
    }

private:
    UnloadUnusedOperation() = default;
    void Execute() override { Assets::UnloadUnused(); }
    const char* kind() const override { return "UnloadUnusedAssets"; }
};

}  // namespace

std::filesystem::path Resources::Root() { return Application::dataPath() / "Resources"; }

std::optional<std::filesystem::path> Resources::FindFile(std::string_view path) {
    if (path.empty() || path.back() == '/') return std::nullopt;
    const auto joined = Files::JoinUnderRoot(Root(), path);
    if (!joined) {
        Log::Warning("Resources: refused path \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    const std::string stem = joined->filename().string();
    const std::filesystem::path dir = joined->parent_path();
    for (const std::string& file : Files::List(dir)) {
        // For the stem "atlas", "atlas.png" passes, while "atlas2.png" has no dot after the stem
        // and "atlas." has an empty extension. The next test turns down "atlas.old.png" for its
        // second dot.
        if (file.size() <= stem.size() + 1 || file.compare(0, stem.size(), stem) != 0 || file[stem.size()] != '.')
            continue;
        if (file.find('.', stem.size() + 1) == std::string::npos) return dir / file;
    }
    return std::nullopt;
}

Asset* Resources::Load(std::string_view path) {
    State& s = state();
    if (auto it = s.loaded.find(path); it != s.loaded.end()) {
        if (Asset* live = it->second.Get()) return live;
        s.loaded.erase(it);
    }
    // Catches longer loops too: if a loads b and b names a, the inner load of a gives none.
    if (s.decoding.contains(path)) {
        Log::Error("Resources: \"" + std::string(path) + "\" refers to itself");
        return nullptr;
    }
    const auto file = FindFile(path);
    if (!file) return nullptr;
    auto bytes = Files::ReadAll(*file);
    if (!bytes) {
        Log::Error("Resources: cannot read " + file->string());
        return nullptr;
    }
    const std::string key(path);
    // Must come before Decode, which can call back into Load, and be undone on success and failure
    // alike, or later loads of this path would be refused as self-references.
    s.decoding.insert(key);
    std::string why;
    Asset* asset = AssetDecoder::Decode(file->filename().string(), std::move(*bytes),
                                        [](std::string_view ref) { return Resources::Load(ref); }, why);
    s.decoding.erase(key);
    if (!asset) {
        Log::Error("Resources: cannot load " + file->string() + ": " + why);
        return nullptr;
    }
    s.loaded.insert_or_assign(key, Ref<Asset>(asset));
    return asset;
}

// The strong reference keeps the result alive while the request is held, which the path table
// alone would not do.
void ResourceRequest::Execute() { mAsset = StrongRef<Asset>(Resources::Load(mPath)); }

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    return AsyncOperation::Start(std::shared_ptr<ResourceRequest>(new ResourceRequest(std::string(path))));
}

void Resources::UnloadAsset(Asset* asset) { Assets::Destroy(asset); }

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    auto op = UnloadUnusedOperation::Make();
    // Held weakly, so tracking does not prolong the operation's life; once it is gone, the lock in
    // IsUnloadingUnusedAssets fails and the answer is false.
    state().unloading = op;
    return op;
}

bool Resources::IsUnloadingUnusedAssets() {
    auto op = state().unloading.lock();
    return op && op->IsPending();
}

}  // namespace engine
