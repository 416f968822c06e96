// The burst of a leaves bubble (template "addons/pembies/LadybugCrash"): the leaves
// ("addons/pembies/LeavesExplosion") spawn at the scene root, stand at the handler's world
// position for 0.6 s and go back to their pool; 0.2 s later the handler goes back to its
// own (0.2 s in all when the leaves cannot be spawned).
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class LadybugCrashHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "LadybugCrashHandler";
    static constexpr const char* kTemplate = "addons/pembies/LadybugCrash";
    static constexpr const char* kExplosionTemplate = "addons/pembies/LeavesExplosion";
    static constexpr const char* kRoutineName = "CoStartAnimation";

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static LadybugCrashHandler* Create(engine::SceneObject* parent2);
    // The leaves under `parent2`; none when the pool yields none.
    static engine::SceneObject* CreateExplosion(engine::SceneObject* parent2);

    void Play();

    static void Register();

    // The handler's transform, cached when the object is created.
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override { mTrans = &transform(); }

private:
    engine::Routine CoStartAnimation();
};
