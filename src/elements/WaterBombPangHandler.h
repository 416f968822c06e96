// The pang of a water bomb and the blood fill of a dying creature's bubble (one template,
// "addons/pembies/WaterBombPang"); they differ only in their sub-effect:
// "addons/pembies/BubbleExplosion" for the pang, "addons/pembies/BloodExplosion" for the
// blood fill, each object named after its template as it spawns. The sub-effect spawns at
// the scene root, stands at the handler's world position for 0.6 s and goes back to its
// pool; 0.8 s later the handler goes back to its own.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class WaterBombPangHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "WaterBombPangHandler";
    static constexpr const char* kTemplate = "addons/pembies/WaterBombPang";
    static constexpr const char* kExplosionTemplate = "addons/pembies/BubbleExplosion";
    static constexpr const char* kBloodFillTemplate = "addons/pembies/BloodExplosion";
    static constexpr const char* kExplosionName = "BubbleExplosion";
    static constexpr const char* kBloodFillName = "BloodExplosion";
    static constexpr const char* kRoutineName = "CoStartAnimation";
    static constexpr const char* kBloodFillRoutine = "CoStartBloodFill";

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static WaterBombPangHandler* Create(engine::SceneObject* parent2);
    // The sub-effects under `parent2`, named; none when the pool yields none.
    static engine::SceneObject* CreateExplosion(engine::SceneObject* parent2);
    static engine::SceneObject* CreateBloodFill(engine::SceneObject* parent2);

    // The water-bomb pang.
    void Play();
    // The blood fill.
    void PlayBloodFill();

    static void Register();

    // The handler's transform, cached when the object is created.
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override { mTrans = &transform(); }

private:
    engine::Routine CoStartAnimation();
    engine::Routine CoStartBloodFill();
};
