/*
 * Decides on each turn whether the worm casts, jumps or does nothing, and runs the chosen action
 * as a routine. SpellCast is the entry point: it checks a pending hit first, then the cast
 * counter, then the jump counter, and starts at most one action. Casting fills free cells two rows
 * away with new bubbles, while jumping trades cells with another bubble in the same row. Both
 * routines hold bubbles through pooled references and resolve them again after a wait, because a
 * bubble can vanish meanwhile.
 */
#include "elements/WormAIHandler.h"

#include <algorithm>
#include <array>

#include "assets/RoutineTool.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "board/ScopedList.h"
#include "elements/BossAICreators.h"
#include "elements/CreatureMoves.h"
#include "elements/CreatureTurns.h"
#include "engine/PooledRef.h"
#include "engine/Random.h"
#include "engine/Tweens.h"
#include "puzzle/BubblePuzzle.h"

namespace {

constexpr std::int32_t kTargetRows = 2;
// Shorter than the 0.25 s wait after each launch, so a bubble has landed before it is put to rest.
constexpr float kSpitTime = 0.2f;
constexpr float kMoveTime = 0.3f;

engine::Vector3 CellPosition(BlockPoint cell) {
    engine::Vector3 p = BubblesFooter::coordinate.PuzzleToWorld(cell, true);
    p.z = 0;
    return p;
}

}  // namespace

void WormAIHandler::OnDeadEffect() {
    BubblePuzzle* puzzle = CreatureTurns::Puzzle();
    // The dead time is set only while the match pump is the one running; in any other phase the
    // death adds no wait.
    if (!puzzle || !puzzle->mMatchPump || puzzle->mCurrentPump != puzzle->mMatchPump.get()) return;
    puzzle->mMatchPump->SetBossDeadTime(false, kDeadWait);
}

void WormAIHandler::OnHitted() {
    CreatureMoves::HitFlash(*this, kHitSound);
    if (!IsDead()) return;
    mCastRoundCount = 0;
    mJumpRoundCount = 0;
}

void WormAIHandler::SpellCast() {
    // This comes before the hit test, so a hit taken during a cast stays pending for a later turn.
    if (mIsSpellCast || IsDead()) return;
    if (mBeHit) {
        mBeHit = false;
        // A hit forces a jump at once, and neither counter advances on this turn.
        mJumpRoundCount = JUMP_ROUND - 1;
        Jump();
        return;
    }
    // A due cast ends the turn even if Cast finds it cannot start, and the jump counter then stays
    // where it was.
    mCastRoundCount = AdvanceRound(mCastRoundCount, FOG_ROUND);
    if (IsRoundDue(mCastRoundCount, FOG_ROUND)) {
        Cast();
        return;
    }
    mJumpRoundCount = AdvanceRound(mJumpRoundCount, JUMP_ROUND);
    if (IsRoundDue(mJumpRoundCount, JUMP_ROUND)) Jump();
}

void WormAIHandler::OnDataExchange() {
    const BossAICreators::Rounds rounds =
        BossAICreators::ReadMonsterRow(*this, kBubbleType, BossAICreators::Tuning{100, 3, 2, 4});
    JUMP_ROUND = rounds.JumpRound;
    mCoverCount = rounds.CoverCount;
    // Starts one short of the limit: a JUMP_ROUND of 3 gives 2.
    mJumpRoundCount = JUMP_ROUND - 1;
    SetHitRound(2);
    mIsSpellCast = false;
}

void WormAIHandler::Cast() {
    const BubbleWidget* bubble = BubbleParentWidget();
    if (!CreatureTurns::Puzzle() || !bubble || bubble->GetIsFly()) return;
    CreatureTurns::Restart(*this, CoWormAnimation(), kSpellRoutine);
}

void WormAIHandler::Jump() {
    if (!CreatureTurns::Puzzle() || !BubbleParentWidget()) return;
    CreatureTurns::Restart(*this, CoJumpAnimation(), kJumpRoutine);
}

BlockPoint WormAIHandler::CheckJumpPoint(std::int32_t offsetX) const {
    const BubbleWidget* bubble = BubbleParentWidget();
    if (!bubble) return BlockPoint::Empty;
    const BlockPoint cell = bubble->GetIsPoint();
    // Looks one column beyond the landing cell, so a jump never ends on the last valid column on
    // that side. From x = 5, offset -2 probes 2 and lands on 3; offset 3 probes 9 and lands on 8.
    // A failed probe returns the worm's own cell, which the caller reads as no move.
    const std::int32_t probe = offsetX < 0 ? cell.x + offsetX - 1 : offsetX == 0 ? cell.x : cell.x + offsetX + 1;
    const CrossBoard* board = CreatureTurns::Board();
    if (!board || !board->IsValidPoint(probe, cell.y)) return cell;
    return {cell.x + offsetX, cell.y};
}

// 1. No body animation: end. The spell flag up; without a bubble one frame and step 6.
// 2. The target row y + 2: its cells inside the board that hold nothing; the colours left.
// 3. Up to mCoverCount of those cells, drawn at random, get a Normal bubble of a random
//    colour left (0 when none) at scale 0.01.
// 4. One by one, 0.25 s apart: raised by 10 and flying, each starts at the worm at scale
//    0.58 and goes home growing to 1 in 0.2 s, then rests on its cell.
// 5. The lists go back; one frame. 6. The spell flag down.
engine::Routine WormAIHandler::CoWormAnimation() {
    // Leaves before the flag goes up; otherwise SpellCast would stay blocked.
    if (!mAnimCtrl) co_return;
    mIsSpellCast = true;
    const BubbleWidget* own = BubbleParentWidget();
    CrossBoard* board = CreatureTurns::Board();
    BubblePuzzle* puzzle = CreatureTurns::Puzzle();
    if (own && board && puzzle) {
        const BlockPoint cell = own->GetIsPoint();
        const engine::Vector3 from = CellPosition(cell);
        ScopedList<std::int32_t> colors;
        ScopedList<BlockPoint> cells;
        ScopedList<engine::PooledRef<BubbleWidget>> created;
        puzzle->BossAIBubble_GetRemainColor(*colors);
        {
            ScopedList<BlockPoint> line;
            BubblesFooter::GetSameLinePoints({cell.x, cell.y + kTargetRows}, *line);
            for (std::int32_t i = 0; i < line->Count(); ++i) {
                const BlockPoint p = line->Item(i);
                if (board->IsValidPoint(p) && !board->Get(p.x, p.y)) cells->Add(p);
            }
        }
        // A cover count of 4 with 3 free cells gives 3; a negative count gives 0.
        const std::int32_t n = std::max(0, std::min(mCoverCount, cells->Count()));
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t pick = engine::Random::Range(0, cells->Count());
            const BlockPoint p = cells->Item(pick);
            // Removing the drawn cell keeps two bubbles from being created on one cell.
            cells->RemoveAt(pick);
            const std::int32_t color = colors->Count() > 0 ? colors->Item(engine::Random::Range(0, colors->Count())) : 0;
            if (BubbleWidget* bubble = board->BossAIBubble_CreateNormal(p, color)) {
                // All bubbles are created before the first one flies, so the later ones wait in
                // their cells at this tiny scale.
                bubble->transform().SetLocalScale({kNewScale, kNewScale, kNewScale});
                created->Add(bubble);
            }
        }
        for (std::int32_t i = 0; i < created->Count(); ++i) {
            const engine::PooledRef<BubbleWidget> ref = created->Item(i);
            BubbleWidget* bubble = ref.Get();
            // Earlier launches have already waited 0.25 s each, so this bubble may be gone by its
            // turn.
            if (!bubble) continue;
            // Kept in a local so that the exact value returns after landing: 5 becomes 15 in
            // flight, then 5 again.
            const std::int32_t depth = bubble->mDepthOffset;
            bubble->SetDepthOffset(depth + 10);
            bubble->ParentHasChanged();
            bubble->mBubbleState = BubbleState::Fly;
            engine::Transform& t = bubble->transform();
            const engine::Vector3 home = CellPosition(bubble->GetIsPoint());
            t.SetLocalPosition(from);
            t.SetLocalScale({kSpitScale, kSpitScale, kSpitScale});
            bubble->StopTweens();
            engine::Sequence* spit = engine::Tweens::CreateSequence()->SetId(engine::TweenId(bubble->SceneObjectUniqueIDStr));
            spit->Append(engine::Tweens::LocalMove(t, home, kSpitTime));
            spit->Insert(0.0f, engine::Tweens::Scale(t, 1.0f, kSpitTime));
            spit->Play();
            co_await RoutineTool::waitForSeconds_0_25;
            if (BubbleWidget* landed = ref.Get()) {
                landed->SetReStayPosition();
                landed->SetDepthOffset(depth);
                landed->ParentHasChanged();
            }
        }
    }
    co_await RoutineTool::waitForEndOfFrame;
    mIsSpellCast = false;
}

// 1. No body animation: end. 2. Offsets -2, -3, -4, 2, 3, 4 drawn without repeats until one
//    leads to another column. 3. The body faces the last offset drawn. 4. No bubble on the
//    new cell, or no move: end. 5. The worm and that bubble trade cells; the worm flies
//    there in 0.3 s. 6. At rest on its cell, the first frame locked.
engine::Routine WormAIHandler::CoJumpAnimation() {
    if (!mAnimCtrl) co_return;
    const engine::PooledRef<BubbleWidget> own(BubbleParentWidget());
    CrossBoard* board = CreatureTurns::Board();
    BubbleWidget* worm = own.Get();
    if (!worm || !board) co_return;
    const BlockPoint from = worm->GetIsPoint();
    std::array<std::int32_t, 6> offsets{-2, -3, -4, 2, 3, 4};
    std::int32_t left = static_cast<std::int32_t>(offsets.size());
    std::int32_t offset = 0;
    BlockPoint to = from;
    while (left > 0) {
        const std::int32_t pick = engine::Random::Range(0, left);
        offset = offsets[static_cast<std::size_t>(pick)];
        to = CheckJumpPoint(offset);
        if (to.x != from.x) break;
        // The last live entry overwrites the drawn one and the range shrinks. Drawing index 1
        // first turns -2, -3, -4, 2, 3, 4 into -2, 4, -4, 2, 3, so -3 cannot come up again.
        offsets[static_cast<std::size_t>(pick)] = offsets[static_cast<std::size_t>(left - 1)];
        --left;
    }
    if (engine::UiSprite* body = mSprite.Get())
        body->SetFlip(offset > 0 ? engine::UiFlip::Horizontally : engine::UiFlip::Nothing);
    BubbleWidget* other = board->Get(to.x, to.y);
    // If all six offsets failed, the target is still the worm's own cell, and this stops it from
    // trading places with itself.
    if (!other || to == from) co_return;
    // Both cells are rewritten before the flight, so the board already holds the new layout while
    // the worm is in the air. The other bubble is moved at once; only the worm glides.
    board->SetRotaryToWheel(to, worm);
    board->SetRotaryToWheel(from, other);
    other->transform().SetLocalPosition(CellPosition(from));
    worm->StopTweens();
    worm->mBubbleState = BubbleState::Fly;
    engine::Tweens::LocalMove(worm->transform(), CellPosition(to), kMoveTime);
    co_await RoutineTool::waitForSeconds_0_3;
    // The wait equals kMoveTime, so change the two together, or the worm is put to rest in
    // mid-flight.
    if (BubbleWidget* b = own.Get()) b->SetReStayPosition();
    CrossBoard::BossAIBubble_LockFrame(mAnimCtrl.Get());
}

WormAIHandler* WormAIHandler::Create(engine::SceneObject* parent) { return CreateFrom<WormAIHandler>(parent, kTemplate); }
