// The firefly (type 2006, template "addons/pembies/FireflyAICreator", body "FIREFLY", eye
// "FIREFLY/eye", glow "FIREFLY/Glow"): the sparrow's swap without the spell animation
// (sound 903), after which it turns its Normal neighbours into Copy bubbles tied to itself;
// before every swap and flight it gives the ones still Copy their colours back with a small
// burning burst. Its eye blinks now and then. Hit sound 903; dead, it lets its ties go and
// the bubbles stay Copy.
//
// The glow list holds pooled handles: a tied bubble that went back to its pool by another
// path reads as none and is skipped.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "board/BubbleWidget.h"
#include "board/BubbleType.h"
#include "board/EntityAIHandler.h"
#include "elements/BossAICreators.h"
#include "board/ScopedList.h"
#include "engine/Object.h"
#include "engine/PooledRef.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/UiSprite.h"
#include "engine/UiSpriteAnimation.h"

class WimbLazyTexture;

class FireflyAIHandler : public EntityAIHandler {
public:
    static constexpr const char* kTypeName = "FireflyAIHandler";
    static constexpr std::int32_t kBubbleType = BubbleType::Glowworm;
    static constexpr const char* kTemplate = "addons/pembies/FireflyAICreator";
    static constexpr const char* kBodyName = "FIREFLY";
    static constexpr const char* kEyeName = "FIREFLY/eye";
    static constexpr const char* kGlowName = "FIREFLY/Glow";
    static constexpr const char* kWingRoutine = "CoFireflyWing";
    static constexpr const char* kEyeRoutine = "CoFireflyEye";
    static constexpr const char* kEyePrefix = "eye-";
    static constexpr std::int32_t kEyeFps = 8;
    static constexpr std::int32_t kSwapSound = 903;
    static constexpr std::int32_t kHitSound = 903;

    // A tied bubble and the colour it had before it became a Copy bubble.
    struct GlowColor {
        engine::PooledRef<BubbleWidget> mBubble;
        std::int32_t color = 0;
    };

    engine::Ref<engine::UiSprite> mEyeSprite;
    engine::Ref<engine::UiSpriteAnimation> mEyeCtrl;
    engine::Ref<WimbLazyTexture> mGlowSpr;
    // The tied bubbles in the order they were tied; the list lives as long as the component.
    ScopedList<GlowColor> mGlowList;

    void OnSetSpriteDepth(std::int32_t depth) override;
    void OnDead() override {}
    void OnHitted() override;
    void SpellCast() override;
    void OnMatchHitted(BubbleWidget* bubble) override;
    void OnDataExchange() override;

    // Lets the ties go, then the wing flight, with a running puzzle and a bubble at rest.
    void Jump();
    // Restarts "CoFireflyWing" with a running puzzle and a bubble.
    void Cast();
    engine::Routine CoFireflyWing();
    // While the object is active: a pause from the spike blink table, one blink, 0.6 s.
    engine::Routine CoFireflyEye();
    // With an empty list: each Normal neighbour, in neighbour order, is noted with its
    // colour, becomes a Copy bubble (with the copy effect) and is tied to the firefly.
    void FireflyAIGlowLink();
    // Each noted bubble that still exists: back to its colour with the small burning burst
    // while it is still Copy, and untied where it is still tied to the firefly. The list
    // empties.
    void FireflyAIUnlink();

    static FireflyAIHandler* Create(engine::SceneObject* parent);
    static void Register() { BossAICreators::RegisterKind<FireflyAIHandler>(); }

protected:
    void Awake() override;

private:
    // Clears the ties that still point here and empties the list.
    void ReleaseTies();
};
