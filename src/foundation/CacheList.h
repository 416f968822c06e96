// A stack of spare objects of one type that its owner reuses instead of making a new object
// each time (the asset manager's template-reference requests, the sprite-animation pool's
// requests). The cache owns the objects it keeps; Get hands one over to the caller.
//
// There is no upper bound and no duplicate test (ownership rules out keeping one object
// twice); a none item given to Put is kept as none and handed out as none.
//
// Main thread only, no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Plumo {

template <class T>
class CacheList {
    static_assert(std::is_default_constructible_v<T>, "CacheList needs a default-constructible type");

public:
    using Item = std::unique_ptr<T>;

    explicit CacheList(std::int32_t capacity) {
        if (capacity > 0) mCacheItems.reserve(static_cast<std::size_t>(capacity));
    }

    // The last kept object, or a new default-made one when none is kept.
    Item Get() {
        if (mCacheItems.empty()) return std::make_unique<T>();
        Item item = std::move(mCacheItems.back());
        mCacheItems.pop_back();
        return item;
    }

    void Put(Item item) { mCacheItems.push_back(std::move(item)); }

    // Keeps every item of the list in order (index 0 first) and empties the list.
    void Put(std::vector<Item>& items) {
        if (items.empty()) return;
        for (Item& item : items) mCacheItems.push_back(std::move(item));
        items.clear();
    }

    // Destroys every kept object.
    void Clear() { mCacheItems.clear(); }

    std::size_t Count() const { return mCacheItems.size(); }

private:
    std::vector<Item> mCacheItems;
};

}  // namespace Plumo
