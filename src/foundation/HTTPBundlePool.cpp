/*
 * Recycles queue entries, taking them from the front and returning them to the back.
 */
#include "foundation/HTTPBundlePool.h"

#include <utility>

namespace Plumo {

std::shared_ptr<HTTPBundle> HTTPBundlePool::Get() {
    if (pool.empty()) return std::make_shared<HTTPBundle>();
    std::shared_ptr<HTTPBundle> entry = std::move(pool.front());
    pool.pop_front();
    return entry;
}

void HTTPBundlePool::Put(std::shared_ptr<HTTPBundle> entry) {
    if (!entry) return;
    if (pool.size() >= static_cast<std::size_t>(max)) return;
    // Clearing here releases the callbacks and reference data now, not when the entry is reused.
    entry->OnPut();
    pool.push_back(std::move(entry));
}

}  // namespace Plumo
