// The sparrow (type 2003, template "addons/pembies/SparrowAICreator", body "SPARROW"): every
// CastRound counted turns it trades cells with a random bubble of the visible board; a hit
// sparrow flies off to a free edge cell at the end of that turn (sound 809) and counts its
// casts from 0 again. Hit sound 854.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "board/BubbleType.h"
#include "board/EntityAIHandler.h"
#include "elements/BossAICreators.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

class SparrowAIHandler : public EntityAIHandler {
public:
    static constexpr const char* kTypeName = "SparrowAIHandler";
    static constexpr std::int32_t kBubbleType = BubbleType::Sparrow;
    static constexpr const char* kTemplate = "addons/pembies/SparrowAICreator";
    static constexpr const char* kBodyName = "SPARROW";
    static constexpr const char* kWingRoutine = "CoSparrowWing";
    static constexpr std::int32_t kSwapSound = 602;
    static constexpr std::int32_t kJumpSound = 809;
    static constexpr std::int32_t kHitSound = 854;

    void OnHitted() override;
    void SpellCast() override;
    void OnDataExchange() override;

    // Flies off (sound 809, then the wing flight) with a running puzzle and a bubble at rest.
    void Jump();
    // Restarts "CoSparrowWing" with a running puzzle and a bubble.
    void Cast();
    engine::Routine CoSparrowWing();

    static SparrowAIHandler* Create(engine::SceneObject* parent);
    static void Register() { BossAICreators::RegisterKind<SparrowAIHandler>(); }

protected:
    void Awake() override { SetUpParts(kBodyName); }
};
