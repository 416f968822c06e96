// The small flame of an ordinary matched bubble burning away (template
// "addons/pembies/BurningSmall"): as the big flame, with a tilt within +-20 degrees and
// 0.42 of the bubbles' sprite scale; the handler goes back to its pool 2 s after the play.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "farm/animation/SpriteAnim.h"

class BurningSmallHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "BurningSmallHandler";
    static constexpr const char* kTemplate = "addons/pembies/BurningSmall";
    static constexpr const char* kRoutineName = "CoStartAnimation";
    static constexpr float kMaxTilt = 20.0f;
    static constexpr float kScale = 0.42f;

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static BurningSmallHandler* Create(engine::SceneObject* parent2);

    void Play();

    static void Register();

    engine::Transform* mTrans = nullptr;
    // The sprite animator of child "Fireball"; none when the child is missing.
    engine::Ref<Kestrel::SpriteAnim> mSpriteRenderer;

protected:
    void Awake() override;
};
