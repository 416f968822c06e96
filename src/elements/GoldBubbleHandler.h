// The look of a bubble that holds a prize inside a balloon: the gold key ("GoldKeyBubble"),
// the silver key ("SilverKeyBubble"), the gold coin ("GoldCoinBubble"), the fruit box
// ("FruitBoxBubble") and the juice cup ("JuiceCupBubble"), each a template of its own below
// "addons/pembies/" with this handler on its root.
//
// Children: "key" (the prize: a sprite with a sprite-frame animation) and "BBL" (the
// balloon). The bubble's set-up stacks and sizes them; Play restarts the prize's animation.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"
#include "engine/UiSpriteAnimation.h"

class GoldBubbleHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "GoldBubbleHandler";
    static constexpr const char* kGoldKeyTemplate = "addons/pembies/GoldKeyBubble";
    static constexpr const char* kSilverKeyTemplate = "addons/pembies/SilverKeyBubble";
    static constexpr const char* kCoinTemplate = "addons/pembies/GoldCoinBubble";
    static constexpr const char* kFruitPackboxTemplate = "addons/pembies/FruitBoxBubble";
    static constexpr const char* kJuiceCupTemplate = "addons/pembies/JuiceCupBubble";

    // Instances under `parent2` (none: the scene root); none when the pool yields none.
    static GoldBubbleHandler* Create(engine::SceneObject* parent2);  // the gold key
    static GoldBubbleHandler* CreateSilverKey(engine::SceneObject* parent2);
    static GoldBubbleHandler* CreateCoin(engine::SceneObject* parent2);
    static GoldBubbleHandler* CreateFruitPackbox(engine::SceneObject* parent2);
    static GoldBubbleHandler* CreateJuiceCup(engine::SceneObject* parent2);

    // The balloon shows `file`: aspect free, native size.
    void SetSprite(std::string_view file);
    // The prize's animation from its first frame, playing; nothing without one.
    void Play();

    static void Register();

    engine::Ref<engine::UiSprite> mGoldkey;                 // child "key"
    engine::Ref<engine::UiSpriteAnimation> mAnimSprite;     // child "key"
    engine::Ref<engine::UiSprite> mBalloon;                 // child "BBL"
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;
};
