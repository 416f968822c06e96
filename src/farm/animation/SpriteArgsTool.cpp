/*
 * Sorts the direction between two points into a diagonal facing by testing its angle against the
 * quadrants from the highest down.
 */
#include "farm/animation/SpriteArgsTool.h"

#include <cmath>

#include "ui/tools/FPMath.h"

SpriteArgsConst SpriteArgsTool::GetArgs(engine::Vector3 p1, engine::Vector3 p2) {
    const engine::Vector3 d = p2 - p1;
    float angle = std::fmod(FPMath::GetAngle(d.x, d.y), 360.0f);
    // fmod keeps the sign, so -45 is lifted to 315 and gives Sprite315.
    if (angle < 0) angle += 360.0f;
    if (angle > 270) return SpriteArgsConst::Sprite315;
    if (angle > 180) return SpriteArgsConst::Sprite225;
    if (angle > 90) return SpriteArgsConst::Sprite135;
    if (angle > 0) return SpriteArgsConst::Sprite45;
    return SpriteArgsConst::None;
}
