// An axis-aligned box: centre and extents (half sizes).
#pragma once

#include <algorithm>

#include "engine/Math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 c, Vector3 e) : center(c), extents(e) {}
    // A box from x = 2 to x = 6 gets centre 4 and extent 2. The corners are not sorted, so a min
    // above max leaves a negative extent.
    static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr Vector3 size() const { return extents * 2.0f; }

    // Grows the box to hold `point`.
    void Encapsulate(Vector3 point) {
        // Both corners are copied first, since they are computed from the fields that the
        // assignment overwrites. A point outside moves the centre too.
        const Vector3 lo = min(), hi = max();
        *this = FromMinMax({std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)},
                           {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)});
    }
    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace engine
