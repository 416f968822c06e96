/*
 * Supplies the web-casting creature's differences from the shared spell logic: its cover settings
 * and the rule that holds the cast while enough ropes are visible.
 */
#include "elements/SpiderAIHandler.h"

#include "board/CrossBoard.h"
#include "board/ScopedList.h"

void SpiderAIHandler::Cast() {
    StopRoutine(kSpellRoutine);
    StartRoutine(CoSpiderAnimation(), kSpellRoutine);
}

engine::Routine SpiderAIHandler::CoSpiderAnimation() {
    return CoCoverSpell(CoverSpell{BubbleType::Rope, 6, 0.52f, kSpellSound});
}

bool SpiderAIHandler::HoldsCast() const {
    const IPuzzleContext* pc = CrossBoard::PC();
    const CrossBoard* board = pc ? pc->grid() : nullptr;
    // With no board there is nothing to count, so the cast counter keeps advancing.
    if (!board) return false;
    ScopedList<BubbleWidget*> ropes;
    board->GetCovers(*ropes, BubbleType::Rope, true);
    return ropes->Count() >= kRopeHold;
}
