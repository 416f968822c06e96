// The look of a copy bubble (template "addons/pembies/CopyColorBubble"): the balloon of
// child "BBL" and the shine of child "SHINE" (a sprite with a sprite-frame animation). The
// template also carries a particle set for the bubble's flow.
//
// Play starts the routine "CoStartAnimation": while the handler's object is active, a
// pause drawn from ArrayYieldWait, the shine from its first frame, 1 s, and again; so the
// first shine comes 1 to 5 s after Play.
#pragma once

#include <array>

#include "assets/RoutineTool.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"
#include "engine/UiSpriteAnimation.h"

class CopyBubbleHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "CopyBubbleHandler";
    static constexpr const char* kTemplate = "addons/pembies/CopyColorBubble";
    static constexpr const char* kRoutineName = "CoStartAnimation";

    // The random pauses between shines: 2, 5, 1, 3 and 2 s (shared cached waits).
    static inline const std::array<const engine::WaitForSeconds*, 5> ArrayYieldWait{
        &RoutineTool::waitForSeconds_2, &RoutineTool::waitForSeconds_5, &RoutineTool::waitForSeconds_1,
        &RoutineTool::waitForSeconds_3, &RoutineTool::waitForSeconds_2};

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static CopyBubbleHandler* Create(engine::SceneObject* parent2);

    // Starts the shine loop; nothing (but a logged content error) without the shine.
    void Play();

    static void Register();

    engine::Ref<engine::UiSprite> mBalloon;               // child "BBL"
    engine::Ref<engine::UiSprite> mShine;                 // child "SHINE"
    engine::Ref<engine::UiSpriteAnimation> mShineCtrl;    // child "SHINE"
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;

private:
    engine::Routine CoStartAnimation();
};
