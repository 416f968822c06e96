// The spider (type 2008): the cat's spell with a rope web (cover 16, depth 6, start scale
// 0.52), sound 812. While 3 or more ropes are visible its cast counter stays at 0. After a
// hit its jump counter starts at 0 (one turn sooner than the cat's); hit sound 857; at
// death both counters are zeroed. Body "SPIDER", template "addons/pembies/SpiderAICreator".
#pragma once

#include "board/BubbleType.h"
#include "elements/SpellJumpAIHandler.h"

class SpiderAIHandler : public SpellJumpAIHandler {
public:
    static constexpr const char* kTypeName = "SpiderAIHandler";
    static constexpr const char* kTemplate = "addons/pembies/SpiderAICreator";
    static constexpr const char* kBodyName = "SPIDER";
    static constexpr const char* kSpellRoutine = "CoSpiderAnimation";
    static constexpr std::int32_t kBubbleType = BubbleType::Spider;
    static constexpr std::int32_t kSpellSound = 812;
    static constexpr std::int32_t kHitSound = 857;
    // Visible ropes that hold the cast.
    static constexpr std::int32_t kRopeHold = 3;

    SpiderAIHandler() : SpellJumpAIHandler(Kind{kBubbleType, kHitSound, true}) {}

    static SpiderAIHandler* Create(engine::SceneObject* parent) {
        return CreateFrom<SpiderAIHandler>(parent, kTemplate);
    }
    static void Register() { BossAICreators::RegisterKind<SpiderAIHandler>(); }

    void OnDead() override {}
    // Restarts the spell routine by name.
    void Cast();
    engine::Routine CoSpiderAnimation();

protected:
    void Awake() override { SetUpParts(kBodyName); }
    void StartSpell() override { Cast(); }
    std::int32_t JumpCountAfterHit() const override { return 0; }
    bool HoldsCast() const override;
};
