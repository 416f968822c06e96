// The looks of the item bubbles: the burning bomb ("PS_BombBubble") and rocket
// ("PS_RocketBubble"), and the balloons that carry a bomb, a rocket or a rainbow item
// ("ItemBombBubble", "ItemRocketBubble", "ItemRainbowBubble"), each a template below
// "addons/pembies/" with this handler on its root.
//
// Children: "key" (the item's icon) and "BBL" (the balloon). The bubble's set-up stacks,
// turns and sizes them.
//
// The same handler on "addons/pembies/PS_FireRocket" is the shock wave of a fired rocket
// booster: it stands at the start pointing along the aim, flies num x the aim in 0.28 s,
// and goes back to its pool 2 s after the play.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"

class ItemBubbleHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "ItemBubbleHandler";
    static constexpr const char* kFireBombTemplate = "addons/pembies/PS_BombBubble";
    static constexpr const char* kFireRocketTemplate = "addons/pembies/PS_RocketBubble";
    static constexpr const char* kBombTemplate = "addons/pembies/ItemBombBubble";
    static constexpr const char* kRocketTemplate = "addons/pembies/ItemRocketBubble";
    static constexpr const char* kRainbowTemplate = "addons/pembies/ItemRainbowBubble";
    static constexpr const char* kRocketShockTemplate = "addons/pembies/PS_FireRocket";
    static constexpr const char* kRocketShockName = "RocketShock";
    static constexpr const char* kRocketShockRoutine = "CoStartRocketShock";
    static constexpr float kRocketShockDuration = 0.28f;

    // Instances under `parent2` (none: the scene root); none when the pool yields none.
    static ItemBubbleHandler* CreateFireBomb(engine::SceneObject* parent2);
    static ItemBubbleHandler* CreateFireRocket(engine::SceneObject* parent2);
    static ItemBubbleHandler* CreateBomb(engine::SceneObject* parent2);
    static ItemBubbleHandler* CreateRocket(engine::SceneObject* parent2);
    static ItemBubbleHandler* CreateRainbow(engine::SceneObject* parent2);
    static ItemBubbleHandler* CreateRocketShock(engine::SceneObject* parent2);

    // The rocket's shock wave from `from` (world) along `ToDirection` to from + ToDirection x
    // num; its up axis turns onto the direction.
    void PlayRocketShock(engine::Vector3 from, engine::Vector3 ToDirection, float num);
    // The shortest turn of the up axis (0, 1, 0) onto `direction`; none for a zero one.
    static engine::Quaternion UpTo(engine::Vector3 direction);

    // The balloon shows `file`: aspect free, native size.
    void SetSprite(std::string_view file);

    static void Register();

    engine::Ref<engine::UiSprite> mItem;     // child "key"
    engine::Ref<engine::UiSprite> mBalloon;  // child "BBL"
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;

private:
    engine::Routine CoStartRocketShock(engine::Vector3 from, engine::Vector3 ToDirection, float num);
};
