// Reusable point arrays by length, shared by every caller: the agents fill one with the
// points of a route and hand it to their path tween, which keeps its own copy. Arrays of
// the lengths 2, 4, 6, 8 and 10 exist from the start; another length is made on its
// first request. They live for the whole process.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "engine/Math.h"

namespace Trellin {

class Vector3PathCache {
public:
    Vector3PathCache() = delete;

    // The array of num points, the same one for every call with that length: use its
    // contents before anyone asks for that length again. A negative length gives the
    // (shared) empty array.
    static std::span<engine::Vector3> CacheArray(std::int32_t num);

    // The arrays made so far, by length.
    static const std::map<std::int32_t, std::vector<engine::Vector3>>& mCacheDic();

private:
    static std::map<std::int32_t, std::vector<engine::Vector3>>& Arrays();
};

}  // namespace Trellin
