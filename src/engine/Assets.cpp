#include "engine/Assets.h"

#include <map>
#include <unordered_set>

namespace engine {

namespace {

// Owned assets by instance id, so that every walk goes in creation order.
// The addresses are checked before a pointer is followed, so that a caller may ask about
// an asset that is gone.
struct Registry {
    std::map<int, std::unique_ptr<Asset>> assets;
    std::unordered_set<const Asset*> addresses;

    std::unique_ptr<Asset> Take(std::map<int, std::unique_ptr<Asset>>::iterator& it) {
        std::unique_ptr<Asset> doomed = std::move(it->second);
        addresses.erase(doomed.get());
        it = assets.erase(it);
        return doomed;
    }
};

Registry& registry() {
    // The object table must outlive the registry, whose destruction removes objects from
    // it: make sure it is built first, so that it is destroyed last.
    static const bool tableFirst = (ObjectTable::LiveCount(), true);
    (void)tableFirst;
    static Registry r;
    return r;
}

}  // namespace

Asset* Assets::Adopt(std::unique_ptr<Asset> asset) {
    if (!asset) return nullptr;
    Asset* raw = asset.get();
    Registry& r = registry();
    r.addresses.insert(raw);
    r.assets.emplace(raw->GetInstanceID(), std::move(asset));
    return raw;
}

void Assets::Destroy(Asset* asset) {
    if (!Contains(asset)) return;
    Registry& r = registry();
    auto it = r.assets.find(asset->GetInstanceID());
    // Out of the table first: a destructor that lets other assets go must find a
    // consistent registry.
    std::unique_ptr<Asset> doomed = r.Take(it);
    doomed.reset();
}

bool Assets::Contains(const Asset* asset) {
    return asset && registry().addresses.contains(asset);
}

int Assets::UnloadUnused() {
    Registry& r = registry();
    int destroyed = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto it = r.assets.begin(); it != r.assets.end();) {
            if (it->second->useCount() > 0) {
                ++it;
                continue;
            }
            std::unique_ptr<Asset> doomed = r.Take(it);
            doomed.reset();  // only lowers the use counts of what it held
            ++destroyed;
            again = true;  // what it held may be free now
        }
    }
    return destroyed;
}

std::size_t Assets::Count() { return registry().assets.size(); }

std::vector<Asset*> Assets::All() {
    std::vector<Asset*> out;
    out.reserve(registry().assets.size());
    for (auto& [id, asset] : registry().assets) out.push_back(asset.get());
    return out;
}

void Assets::DestroyAll() {
    Registry& r = registry();
    while (!r.assets.empty()) {
        auto it = r.assets.begin();
        std::unique_ptr<Asset> doomed = r.Take(it);
        doomed.reset();
    }
}

}  // namespace engine
