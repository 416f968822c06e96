// The object value cache of AssetBundleManager (declared in AssetBundleManager.h): one
// entry per engine object, keyed by its instance id, holding an engine asset strongly,
// chained from the oldest to the newest look-up; spare entries are kept and reused.
#include <memory>
#include <unordered_map>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace Plumo {

namespace {

using Manager = AssetBundleManager;
using Entry = Manager::ObjectValueCache;

// An entry is either in the map and the prev/next chain, or on the spare list, which is linked
// through next alone. The raw pointers stay valid because owned keeps each entry until the cache
// itself is destroyed.
struct ValueCache {
    std::unordered_map<int, Entry*> entries;
    Entry* head = nullptr;  // oldest
    Entry* tail = nullptr;  // newest
    Entry* spare = nullptr;
    // Every entry ever made, so that none is lost.
    std::vector<std::unique_ptr<Entry>> owned;

    ValueCache() { entries.reserve(100); }
};

ValueCache& Values() {
    static ValueCache cache;
    return cache;
}

}  // namespace

// Finds or makes the entry for an object, stamps it with the current frame and moves it to the
// tail. Because each look-up does both, the chain stays sorted by frame, which UpdateValueCache
// relies on.
Entry* Manager::GetValueCache(engine::Object* object) {
    if (!object) return nullptr;
    ValueCache& cache = Values();
    Entry* entry = nullptr;
    if (const auto found = cache.entries.find(object->GetInstanceID()); found != cache.entries.end()) {
        entry = found->second;
        RemoveValueCache(entry);
    } else {
        if (cache.spare) {
            entry = cache.spare;
            cache.spare = entry->next;
            entry->next = nullptr;
        } else {
            cache.owned.push_back(std::make_unique<Entry>());
            entry = cache.owned.back().get();
        }
        entry->asset = engine::Ref<engine::Object>(object);
        entry->mKey = object->GetInstanceID();
        auto* asset = dynamic_cast<engine::Asset*>(object);
        // For an object that is not an engine asset the cast gives null, so mHold holds nothing
        // and the entry does not keep that object alive.
        entry->mHold = engine::StrongRef<engine::Asset>(asset);
        if (asset)
            entry->name = asset->name();
        else if (auto* sceneObject = dynamic_cast<engine::SceneObject*>(object))
            entry->name = sceneObject->name();
        cache.entries.emplace(entry->mKey, entry);
    }
    entry->frame = engine::Time::frameCount();
    InsertValueCache(entry);
    return entry;
}

void Manager::InsertValueCache(Entry* entry) {
    ValueCache& cache = Values();
    entry->next = nullptr;
    entry->prev = cache.tail;
    if (cache.tail)
        cache.tail->next = entry;
    else
        cache.head = entry;
    cache.tail = entry;
}

// The head and tail tests make this harmless for an entry outside the chain: with both links null
// and neither end pointing to it, nothing changes.
void Manager::RemoveValueCache(Entry* entry) {
    ValueCache& cache = Values();
    if (entry->prev)
        entry->prev->next = entry->next;
    else if (cache.head == entry)
        cache.head = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else if (cache.tail == entry)
        cache.tail = entry->prev;
    entry->next = nullptr;
    entry->prev = nullptr;
}

// The order matters: the entry leaves the chain before next is reused for the spare list, and the
// map before mKey is zeroed, as the erase needs the key.
void Manager::FreeValueCache(Entry* entry) {
    ValueCache& cache = Values();
    RemoveValueCache(entry);
    cache.entries.erase(entry->mKey);
    entry->name.clear();
    entry->data.reset();
    entry->asset = nullptr;
    entry->mHold.Reset();
    entry->mKey = 0;
    entry->next = cache.spare;
    cache.spare = entry;
}

void Manager::ClearCacheValue() {
    ValueCache& cache = Values();
    while (cache.head) FreeValueCache(cache.head);
    cache.entries.clear();
}

// Sweeps once more than 300 frames have passed since the last sweep: after one at frame 1000,
// frame 1300 returns and 1301 sweeps. An entry last looked up at frame 1000 can go from frame 6000
// on. The loop stops at the first younger entry, as those behind it are no older.
void Manager::UpdateValueCache() {
    ValueCache& cache = Values();
    const std::int32_t now = engine::Time::frameCount();
    if (now - objectValueCacheFrame <= 300) return;
    objectValueCacheFrame = now;
    while (cache.head && now - cache.head->frame >= 5000) FreeValueCache(cache.head);
}

std::size_t Manager::ValueCacheCount() { return Values().entries.size(); }

}  // namespace Plumo
