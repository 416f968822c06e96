#include "elements/SparrowAIHandler.h"

#include "board/BubbleSound.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "elements/BossAICreators.h"
#include "elements/CreatureTurns.h"
#include "engine/FieldTable.h"
#include "puzzle/BubblePuzzle.h"

void SparrowAIHandler::OnHitted() { CreatureTurns::HitFlash(*this, kHitSound); }

void SparrowAIHandler::SpellCast() {
    CreatureTurns::CastOnlyTurn(*this, [this] { Jump(); }, [this] { Cast(); });
}

void SparrowAIHandler::OnDataExchange() {
    BossAICreators::ReadMonsterRow(*this, BubbleType::Sparrow, BossAICreators::Tuning{100, 3, 0, 0});
    SetHitRound(1);
}

void SparrowAIHandler::Jump() {
    BubblePuzzle* puzzle = CreatureTurns::Puzzle();
    BubbleWidget* bubble = BubbleParentWidget();
    if (!puzzle || !bubble || bubble->GetIsFly()) return;
    BubbleSound::Play(kJumpSound);
    puzzle->BossAIBubble_Wing(bubble);
}

void SparrowAIHandler::Cast() {
    if (!CreatureTurns::Puzzle() || !BubbleParentWidget()) return;
    CreatureTurns::Restart(*this, CoSparrowWing(), kWingRoutine);
}

engine::Routine SparrowAIHandler::CoSparrowWing() {
    return CreatureTurns::CoSwap(*this, CreatureTurns::Swap{true, kSwapSound, {}, {}});
}

SparrowAIHandler* SparrowAIHandler::Create(engine::SceneObject* parent) {
    return CreateFrom<SparrowAIHandler>(parent, kTemplate);
}

void SparrowAIHandler::Register() {
    engine::FieldTable::RegisterComponent<SparrowAIHandler>(kTypeName);
    BossAICreators::Register(BubbleType::Sparrow, [](engine::SceneObject* parent) -> EntityAIHandler* {
        return Create(parent);
    });
}
