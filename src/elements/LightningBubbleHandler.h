// The look of a lightning bubble (template "addons/pembies/LightningBubble"): the animated
// flash of child "BBL" (a sprite with a sprite-frame animation) over the balloon widget of
// child "bubble". Play restarts the flash from its first frame.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"
#include "engine/UiSpriteAnimation.h"
#include "engine/UiWidget.h"

class LightningBubbleHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "LightningBubbleHandler";
    static constexpr const char* kTemplate = "addons/pembies/LightningBubble";

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static LightningBubbleHandler* Create(engine::SceneObject* parent2);

    // The flash's animation from its first frame, playing; nothing without one.
    void Play();

    static void Register();

    engine::Transform* mTrans = nullptr;
    engine::Ref<engine::UiSprite> mLightning;             // child "BBL"
    engine::Ref<engine::UiWidget> mBalloon;               // child "bubble"
    engine::Ref<engine::UiSpriteAnimation> mAnimSprite;   // child "BBL"

protected:
    void Awake() override;
};
