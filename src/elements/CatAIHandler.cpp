/*
 * Casts the cat's spell: Blow stops a spell routine still running before it starts a new one, and
 * CoCatAnimation passes the water fog's settings to the inherited CoCoverSpell.
 */
#include "elements/CatAIHandler.h"

void CatAIHandler::Blow() {
    StopRoutine(kSpellRoutine);
    StartRoutine(CoCatAnimation(), kSpellRoutine);
}

engine::Routine CatAIHandler::CoCatAnimation() {
    return CoCoverSpell(CoverSpell{BubbleType::WaterFog, 12, 0.56f, kSpellSound});
}
