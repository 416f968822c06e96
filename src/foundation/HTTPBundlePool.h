// The spare entries of the HTTP queue: first in, first out, at most `max` kept.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "foundation/HTTPBundle.h"

namespace Plumo {

class HTTPBundlePool {
public:
    static constexpr std::int32_t max = 5;

    // The oldest spare entry, or a new empty one.
    std::shared_ptr<HTTPBundle> Get();
    // Keeps the entry, cleared, while fewer than `max` are kept; otherwise drops it.
    // None is ignored.
    void Put(std::shared_ptr<HTTPBundle> entry);
    // Drops every spare entry.
    void Clear() { pool.clear(); }

    std::size_t Count() const { return pool.size(); }

private:
    std::deque<std::shared_ptr<HTTPBundle>> pool;
};

}  // namespace Plumo
