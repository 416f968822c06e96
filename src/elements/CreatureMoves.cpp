/*
 * Carries out the jump and the hit flash shared by creature kinds, leaving the bubble's move to
 * the puzzle and the flash to a tween helper.
 */
#include "elements/CreatureMoves.h"

#include "board/BubbleSound.h"
#include "board/BubbleWidget.h"
#include "board/CrossBoard.h"
#include "board/EntityAIHandler.h"
#include "puzzle/BubblePuzzle.h"
#include "ui/tools/TweenExtension.h"

bool CreatureMoves::Jump(EntityAIHandler& creature, std::int32_t sound) {
    BubbleWidget* bubble = creature.BubbleParentWidget();
    BubblePuzzle* puzzle = BubblePuzzle::main;
    // Every refusal comes before the sound, so a jump that does not happen is silent.
    if (!CrossBoard::PC() || !puzzle || !bubble || bubble->GetIsFly()) return false;
    if (sound != kSilent) BubbleSound::Play(sound);
    puzzle->BossAIBubble_Wing(bubble);
    return true;
}

// The sound plays even when the body sprite is gone, and kSilent is not filtered out here as it is
// in Jump.
void CreatureMoves::HitFlash(EntityAIHandler& creature, std::int32_t sound) {
    if (engine::UiSprite* body = creature.mSprite.Get()) TweenExtension::DOHittedColor(body, engine::Color{1, 0, 0, 1}, {});
    BubbleSound::Play(sound);
}
