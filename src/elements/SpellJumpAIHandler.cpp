/*
 * Runs the turn logic shared by creatures that both cast and jump: a turn end leads to at most one
 * action, a jump or a spell. OnDataExchange loads the jump period, and OnHitted resets counters at
 * death. CoCoverSpell plays a spell over several waits and holds off further turns through
 * mIsSpellCast.
 */
#include "elements/SpellJumpAIHandler.h"

#include "assets/RoutineTool.h"
#include "board/BubbleSound.h"
#include "board/BubblesFooter.h"
#include "board/BubbleWidget.h"
#include "board/CrossBoard.h"
#include "board/ScopedList.h"
#include "elements/CreatureMoves.h"
#include "engine/PooledRef.h"
#include "engine/Random.h"
#include "engine/TweenPresets.h"
#include "engine/Tweens.h"

namespace {

constexpr float kCoverFlight = 0.3f;
constexpr float kCoverGrow = 0.2f;

CrossBoard* RunningBoard() {
    const IPuzzleContext* pc = CrossBoard::PC();
    return pc ? pc->grid() : nullptr;
}

}  // namespace

void SpellJumpAIHandler::SpellCast() {
    // A turn end during a spell is dropped whole: mBeHit is not consumed here, so the jump it asks
    // for is still owed afterwards.
    if (mIsSpellCast || IsDead()) return;
    if (mBeHit) {
        mBeHit = false;
        mJumpRoundCount = JumpCountAfterHit();
        Jump();
        return;
    }
    mCastRoundCount = HoldsCast() ? 0 : AdvanceRound(mCastRoundCount, FOG_ROUND);
    // A due spell returns before the jump counter moves, so a casting turn brings the jump no
    // nearer.
    if (IsRoundDue(mCastRoundCount, FOG_ROUND)) {
        StartSpell();
        return;
    }
    mJumpRoundCount = AdvanceRound(mJumpRoundCount, JUMP_ROUND);
    if (IsRoundDue(mJumpRoundCount, JUMP_ROUND)) Jump();
}

void SpellJumpAIHandler::OnHitted() {
    CreatureMoves::HitFlash(*this, mKind.hitSound);
    // A hit the creature survives changes no counter here; SpellCast deals with it at the turn
    // end.
    if (!IsDead()) return;
    mJumpRoundCount = 0;
    if (mKind.zeroCastAtDeath) mCastRoundCount = 0;
}

void SpellJumpAIHandler::OnDataExchange() {
    const BossAICreators::Rounds rounds = BossAICreators::ReadMonsterRow(*this, mKind.type, BossAICreators::Tuning{100, 3, 5, 0});
    JUMP_ROUND = rounds.JumpRound;
    // One below the period: a JumpRound of 5 starts the counter at 4, the same pair as the field
    // defaults.
    mJumpRoundCount = rounds.JumpRound - 1;
    SetHitRound(1);
}

void SpellJumpAIHandler::Jump() { CreatureMoves::Jump(*this, kJumpSound); }

engine::Vector3 SpellJumpAIHandler::LocalPlace() const {
    const BubbleWidget* bubble = BubbleParentWidget();
    return bubble ? bubble->transform().localPosition() : mTrans->localPosition();
}

engine::Routine SpellJumpAIHandler::CoCoverSpell(CoverSpell spell) {
    // Must stay ahead of setting mIsSpellCast: the routine clears that flag only on its last line,
    // so an early exit after setting it would block later turn ends.
    if (!mAnimCtrl) co_return;
    ScopedList<BubbleWidget*> bubbles;
    mIsSpellCast = true;
    co_await RoutineTool::waitForEndOfFrame;
    CrossBoard::BossAIBubble_PlayAnimation(mAnimCtrl.Get(), kSpellPrefix, false, kSpellFps);
    co_await RoutineTool::waitForSeconds_0_2;
    BubbleSound::Play(spell.sound);
    engine::PooledRef<BubbleWidget> cover;
    BlockPoint cell;
    if (CrossBoard* board = RunningBoard()) {
        board->GetRemainCoverableBubbles(*bubbles, kSpellRowOffset, true);
        if (bubbles->Count() > 0) {
            // The upper bound is exclusive, so the pick is a valid index; the count check above
            // rules out an empty list.
            const BubbleWidget* target = bubbles->Item(engine::Random::Range(0, bubbles->Count()));
            // Copied now because the flight needs the cell after a wait, when the target bubble
            // may have changed.
            cell = target->GetIsPoint();
            cover = board->CreateFogCover(cell, spell.coverType, spell.depth);
        }
    }
    if (BubbleWidget* c = cover.Get()) {
        engine::Transform& t = c->transform();
        // A creature at local (100, 300, 0) starts the picture at (100, 280, 0).
        t.SetLocalPosition(LocalPlace() - engine::Vector3{0, kSpellDrop, 0});
        t.SetLocalScale({spell.startScale, spell.startScale, 1});
        co_await RoutineTool::waitForSeconds_0_12;
        // Read again because the cover may have been recycled during the 0.12 s wait.
        if (BubbleWidget* flying = cover.Get()) {
            const engine::TweenId id(engine::TweenPresets::IdText(flying->sceneObject()));
            engine::Tweens::Kill(id);
            engine::Transform& ft = flying->transform();
            engine::Sequence* flight = engine::Tweens::CreateSequence()->SetId(id)->SetAutoKill(true);
            flight->Append(engine::Tweens::LocalMove(ft, BubblesFooter::coordinate.PuzzleToWorld(cell, true), kCoverFlight));
            // Inserted at time 0, the growth overlaps the move, so the sequence lasts 0.3 s rather
            // than 0.5 s.
            flight->Insert(0, engine::Tweens::Scale(ft, engine::Vector3{1, 1, 1}, kCoverGrow));
            flight->Play();
        }
    }
    // Outlasts the 0.3 s flight, so the spell flag stays set for about 0.5 s after landing.
    co_await RoutineTool::waitForSeconds_0_8;
    mIsSpellCast = false;
}
