// The burst of a copy bubble that takes on a colour (template
// "addons/pembies/CopyColorCracker"): once started it stands for 0.8 s and then gives its
// object back to the template pool. The look of the burst comes with the template.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

class CopyCrackerHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "CopyCrackerHandler";
    static constexpr const char* kTemplate = "addons/pembies/CopyColorCracker";
    static constexpr const char* kRoutineName = "CoStartAnimation";

    // An instance from the template pools under `parent` (local position zero, no
    // rotation, scale one); none when the pool yields nothing.
    static CopyCrackerHandler* Create(engine::SceneObject* parent);

    // Starts the 0.8 s stand, after which the object goes back to its pool; a second call
    // starts a second stand beside the first (the first one's end returns the object).
    void Play();

    // The object's transform, cached when it is created.
    engine::Transform* mTrans = nullptr;

    // Registers the component type.
    static void Register();

protected:
    void Awake() override { mTrans = &transform(); }

private:
    engine::Routine CoStartAnimation();
};
