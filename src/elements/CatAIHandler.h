// The cat (type 2000): every FOG_ROUND counted turns it blows a water fog (cover 70, depth
// 12) onto a coverable bubble of the visible rows; hit sound 852; at death its jump counter
// is zeroed. Body "CAT", template "addons/pembies/CatAICreator".
#pragma once

#include "board/BubbleType.h"
#include "elements/SpellJumpAIHandler.h"

class CatAIHandler : public SpellJumpAIHandler {
public:
    static constexpr const char* kTypeName = "CatAIHandler";
    static constexpr const char* kTemplate = "addons/pembies/CatAICreator";
    static constexpr const char* kBodyName = "CAT";
    static constexpr const char* kSpellRoutine = "CoCatAnimation";
    static constexpr std::int32_t kBubbleType = BubbleType::BlackCat;
    static constexpr std::int32_t kSpellSound = 804;
    static constexpr std::int32_t kHitSound = 852;

    CatAIHandler() : SpellJumpAIHandler(Kind{kBubbleType, kHitSound, false}) {}

    static CatAIHandler* Create(engine::SceneObject* parent) { return CreateFrom<CatAIHandler>(parent, kTemplate); }
    static void Register() { BossAICreators::RegisterKind<CatAIHandler>(); }

    // Restarts the spell routine by name.
    void Blow();
    engine::Routine CoCatAnimation();

protected:
    void Awake() override { SetUpParts(kBodyName); }
    void StartSpell() override { Blow(); }
};
