// The looks of the item bubbles: the burning bomb ("PS_BombBubble") and rocket
// ("PS_RocketBubble"), and the balloons that carry a bomb, a rocket or a rainbow item
// ("ItemBombBubble", "ItemRocketBubble", "ItemRainbowBubble"), each a template below
// "addons/pembies/" with this handler on its root.
//
// Children: "key" (the item's icon) and "BBL" (the balloon). The bubble's set-up stacks,
// turns and sizes them.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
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

    // Instances under `parent2` (none: the scene root); none when the pool yields none.
    static ItemBubbleHandler* CreateFireBomb(engine::SceneObject* parent2);
    static ItemBubbleHandler* CreateFireRocket(engine::SceneObject* parent2);
    static ItemBubbleHandler* CreateBomb(engine::SceneObject* parent2);
    static ItemBubbleHandler* CreateRocket(engine::SceneObject* parent2);
    static ItemBubbleHandler* CreateRainbow(engine::SceneObject* parent2);

    // The balloon shows `file`: aspect free, native size.
    void SetSprite(std::string_view file);

    static void Register();

    engine::Ref<engine::UiSprite> mItem;     // child "key"
    engine::Ref<engine::UiSprite> mBalloon;  // child "BBL"
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;
};
