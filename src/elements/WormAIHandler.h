// The worm (type 2002, template "addons/pembies/WormAICreator", body "WORM"): a three-cell
// creature lying across the board (its row and the rows above and below hold its
// placeholders). Every CastRound counted turns it spits up to CoverCount new Normal bubbles
// into the free cells of the row two below its own; on its other counted turns it counts
// towards a sideways move of 2 to 4 cells, and a hit worm moves at the end of that turn.
// Hurt by every landing within two rings (hit sound 902); at its death the match step
// waits 0.6 s.
//
// A spell cut off (the worm recycled) gives its scratch lists back; the next reset clears
// the spell flag.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "board/BlockPoint.h"
#include "board/BubbleType.h"
#include "board/EntityAIHandler.h"
#include "elements/BossAICreators.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

class WormAIHandler : public EntityAIHandler {
public:
    static constexpr const char* kTypeName = "WormAIHandler";
    static constexpr std::int32_t kBubbleType = BubbleType::Worm;
    static constexpr const char* kTemplate = "addons/pembies/WormAICreator";
    static constexpr const char* kBodyName = "WORM";
    static constexpr const char* kSpellRoutine = "CoWormAnimation";
    static constexpr const char* kJumpRoutine = "CoJumpAnimation";
    static constexpr std::int32_t kHitSound = 902;
    static constexpr float kDeadWait = 0.6f;
    static constexpr float kSpitScale = 0.58f;
    static constexpr float kNewScale = 0.01f;

    // The most bubbles one spell makes.
    std::int32_t mCoverCount = 4;
    // The jump counter and period.
    std::int32_t mJumpRoundCount = 0;
    std::int32_t JUMP_ROUND = 5;

    void OnSetSpriteDepth(std::int32_t) override {}
    void OnDead() override {}
    void OnDeadEffect() override;
    void OnHitted() override;
    void SpellCast() override;
    void OnMatchHitted(BubbleWidget*) override {}
    void OnDataExchange() override;

    // Restarts "CoWormAnimation" with a running puzzle and a bubble at rest.
    void Cast();
    // Restarts "CoJumpAnimation" with a running puzzle and a bubble.
    void Jump();
    // The cell a move by `offsetX` leads to: the worm's own when the body's far end would
    // leave the row.
    BlockPoint CheckJumpPoint(std::int32_t offsetX) const;
    engine::Routine CoWormAnimation();
    engine::Routine CoJumpAnimation();

    static WormAIHandler* Create(engine::SceneObject* parent);
    static void Register() { BossAICreators::RegisterKind<WormAIHandler>(); }

protected:
    void Awake() override { SetUpParts(kBodyName); }
};
