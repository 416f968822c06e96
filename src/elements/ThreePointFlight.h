// The curved three-point flight that the coin, star-flow, result-star and fruit-box
// flights share: the object follows straight segments from its start through a middle
// point to its end, in one tween sequence tagged with the object's instance-id text.
//
// Start: the tweens still running under that id are finished at once without their
// callbacks (an object reused for a new flight drops its old one silently), the object is
// placed at point 0 with the start scale, and a sequence (auto-kill) holds the path tween at
// time 0 with the given easing. The caller adds its scale tweens and tail steps; the
// sequence plays from the next tween update.
//
// Points: point 0 `from`, point 2 `to`, point 1 the midpoint plus the middle offset. The
// caller keeps the class-wide path array it writes them into; the path tween takes a copy,
// so the next flight may rewrite the array at once.
//
// Main thread only.
#pragma once

#include <array>
#include <string>

#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"

class ThreePointFlight {
public:
    using Path = std::array<engine::Vector3, 3>;

    ThreePointFlight() = delete;

    // Writes from, the shifted midpoint and to into `path`.
    static void SetPoints(Path& path, engine::Vector3 from, engine::Vector3 to, engine::Vector3 middleOffset);
    // Starts the flight of `object` along `path` in `duration` seconds; the sequence is
    // returned for the caller's additions.
    static engine::Sequence* Start(engine::SceneObject& object, const Path& path, float duration, engine::Ease ease,
                                   float startScale);
    // The object's tween id: its instance id as decimal text.
    static std::string IdOf(const engine::SceneObject& object);
};
