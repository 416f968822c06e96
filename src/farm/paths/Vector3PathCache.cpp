/*
 * Keeps one map from length to point vector in a function-local static and hands out spans over
 * its vectors. Inserting into a std::map moves no existing element, and no vector here is resized
 * once made, so a span stays valid when arrays of other lengths are added later.
 */
#include "farm/paths/Vector3PathCache.h"

namespace Trellin {

std::map<std::int32_t, std::vector<engine::Vector3>>& Vector3PathCache::Arrays() {
    static std::map<std::int32_t, std::vector<engine::Vector3>> arrays = [] {
        std::map<std::int32_t, std::vector<engine::Vector3>> made;
        for (const std::int32_t n : {2, 4, 6, 8, 10}) made.emplace(n, std::vector<engine::Vector3>(n));
        return made;
    }();
    return arrays;
}

// Made at static set-up, not on the first request.
namespace {
[[maybe_unused]] const bool kMadeAtStart = (Vector3PathCache::mCacheDic(), true);
}

std::span<engine::Vector3> Vector3PathCache::CacheArray(std::int32_t num) {
    if (num < 0) num = 0;
    auto& arrays = Arrays();
    auto it = arrays.find(num);
    if (it == arrays.end()) it = arrays.emplace(num, std::vector<engine::Vector3>(static_cast<std::size_t>(num))).first;
    return it->second;
}

const std::map<std::int32_t, std::vector<engine::Vector3>>& Vector3PathCache::mCacheDic() { return Arrays(); }

}  // namespace Trellin
