// The burst of an ice block or an ice bubble (template "addons/pembies/IceCubeCrash"): the
// shatter plays the sub-effect "addons/pembies/IceCubeExplosion", the storm of a block the
// sub-effect "addons/pembies/StormExplosion" scaled by the block's shape; each sub-effect
// spawns at the scene root, stands at the handler's world position for 0.6 s and goes back
// to its pool, and 0.8 s later the handler goes back to its own (0.8 s in all when the
// sub-effect cannot be spawned).
#pragma once

#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class IceCubeCrashHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "IceCubeCrashHandler";
    static constexpr const char* kTemplate = "addons/pembies/IceCubeCrash";
    static constexpr const char* kExplosionTemplate = "addons/pembies/IceCubeExplosion";
    static constexpr const char* kStormTemplate = "addons/pembies/StormExplosion";
    static constexpr const char* kAnimationRoutine = "CoStartAnimation";
    static constexpr const char* kStormRoutine = "CoStartStormAnimation";

    // The storm's scale by the ice block's shape: single, triangle, diamond, large.
    static constexpr std::array<float, 4> Scale3{1.0f, 1.4f, 1.4f, 1.8f};

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static IceCubeCrashHandler* Create(engine::SceneObject* parent2);
    // The sub-effects, under `parent2`; none when the pool yields none.
    static engine::SceneObject* CreateExplosion(engine::SceneObject* parent2);
    static engine::SceneObject* CreateStormEffect(engine::SceneObject* parent2);

    // The shatter.
    void Play();
    // The storm of a block of `shape` (0 to 3; outside that the scale is one).
    void PlayStormEffect(std::int32_t shape);

    // The storm scale of a shape: Scale3[shape], 1 outside 0 to 3.
    static float StormScale(std::int32_t shape);

    // Registers the component type.
    static void Register();

    // The handler's transform, cached when the object is created.
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override { mTrans = &transform(); }

private:
    engine::Routine CoStartAnimation();
    engine::Routine CoStartStormAnimation(std::int32_t shape);
};
