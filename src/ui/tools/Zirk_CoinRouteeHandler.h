// The coin-flight helpers of the scene-object tweens: the flight object of a shape, and the
// star flow that goes with a flight. Both are the game's flight effects, which install them
// (SetHooks); while none is installed CreateShape gives none and AnimationStarFlow does
// nothing. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/Math.h"

namespace engine {
class SceneObject;
}

class Zirk_CoinRouteeHandler {
public:
    using Path = std::array<engine::Vector3, 3>;
    using CreateShapeHook = std::function<engine::SceneObject*(engine::SceneObject* parent, std::int32_t shape)>;
    using StarFlowHook = std::function<void(const Path& path, float duration, bool speedBased)>;

    Zirk_CoinRouteeHandler() = delete;

    // The flight object of `shape` spawned under `parent`; none for a shape without a
    // flight object or a template that does not load.
    static engine::SceneObject* CreateShape(engine::SceneObject* parent, std::int32_t shape);
    // The star flow along the path (duration, or speed when speed-based).
    static void AnimationStarFlow(const Path& path, float duration, bool speedBased);

    // Empty hooks put the built-in forms back.
    static void SetHooks(CreateShapeHook createShape, StarFlowHook starFlow);
};
