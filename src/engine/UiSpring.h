// The springs of the scroll views: a framerate-steady approach and a decay, both stepped
// in whole milliseconds. For a frame of dt seconds, n = round(min(dt, 1) * 1000):
//   - SpringLerp moves `from` n times by 0.001 * strength of the remaining way to `to`;
//   - SpringDampen, with f = 1 - 0.001 * strength, returns v * (f^n - 1) / ln f * 0.06 as
//     the frame's movement and multiplies v by f^n.
// A strength of 0 or less leaves the value where it is (and the dampening moves nothing).
#pragma once

#include "engine/Math.h"

namespace engine {

class UiSpring {
public:
    // The number of millisecond steps of a frame of dt seconds (negative dt: none).
    static int Steps(float dt);
    static float SpringLerp(float from, float to, float strength, float dt);
    static Vector3 SpringLerp(Vector3 from, Vector3 to, float strength, float dt);
    static Vector3 SpringDampen(Vector3& velocity, float strength, float dt);
};

}  // namespace engine
