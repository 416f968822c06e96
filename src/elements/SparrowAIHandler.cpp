/*
 * Drives a creature that trades cells with bubbles, leaving the mechanics to shared helpers. At a
 * turn end CreatureTurns receives Jump and Cast as callbacks, and Cast restarts the wing routine
 * that performs the swap.
 */
#include "elements/SparrowAIHandler.h"

#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "elements/BossAICreators.h"
#include "elements/CreatureMoves.h"
#include "elements/CreatureTurns.h"

void SparrowAIHandler::OnHitted() { CreatureMoves::HitFlash(*this, kHitSound); }

void SparrowAIHandler::SpellCast() {
    CreatureTurns::CastOnlyTurn(*this, [this] { Jump(); }, [this] { Cast(); });
}

void SparrowAIHandler::OnDataExchange() {
    BossAICreators::ReadMonsterRow(*this, kBubbleType, BossAICreators::Tuning{100, 3, 0, 0});
    SetHitRound(1);
}

void SparrowAIHandler::Jump() { CreatureMoves::Jump(*this, kJumpSound); }

void SparrowAIHandler::Cast() {
    // Checked before Restart, so a cast without a puzzle or a bubble leaves a wing routine already
    // running untouched.
    if (!CreatureTurns::Puzzle() || !BubbleParentWidget()) return;
    CreatureTurns::Restart(*this, CoSparrowWing(), kWingRoutine);
}

engine::Routine SparrowAIHandler::CoSparrowWing() {
    return CreatureTurns::CoSwap(*this, CreatureTurns::Swap{true, kSwapSound, {}, {}});
}

SparrowAIHandler* SparrowAIHandler::Create(engine::SceneObject* parent) {
    return CreateFrom<SparrowAIHandler>(parent, kTemplate);
}
