/*
 * Keeps the list of open bundles and turns their entries into assets on demand. Both the immediate
 * and the asynchronous open end in Open, which calls the installed reader, separates reserved
 * entries from assets, checks the main asset and appends the bundle to the shared state. That
 * state also holds the keys of pending opens, so either kind of open tests both collections before
 * it goes on. Loads end in LoadEntry, which hands the decoder a callback into LoadAsset, so one
 * asset can pull in others of its bundle. A reader must be installed before a bundle can open, and
 * Unload must be the last call on one.
 */
#include "engine/AssetBundle.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/AssetDecoder.h"
#include "engine/Assets.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr std::string_view kReservedPrefix = ".jux3/";
constexpr std::string_view kMainEntryName = ".jux3/main";
constexpr std::string_view kInApplicationPackage = "!assets/";

struct State {
    BundleArchiveOpener opener;
    // The sole owner of each open bundle; the raw pointers given to callers last only as long as
    // the element here.
    std::vector<std::unique_ptr<AssetBundle>> open;  // in opening order
    std::set<std::string> opening;                   // keys of pending asynchronous opens
};

State& state() {
    // Statics are destroyed in the reverse order of their construction, so the object table has to
    // be touched before `s` is built.
    static const bool tableFirst = (ObjectTable::LiveCount(), true);  // outlives the bundles
    (void)tableFirst;
    static State s;
    return s;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return fold(x) == fold(y);
           });
}

// Lets a main entry written as a text line work: "Assets/a.tpl\r\n" gives "Assets/a.tpl". The
// result is a view into the argument.
std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::string Where(std::string_view path, std::uint64_t offset) {
    return std::string(path) + " (offset " + std::to_string(offset) + ")";
}

}  // namespace

// ---- requests --------------------------------------------------------------------------

AssetBundleCreateRequest::~AssetBundleCreateRequest() {
    // A request dropped before it ran gives its reservation back here; otherwise the file could
    // not be opened again.
    if (!mKey.empty()) state().opening.erase(mKey);
}

void AssetBundleCreateRequest::Execute() {
    state().opening.erase(mKey);
    const std::string key = std::move(mKey);
    // A moved-from string has no guaranteed value, so it is cleared explicitly. With a key left in
    // place, the destructor could erase the reservation of a later request for the same file.
    mKey.clear();
    mBundle = Ref<AssetBundle>(AssetBundle::Open(mPath, mOffset, key));
}

AssetBundleRequest::AssetBundleRequest(AssetBundle* bundle, std::string name, bool all)
    : mBundle(bundle), mName(std::move(name)), mAll(all) {}

void AssetBundleRequest::Execute() {
    AssetBundle* bundle = mBundle.Get();
    // The request holds its bundle weakly, so an Unload between the call and this frame boundary
    // ends up here, and the request finishes with no assets.
    if (!bundle) {
        Log::Warning("AssetBundleRequest: the bundle was unloaded before " +
                     (mAll ? std::string("its assets") : "\"" + mName + "\"") + " loaded");
        return;
    }
    if (mAll) {
        // Wrapping each pointer in a StrongRef is what keeps the assets through an unload of
        // unreferenced ones, since the bundle itself holds them only weakly.
        for (Asset* a : bundle->LoadAllAssets()) mAssets.emplace_back(a);
    } else if (Asset* a = bundle->LoadAsset(mName)) {
        mAssets.emplace_back(a);
    }
}

Asset* AssetBundleRequest::asset() const {
    if (IsPending()) return nullptr;
    // An asset destroyed outright reads as none even through a StrongRef, so the first one still
    // alive is returned, which need not be the first one loaded.
    for (const StrongRef<Asset>& a : mAssets)
        if (Asset* live = a.Get()) return live;
    return nullptr;
}

std::vector<Asset*> AssetBundleRequest::allAssets() const {
    std::vector<Asset*> out;
    if (IsPending()) return out;
    for (const StrongRef<Asset>& a : mAssets)
        if (Asset* live = a.Get()) out.push_back(live);
    return out;
}

// ---- opening ---------------------------------------------------------------------------

void AssetBundle::SetArchiveOpener(BundleArchiveOpener opener) { state().opener = std::move(opener); }

bool AssetBundle::HasArchiveOpener() { return static_cast<bool>(state().opener); }

std::optional<std::filesystem::path> AssetBundle::ResolvePath(std::string_view path) {
    // An embedded zero byte is refused because system calls would end the path there and name a
    // different file.
    if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
    const std::size_t at = path.find(kInApplicationPackage);
    if (at == std::string_view::npos) return std::filesystem::path(path);
    // Splits at the first marker: "/data/content!assets/ui/a.jux3" gives the root "/data/content"
    // and the name "ui/a.jux3", and the join refuses names that leave the root.
    return Files::JoinUnderRoot(std::filesystem::path(path.substr(0, at)), path.substr(at + kInApplicationPackage.size()));
}

// Builds the identity used to detect a second open, such as "/data/a.jux3@128". The offset is part
// of it, so two bundles inside one file can be open together. An empty key means the path was
// refused.
std::string AssetBundle::Key(std::string_view path, std::uint64_t offset) {
    const auto file = ResolvePath(path);
    if (!file) return {};
    std::error_code ec;
    // Canonical form makes different spellings agree, for instance "/data/x/../a.jux3" and
    // "/data/a.jux3", and the weak variant accepts a file that does not exist. If it fails, the
    // path is normalised as text only, without following links.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(*file, ec);
    if (ec) canonical = file->lexically_normal();
    return canonical.string() + "@" + std::to_string(offset);
}

AssetBundle::AssetBundle(std::string path, std::uint64_t offset, std::string key,
                         std::unique_ptr<BundleArchive> archive, std::vector<Entry> entries, std::string mainName)
    : mPath(std::move(path)),
      mOffset(offset),
      mKey(std::move(key)),
      mArchive(std::move(archive)),
      mEntries(std::move(entries)),
      mMainName(std::move(mainName)) {
    // Reads the member, because the parameter `path` has already been moved from.
    const std::size_t slash = mPath.find_last_of('/');
    mName = slash == std::string::npos ? mPath : mPath.substr(slash + 1);
}

AssetBundle::~AssetBundle() = default;

// Does not look for a bundle with the same key; LoadFromFile or the reservation of the request
// must have done that. Nothing is added to the shared state until every check has passed, so a
// failed open leaves no trace but its log line.
AssetBundle* AssetBundle::Open(std::string_view path, std::uint64_t offset, const std::string& key) {
    State& s = state();
    if (!s.opener) {
        Log::Error("AssetBundle: no bundle reader installed, cannot open " + Where(path, offset));
        return nullptr;
    }
    const auto file = ResolvePath(path);
    if (!file || key.empty()) {
        Log::Error("AssetBundle: refused path " + Where(path, offset));
        return nullptr;
    }
    std::string why;
    std::unique_ptr<BundleArchive> archive;
    // A reader may report failure by returning none with a reason or by throwing; both meet in the
    // null check below.
    try {
        archive = s.opener(*file, offset, why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!archive) {
        Log::Error("AssetBundle: cannot open " + Where(path, offset) + ": " + why);
        return nullptr;
    }
    std::vector<Entry> entries;
    std::string mainName;
    bool haveMain = false;
    const std::size_t count = archive->Count();
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = archive->Name(i);
        // The prefix is matched with exact case, unlike asset names. Reserved entries other than
        // the first main entry are skipped without an error.
        if (name.starts_with(kReservedPrefix)) {
            if (name == kMainEntryName && !haveMain) {
                std::string text;
                if (!archive->Read(i, text, why)) {
                    Log::Error("AssetBundle: cannot open " + Where(path, offset) + ": main entry: " + why);
                    return nullptr;
                }
                mainName = std::string(Trim(text));
                // Set even when the text is blank, so a later main entry is not consulted and the
                // bundle simply has no main asset.
                haveMain = true;
            }
            continue;
        }
        // The archive index is stored because skipped entries shift positions: with ".jux3/main"
        // at 0 and "a.tpl" at 1, "a.tpl" becomes the first Entry but must still be read at index
        // 1.
        entries.push_back(Entry{i, std::move(name), {}, false});
    }
    if (!mainName.empty()) {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const Entry& e) { return EqualIgnoringCase(e.name, mainName); });
        if (it == entries.end()) {
            Log::Error("AssetBundle: cannot open " + Where(path, offset) + ": main asset \"" + mainName +
                       "\" is not in the bundle");
            return nullptr;
        }
        // Takes over the entry's own spelling, so mainAssetName() matches a string from
        // GetAllAssetNames() exactly even if the main entry used other case.
        mainName = it->name;
    }
    auto bundle = std::unique_ptr<AssetBundle>(
        new AssetBundle(std::string(path), offset, key, std::move(archive), std::move(entries), std::move(mainName)));
    AssetBundle* raw = bundle.get();
    s.open.push_back(std::move(bundle));
    return raw;
}

AssetBundle* AssetBundle::LoadFromFile(std::string_view path, std::uint64_t offset) {
    const std::string key = Key(path, offset);
    State& s = state();
    // A refused path has no key to compare; it goes straight on to Open, which logs the failure.
    if (!key.empty()) {
        for (const auto& b : s.open)
            if (b->mKey == key) {
                Log::Error("AssetBundle: " + Where(path, offset) + " is already open");
                return nullptr;
            }
        if (s.opening.contains(key)) {
            Log::Error("AssetBundle: " + Where(path, offset) + " is already being opened");
            return nullptr;
        }
    }
    return Open(path, offset, key);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string_view path, std::uint64_t offset) {
    std::string key = Key(path, offset);
    State& s = state();
    auto refuse = [&](const char* why) {
        Log::Error("AssetBundle: " + Where(path, offset) + why);
        // The refused request gets an empty key on purpose: with the real one, its destructor
        // would release the reservation held by the pending open it collided with.
        return AsyncOperation::Finished(
            std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest(std::string(path), offset, {})));
    };
    if (!key.empty()) {
        for (const auto& b : s.open)
            if (b->mKey == key) return refuse(" is already open");
        if (s.opening.contains(key)) return refuse(" is already being opened");
        // Reserved now, not when the request runs, so a second open made in the meantime is turned
        // away.
        s.opening.insert(key);
    }
    return AsyncOperation::Start(std::shared_ptr<AssetBundleCreateRequest>(
        new AssetBundleCreateRequest(std::string(path), offset, std::move(key))));
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    for (const auto& b : state().open) out.push_back(b.get());
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks a copy of the list, because each Unload erases an element from the real one.
    for (AssetBundle* b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

// ---- contents --------------------------------------------------------------------------

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    names.reserve(mEntries.size());
    for (const Entry& e : mEntries) names.push_back(e.name);
    return names;
}

AssetBundle::Entry* AssetBundle::FindEntry(std::string_view name) {
    for (Entry& e : mEntries)
        if (EqualIgnoringCase(e.name, name)) return &e;
    return nullptr;
}

bool AssetBundle::Contains(std::string_view name) const {
    // The cast only reuses the lookup; FindEntry changes nothing.
    return const_cast<AssetBundle*>(this)->FindEntry(name) != nullptr;
}

Asset* AssetBundle::LoadEntry(Entry& entry) {
    if (Asset* live = entry.loaded.Get()) return live;
    // Catches cycles of any length. If A refers to B and B back to A, the inner load of A finds
    // the flag set and returns none instead of recursing without end.
    if (entry.decoding) {
        Log::Error("AssetBundle " + mPath + ": \"" + entry.name + "\" refers to itself");
        return nullptr;
    }
    std::string bytes, why;
    if (!mArchive->Read(entry.index, bytes, why)) {
        Log::Error("AssetBundle " + mPath + ": cannot read \"" + entry.name + "\": " + why);
        return nullptr;
    }
    // Must be set before decoding, since the decoder can re-enter LoadAsset on this bundle through
    // the callback.
    entry.decoding = true;
    const std::size_t index = static_cast<std::size_t>(&entry - mEntries.data());
    Asset* asset = AssetDecoder::Decode(
        entry.name, std::move(bytes), [this](std::string_view ref) { return LoadAsset(ref); }, why);
    // Cleared on failure as well, so a later load tries again rather than reporting a false cycle.
    mEntries[index].decoding = false;
    if (!asset) {
        Log::Error("AssetBundle " + mPath + ": cannot load \"" + mEntries[index].name + "\": " + why);
        return nullptr;
    }
    // Only a success is remembered. After a failure, or once the asset is gone, the next load
    // reads the archive again.
    mEntries[index].loaded = Ref<Asset>(asset);
    return asset;
}

Asset* AssetBundle::LoadAsset(std::string_view name) {
    Entry* entry = FindEntry(name);
    return entry ? LoadEntry(*entry) : nullptr;
}

Asset* AssetBundle::LoadMainAsset() { return mMainName.empty() ? nullptr : LoadAsset(mMainName); }

std::vector<Asset*> AssetBundle::LoadAllAssets() {
    std::vector<Asset*> out;
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        // The first entry of a name stands for every entry of that name.
        if (FindEntry(mEntries[i].name) != &mEntries[i]) continue;
        if (Asset* a = LoadEntry(mEntries[i])) out.push_back(a);
    }
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name) {
    return AsyncOperation::Start(std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest(this, std::string(name), false)));
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync() {
    return AsyncOperation::Start(std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest(this, {}, true)));
}

// Assets go first, while the entries that point to them still exist. After the call neither this
// object nor an Entry of it may be touched.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects)
        for (Entry& e : mEntries) Assets::Destroy(e.loaded.Get());
    State& s = state();
    auto it = std::find_if(s.open.begin(), s.open.end(), [this](const auto& b) { return b.get() == this; });
    if (it == s.open.end()) return;
    // Ownership leaves the list before the element is erased, so the bundle is destroyed only once
    // the list no longer mentions it.
    std::unique_ptr<AssetBundle> doomed = std::move(*it);
    s.open.erase(it);
    doomed.reset();  // this object is gone from here on
}

}  // namespace engine
