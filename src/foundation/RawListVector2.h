// A native growable list of two-float vectors (texture coordinates of widget geometry).
#pragma once

#include "engine/Math.h"
#include "foundation/RawListBase.h"

namespace Plumo {

static_assert(sizeof(engine::Vector2) == 8);

class RawListVector2 : public RawListOf<engine::Vector2> {
public:
    // Adds x to the x component of the element; ignored outside 0 to size - 1.
    void AddX(int index, float x) {
        if (!InRange(index)) return;
        engine::Vector2 v = Item(index);
        v.x += x;
        Write(index, v);
    }
};

}  // namespace Plumo
