// The beam of a colour mine set off in a match (template "addons/pembies/ColorMineCrash"):
// the beam ("addons/pembies/LightningMine", a Zirk_LineBBParticle at the scene root)
// starts and ends at the hitting bubble; the handler moves from there back to where its
// starter put it (the mine) at the given speed, and the beam's end follows it on every
// update. The beam goes back when the move completes, the handler 0.6 s after the play.
//
// When the handler goes back its move is killed and a beam still out goes back with it,
// so a returned handler is never moved on (nor the object of its pool's next user).
#pragma once

#include "elements/Zirk_LineBBParticle.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class ColorMineCrashHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "ColorMineCrashHandler";
    static constexpr const char* kTemplate = "addons/pembies/ColorMineCrash";
    static constexpr const char* kLightningTemplate = "addons/pembies/LightningMine";
    static constexpr const char* kLightningName = "LightningMine";
    static constexpr const char* kRoutineName = "CoStartAnimation";

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static ColorMineCrashHandler* Create(engine::SceneObject* parent2);
    // The beam under `parent2`; none when the pool yields none.
    static Zirk_LineBBParticle* CreateLightning(engine::SceneObject* parent2);

    // The beam from `from` (world) to the handler's place, its head moving at `speed` world
    // units per second.
    void Play(engine::Vector3 from, float speed);

    static void Register();

    // The handler's transform, cached when the object is created.
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override { mTrans = &transform(); }

private:
    engine::Routine CoStartAnimation(engine::Vector3 from, float speed);
};
