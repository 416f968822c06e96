#include "elements/CreatureTurns.h"

#include <string>

#include "assets/RoutineTool.h"
#include "board/BubbleSound.h"
#include "board/BubbleState.h"
#include "board/BubbleWidget.h"
#include "board/CrossBoard.h"
#include "board/ScopedList.h"
#include "engine/PooledRef.h"
#include "engine/Random.h"
#include "puzzle/BubblePuzzle.h"

namespace {

constexpr std::int32_t kRowOffset = -2;

}  // namespace

BubblePuzzle* CreatureTurns::Puzzle() { return CrossBoard::PC() ? BubblePuzzle::main : nullptr; }

CrossBoard* CreatureTurns::Board() {
    const IPuzzleContext* pc = CrossBoard::PC();
    return pc ? pc->grid() : nullptr;
}

void CreatureTurns::Restart(EntityAIHandler& creature, engine::Routine routine, std::string_view name) {
    creature.StopRoutine(name);
    creature.StartRoutine(std::move(routine), std::string(name));
}

void CreatureTurns::CastOnlyTurn(EntityAIHandler& creature, const std::function<void()>& jump,
                                 const std::function<void()>& cast) {
    if (creature.mIsSpellCast || creature.IsDead()) return;
    if (creature.mBeHit) {
        creature.mCastRoundCount = 0;
        creature.mBeHit = false;
        jump();
        return;
    }
    const BubbleWidget* bubble = creature.BubbleParentWidget();
    if (!bubble || bubble->GetIsFly()) return;
    creature.mCastRoundCount = EntityAIHandler::AdvanceRound(creature.mCastRoundCount, creature.FOG_ROUND);
    if (EntityAIHandler::IsRoundDue(creature.mCastRoundCount, creature.FOG_ROUND)) cast();
}

// 1. No body animation: end. The spell flag up; the end of the frame.
// 2. "spell-" and 0.2 s, or the first frame locked.
// 3. The sound; the candidates. None (or no bubble, or no puzzle): the flag down, end.
//    Else the target, the hook, the target raised by 10, both bubbles flying, the exchange;
//    0.6 s.
// 4. Both back on their cells at rest, the target's depth offset restored, the hanging
//    bubbles fall, the hook, the flag down.
engine::Routine CreatureTurns::CoSwap(EntityAIHandler& creature, Swap swap) {
    if (!creature.mAnimCtrl) co_return;
    creature.mIsSpellCast = true;
    co_await RoutineTool::waitForEndOfFrame;
    if (swap.spell) {
        CrossBoard::BossAIBubble_PlayAnimation(creature.mAnimCtrl.Get(), kSpellPrefix, false, kSpellFps);
        co_await RoutineTool::waitForSeconds_0_2;
    } else {
        CrossBoard::BossAIBubble_LockFrame(creature.mAnimCtrl.Get());
    }
    BubbleSound::Play(swap.sound);
    const engine::PooledRef<BubbleWidget> own(creature.BubbleParentWidget());
    engine::PooledRef<BubbleWidget> target;
    {
        ScopedList<BubbleWidget*> candidates;
        if (CrossBoard* board = Board()) board->GetRemainReplacementBubbles(*candidates, kRowOffset, true);
        if (candidates->Count() > 0 && own && Puzzle())
            target = candidates->Item(engine::Random::Range(0, candidates->Count()));
    }
    if (!target) {
        creature.mIsSpellCast = false;
        co_return;
    }
    if (swap.beforeRaise) swap.beforeRaise();
    BubbleWidget* t = target.Get();
    BubbleWidget* o = own.Get();
    if (!t || !o) {
        creature.mIsSpellCast = false;
        co_return;
    }
    const std::int32_t depth = t->mDepthOffset;
    t->SetDepthOffset(depth + kRaise);
    t->ParentHasChanged();
    t->mBubbleState = BubbleState::Fly;
    o->mBubbleState = BubbleState::Fly;
    if (BubblePuzzle* puzzle = Puzzle()) puzzle->BossAIBubble_Replacement(o, t);
    co_await RoutineTool::waitForSeconds_0_6;
    if (BubbleWidget* b = own.Get()) {
        b->SetReStayPosition();
        b->ParentHasChanged();
    }
    if (BubbleWidget* b = target.Get()) {
        b->SetReStayPosition();
        b->SetDepthOffset(depth);
        b->ParentHasChanged();
    }
    if (BubblePuzzle* puzzle = Puzzle()) puzzle->SetRotaryUnlinkBubbles();
    if (swap.afterLand) swap.afterLand();
    creature.mIsSpellCast = false;
}
