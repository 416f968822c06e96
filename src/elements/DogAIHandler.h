// The dog (type 2001): every FOG_ROUND counted turns it spits a drool at a Normal bubble of
// the visible rows whose colour is not the chosen one (a random remaining colour, 0 when
// none), and that bubble takes the chosen colour. Hit sound 853; at death both counters are
// zeroed. Body "DOG", template "addons/pembies/DogAICreator"; the drool is
// "addons/pembies/DroolShape" (a panel, faded before it goes back).
//
// The drool is held for the routine's scope: a spell cut off by a recycle returns it.
#pragma once

#include "board/BubbleType.h"
#include "elements/SpellJumpAIHandler.h"

class DogAIHandler : public SpellJumpAIHandler {
public:
    static constexpr const char* kTypeName = "DogAIHandler";
    static constexpr const char* kTemplate = "addons/pembies/DogAICreator";
    static constexpr const char* kDroolTemplate = "addons/pembies/DroolShape";
    static constexpr const char* kBodyName = "DOG";
    static constexpr const char* kSpellRoutine = "CoDogAnimation";
    static constexpr std::int32_t kBubbleType = BubbleType::Dog;
    static constexpr std::int32_t kSpellSound = 811;
    static constexpr std::int32_t kHitSound = 853;

    DogAIHandler() : SpellJumpAIHandler(Kind{kBubbleType, kHitSound, true}) {}

    static DogAIHandler* Create(engine::SceneObject* parent) { return CreateFrom<DogAIHandler>(parent, kTemplate); }
    static void Register() { BossAICreators::RegisterKind<DogAIHandler>(); }
    // The drool under `parent`, or none when the pool gives nothing.
    static engine::SceneObject* CreateDrool(engine::SceneObject* parent);

    void OnDead() override {}
    // Restarts the spell routine by name.
    void Cast();
    // 1. No body animator: end. mIsSpellCast; wait for the end of the frame.
    // 2. "spell-" once at 6 fps; 0.3 s.
    // 3. Sound 811; the colour and the target; none: step 7. The drool under the bubble's
    //    effect board (none: 0.6 s, step 7) at the creature lowered by 20, scale 1, panel
    //    alpha 1, its tweens killed; 0.12 s.
    // 4. A sequence under the drool's id: to the target in 0.3 s, at 0.1 s a scale to 2 over
    //    0.12 s; 0.42 s.
    // 5. The panel fades out over 0.2 s; the target takes the colour with the water-bomb
    //    burst; 0.2 s.
    // 6. The drool goes back; 0.6 s.
    // 7. mIsSpellCast cleared.
    engine::Routine CoDogAnimation();

protected:
    void Awake() override { SetUpParts(kBodyName); }
    void StartSpell() override { Cast(); }
};
