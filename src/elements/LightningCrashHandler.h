// The burst of a lightning bubble's special match (template "addons/pembies/LightningCrash"):
// a horizontal beam ("addons/pembies/LightningTrail", a Zirk_LineBBParticle at the scene
// root) through the burst from world x -1 to world x 1, its sheet stepping every 0.08 s,
// for 0.6 s; 0.2 s after the beam goes back the handler goes back to its own pool (0.2 s in
// all when no beam can be spawned).
#pragma once

#include "elements/Zirk_LineBBParticle.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class LightningCrashHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "LightningCrashHandler";
    static constexpr const char* kTemplate = "addons/pembies/LightningCrash";
    static constexpr const char* kLightningTemplate = "addons/pembies/LightningTrail";
    static constexpr const char* kLightningName = "LightningTrail";
    static constexpr const char* kRoutineName = "CoStartAnimation";
    static constexpr float kInterval = 0.08f;

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static LightningCrashHandler* Create(engine::SceneObject* parent2);
    // The beam under `parent2`; none when the pool yields none.
    static Zirk_LineBBParticle* CreateLightning(engine::SceneObject* parent2);

    void Play();

    // A beam of a burst at the scene root: world position zero, unit scale, named `name`.
    static void PlaceBeam(Zirk_LineBBParticle& beam, const char* name);

    static void Register();

    // The handler's transform, cached when the object is created.
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override { mTrans = &transform(); }

private:
    engine::Routine CoStartAnimation();
};
