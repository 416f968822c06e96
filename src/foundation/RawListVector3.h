// A native growable list of three-float vectors (vertex positions of widget geometry).
#pragma once

#include "engine/Math.h"
#include "foundation/RawListBase.h"

namespace Plumo {

static_assert(sizeof(engine::Vector3) == 12);

class RawListVector3 : public RawListOf<engine::Vector3> {
public:
    // Adds x to the x component of the element; ignored outside 0 to size - 1.
    void AddX(int index, float x) {
        if (!InRange(index)) return;
        engine::Vector3 v = Item(index);
        v.x += x;
        Write(index, v);
    }
};

}  // namespace Plumo
