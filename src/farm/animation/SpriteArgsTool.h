// The four diagonal facings of a move, which the farm's walkers and cars pick their
// pictures by.
#pragma once

#include <cstdint>

#include "engine/Math.h"

enum class SpriteArgsConst : std::int32_t {
    None = 0,
    Sprite45 = 1,
    Sprite90 = 2,
    Sprite135 = 3,
    Sprite180 = 4,
    Sprite225 = 5,
    Sprite270 = 6,
    Sprite315 = 7,
    Sprite360 = 8,
};

class SpriteArgsTool {
public:
    SpriteArgsTool() = delete;

    // The facing of a move from p1 to p2 (x and y only), by its compass angle a
    // (FPMath::GetAngle: degrees clockwise from straight up): a > 270 Sprite315, > 180
    // Sprite225, > 90 Sprite135, > 0 Sprite45, else (straight up) None. The tests are strict:
    // 90 is Sprite45, 180 Sprite135, 270 Sprite225; no movement has the angle 90 (Sprite45).
    static SpriteArgsConst GetArgs(engine::Vector3 p1, engine::Vector3 p2);
};
