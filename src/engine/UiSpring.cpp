/*
 * Advances springs in whole milliseconds, so the result depends little on how time is cut into
 * frames.
 */
#include "engine/UiSpring.h"

#include <algorithm>
#include <cmath>

namespace engine {

int UiSpring::Steps(float dt) {
    // Written as a negation so that NaN also gives no steps.
    if (!(dt > 0)) return 0;
    return static_cast<int>(std::lround(std::min(dt, 1.0f) * 1000.0f));
}

float UiSpring::SpringLerp(float from, float to, float strength, float dt) {
    const int n = Steps(dt);
    const float k = 0.001f * strength;
    // At strength 10, 16 steps leave 0.99^16, about 0.85, of the distance.
    for (int i = 0; i < n; ++i) from = Lerp(from, to, k);
    return from;
}

Vector3 UiSpring::SpringLerp(Vector3 from, Vector3 to, float strength, float dt) {
    const int n = Steps(dt);
    const float k = 0.001f * strength;
    for (int i = 0; i < n; ++i) from = Vector3::Lerp(from, to, k);
    return from;
}

Vector3 UiSpring::SpringDampen(Vector3& velocity, float strength, float dt) {
    const int n = Steps(dt);
    const float f = 1.0f - 0.001f * strength;
    // The logarithm needs f above 0, and f = 1 would divide by ln 1 = 0.
    if (n == 0 || !(f > 0) || f == 1.0f) return {0, 0, 0};
    const float fn = std::pow(f, static_cast<float>(n));
    const Vector3 moved = velocity * ((fn - 1.0f) / std::log(f) * 0.06f);
    velocity = velocity * fn;
    return moved;
}

}  // namespace engine
