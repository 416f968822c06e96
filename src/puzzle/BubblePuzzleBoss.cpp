// The board moves of the boss creatures (knock-off, push, death, colours, swap, the turn's
// casts, the jump, the tree's eyes) and the flight of winged bubbles to edge cells.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "assets/RoutineToolX.h"
#include "board/BubbleSound.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/ScopedList.h"
#include "engine/Random.h"
#include "engine/Ray.h"
#include "engine/Tweens.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"

namespace {

// One hook serves every puzzle. It is built on first use and stays empty until SetTreeEyeHook
// fills it, and BossAIBubble_EyeFromShoot does nothing while it is empty.
BubblePuzzle::TreeEyeHook& TreeEye() {
    static BubblePuzzle::TreeEyeHook hook;
    return hook;
}

// The centre of a cell in the board frame, z 0.
engine::Vector3 CellCentre(BlockPoint cell) {
    engine::Vector3 p = BubblesFooter::coordinate.PuzzleToWorld(cell, true);
    p.z = 0;
    return p;
}

// Mirrors d at a surface with normal n, which must have unit length: d (1, -1) with n (0, 1) has
// the dot product -1 and gives (1, 1).
engine::Vector3 Reflect(engine::Vector3 d, engine::Vector3 n) { return d - n * (2 * engine::Dot(d, n)); }

engine::Vector3 Normalized(engine::Vector3 v) { return engine::Ray::Normalized(v); }

}  // namespace

void BubblePuzzle::SetTreeEyeHook(TreeEyeHook hook) { TreeEye() = std::move(hook); }

// ---- Knock-off and push ---------------------------------------------------------------------

void BubblePuzzle::BossAIBubble_Bouncing(BubbleWidget* bubble, engine::Vector3 InNormal) {
    if (!bubble) return;
    engine::Vector3 d = mShooterDirection;
    // A shot that bounced on its way arrives in another direction than it was aimed, so the last
    // leg of the path decides. A leg of zero length has no direction and leaves the aimed one in
    // use.
    if (mLeadMovePath.size() > 1) {
        const engine::Vector3 last = mLeadMovePath.back() - mLeadMovePath[mLeadMovePath.size() - 2];
        if (last.Magnitude() > 0) d = Normalized(last);
    }
    const BlockPoint cell = bubble->GetIsPoint();
    const engine::Vector3 target = CellCentre(cell) + Reflect(d, InNormal) * 800.0f;
    // The cell is emptied only while it still holds this bubble; a different bubble that has taken
    // the cell stays on the board.
    if (CrossBoard* board = Board(); board && board->Get(cell) == bubble) board->Destroy(cell.x, cell.y, false);
    bubble->StopTweens();
    bubble->SetDepthOffset(20);
    bubble->ParentHasChanged();
    engine::Tween* move = engine::Tweens::LocalMove(bubble->transform(), {target.x, target.y, 0}, 1.8f);
    if (!move) return;
    move->SetEase(engine::Ease::OutBack);
    // The object may have gone back to its pool, or out again as another bubble, meanwhile.
    move->OnComplete([held = engine::PooledRef<BubbleWidget>(bubble)] {
        BubbleWidget* b = held.Get();
        if (b && b->sceneObject().activeInHierarchy()) puzzle::Recycle(b);
    });
}

// Pushes the bubbles around this one by up to one zoomed bubble size times expo, leaving the
// bubble itself still. A cover gets the same offset and amplitude as the bubble beneath it, so the
// two stay together.
void BubblePuzzle::BossAIBubble_Expo(BubbleWidget* bubble, float expo) {
    CrossBoard* board = Board();
    if (!bubble || !board) return;
    const float s = BubblesFooter::zoom * BubblesFooter::PixelSizeF;
    const float amplitude = s * expo;
    const engine::Vector3 centre = bubble->transform().localPosition();
    ScopedList<BlockPoint> cells;
    BubblesFooter::GetNeighbor2Points(*cells, bubble->GetIsPoint(), 4);
    PushAround(*cells, centre, [&](BubbleWidget* b, BubbleWidget* cover, engine::Vector3 offset, float d) {
        if (b == bubble) return;
        SinkBounce(b, offset, amplitude, d);
        if (cover) SinkBounce(cover, offset, amplitude, d);
    });
}

// Swings the bubble to one side of its cell, to the other, and home again in 0.7 s. With home x
// 100, offset x 1 and offsetFloat 10, x runs to 90, then 110, then 100.
void BubblePuzzle::SinkBounce(BubbleWidget* bubble, engine::Vector3 offset, float offsetFloat, float /*distance*/) {
    if (!bubble) return;
    bubble->StopTweens();
    // Home comes from the cell and not from where the bubble is drawn now, so a push that
    // interrupts another one cannot shift the bubble off its place for good.
    const engine::Vector3 home = CellCentre(bubble->GetIsPoint());
    const engine::Vector3 push = offset * offsetFloat;
    engine::Transform& t = bubble->transform();
    engine::Tween* in = engine::Tweens::LocalMove(t, {home.x - push.x, home.y - push.y, 0}, 0.2f);
    engine::Tween* out = engine::Tweens::LocalMove(t, {home.x + push.x, home.y + push.y, 0}, 0.2f);
    engine::Tween* back = engine::Tweens::LocalMove(t, home, 0.3f);
    if (!in || !out || !back) return;
    in->SetEase(engine::Ease::InQuad);
    out->SetEase(engine::Ease::InQuad);
    SnapToWholeUnits(back, t);
    engine::Tweens::CreateSequence()->SetId(bubble->SceneObjectUniqueIDStr)->Append(in)->Append(out)->Append(back);
}

// ---- Death ------------------------------------------------------------------------------------

void BubblePuzzle::BossAIBubble_DeadGrid(BubbleWidget* bubble) {
    CrossBoard* board = Board();
    if (!bubble || !board) return;
    // The placeholders go first because they are looked up around the boss's own cell. The riders
    // and the cell follow, and the boss leaves the board's boss list last.
    BossAIBubble_SetGridUnlink(bubble);
    const BlockPoint cell = bubble->GetIsPoint();
    ClearRiders(*board, cell);
    board->Destroy(cell.x, cell.y, false);
    board->RemoveBossAI(bubble);
}

// Removes the placeholder cells that belong to a boss. A worm is cleared along whole lines, every
// other kind only in its neighbouring cells.
void BubblePuzzle::BossAIBubble_SetGridUnlink(BubbleWidget* bubble) {
    if (!bubble) return;
    const BlockPoint at = bubble->GetIsPoint();
    ScopedList<BlockPoint> cells;
    if (bubble->mBubbleInfo->t == BubbleType::Worm) {
        // For a worm in row 5 this handles rows 4, 6 and then 5. One list serves all three rows,
        // so it is emptied before each.
        for (const std::int32_t y : {at.y - 1, at.y + 1, at.y}) {
            cells->Clear();
            BubblesFooter::GetSameLinePoints(BlockPoint(at.x, y), *cells);
            DoMatchBoxingAIBubble(bubble, *cells);
        }
        return;
    }
    BubblesFooter::GetNeighborPoints(at, *cells);
    DoMatchBoxingAIBubble(bubble, *cells);
}

void BubblePuzzle::DoMatchBoxingAIBubble(BubbleWidget* bubble, const CrossBoard::PointList& cells) {
    CrossBoard* board = Board();
    if (!bubble || !board) return;
    for (std::int32_t i = 0; i < cells.Count(); ++i) {
        const BlockPoint p = cells.Item(i);
        BubbleWidget* w = board->Get(p);
        // The cells come from position alone, so empty ones and ordinary bubbles turn up among
        // them; the type test keeps those on the board.
        if (!w || !BossAIBubble_IsBoxing(w->mBubbleInfo->t)) continue;
        PopPlaceholder(*bubble, *w, &BubblePuzzle::CoAnimationLeavesCompleteFunc);
        board->Destroy(p.x, p.y, false);
    }
}

// ---- Colours and the swap ---------------------------------------------------------------------

void BubblePuzzle::BossAIBubble_GetRemainColor(CrossBoard::ColorList& list) {
    // When the board yields no colour, or there is no board, the level's own colours fill the
    // list, so a caller still has something to choose from. A list that arrives with entries never
    // reaches that fallback.
    if (CrossBoard* board = Board()) board->GetRemainColor(list, mCalculateColorLineCount);
    if (list.Count() > 0) return;
    for (const std::int32_t c : mCurrentLevel.boardCondition.color) list.Add(c);
}

// Exchanges two bubbles in the grid at once and lets the drawing catch up in 0.56 s. Tweens still
// running are stopped first, as they would pull the bubbles away from the new paths.
void BubblePuzzle::BossAIBubble_Replacement(BubbleWidget* Left, BubbleWidget* Right) {
    CrossBoard* board = Board();
    if (!Left || !Right || !board) return;
    Left->StopTweens();
    Right->StopTweens();
    const BlockPoint leftCell = Left->GetIsPoint();
    const BlockPoint rightCell = Right->GetIsPoint();
    board->SetRotaryToWheel(leftCell, Right);
    board->SetRotaryToWheel(rightCell, Left);
    const engine::Vector3 from = Left->transform().localPosition();
    const engine::Vector3 to = Right->transform().localPosition();
    const engine::Vector3 middle = (from + to) * 0.5f;
    const auto fly = [](BubbleWidget* b, engine::Vector3 start, engine::Vector3 bend, engine::Vector3 end) {
        array3 = {engine::Vector3{start.x, start.y, 0}, engine::Vector3{bend.x, bend.y, 0},
                  engine::Vector3{end.x, end.y, 0}};
        engine::Tween* path = engine::Tweens::LocalPath(b->transform(), {array3.begin(), array3.end()}, 0.56f);
        if (path) path->SetEase(engine::Ease::Linear)->SetId(b->SceneObjectUniqueIDStr);
    };
    // The bends lie on opposite sides of the midpoint, so the two pass each other instead of
    // meeting. Between (0, 0) and (100, 0), Left goes through (50, 40) and Right through (50,
    // -40).
    fly(Left, from, middle + engine::Vector3{0, 40, 0}, to);
    fly(Right, to, middle - engine::Vector3{0, 40, 0}, from);
}

// ---- The turn's casts and the tree's eyes -------------------------------------------------------

void BubblePuzzle::BossAIBubble_CheckRound(bool initOrRound) {
    CrossBoard* board = Board();
    if (!board) return;
    // A copy: a spell may change the board's boss list while it runs.
    ScopedList<WidgetRef> bosses;
    for (const WidgetRef& ref : board->GetBossAIBubbles()) bosses->Add(ref);
    const engine::Transform* top = TopFrame();
    const PuzzleRect zone = mTouchCtrl ? mTouchCtrl->mTouchBoard : PuzzleRect{};
    const float side = BubblesFooter::PixelSizeF;
    for (std::int32_t i = 0; i < bosses->Count(); ++i) {
        BubbleWidget* bubble = bosses->Item(i).Get();
        // An earlier spell in this loop may have changed a later entry of the copy, so each bubble
        // and its creature are tested again when their turn comes.
        if (!bubble || !CrossBoard::IsBossAIBubble(*bubble->mBubbleInfo)) continue;
        const engine::SceneObject* creature = bubble->mBubbleEtc.Get();
        if (!creature) continue;
        // At the level's start each boss is only initialised, wherever it stands; the position
        // test below applies to the later rounds.
        if (initOrRound) {
            CrossBoard::BossAIBubble_InitBoard(bubble);
            continue;
        }
        const engine::Vector3 world = creature->transform().position();
        const engine::Vector3 at = top ? top->InverseTransformPoint(world) : world;
        // A boss casts only when a square of one bubble's size at its position overlaps the touch
        // area. The position is first brought into the top frame, when there is one; a boss
        // outside the area has its cast skipped.
        if (PuzzleRect{at.x, at.y, side, side}.Overlaps(zone))
            CrossBoard::BossAIBubble_SpellCast(bubble);
        else
            CrossBoard::BossAIBubble_SkipCast(bubble);
    }
}

void BubblePuzzle::BossAIBubble_EyeFromShoot() {
    CrossBoard* board = Board();
    const TreeEyeHook& hook = TreeEye();
    if (!board || !hook || mDirectionCount <= 0) return;
    // The last dot of the aiming line must exist before the eyes follow it: with a count of 5,
    // entry 4 has to be within the list and set.
    const std::size_t lastDot = static_cast<std::size_t>(mDirectionCount) - 1;
    if (lastDot >= mLeadDirections.size() || !mLeadDirections[lastDot]) return;
    const engine::Vector3 direction = Normalized(mShooterDirection);
    ScopedList<WidgetRef> bosses;
    for (const WidgetRef& ref : board->GetBossAIBubbles()) bosses->Add(ref);
    for (std::int32_t i = 0; i < bosses->Count(); ++i) {
        BubbleWidget* bubble = bosses->Item(i).Get();
        if (!bubble || bubble->mBubbleInfo->t != BubbleType::Tree) continue;
        if (EntityAIHandler* handler = CrossBoard::BossAIHandler(bubble)) hook(*handler, direction);
    }
}

// Takes the cover and the creator off a cell whose bubble is leaving. Each is removed from the
// board before it is recycled, so the board does not keep pointing at a widget that the pool may
// hand out again.
void BubblePuzzle::ClearRiders(CrossBoard& board, BlockPoint cell) {
    if (BubbleWidget* cover = board.GetCover(cell)) {
        board.DestroyCover(cell.x, cell.y);
        puzzle::Recycle(cover);
    }
    if (BubbleWidget* creator = board.GetCreator(cell)) {
        board.DestroyCreator(cell.x, cell.y);
        puzzle::Recycle(creator);
    }
}

// ---- Flights to edge cells ----------------------------------------------------------------------

void BubblePuzzle::BossAIBubble_Wing(BubbleWidget* bubble) {
    CrossBoard* board = Board();
    if (!bubble || !board) return;
    const BlockPoint own = bubble->GetIsPoint();
    ScopedList<BlockPoint> points;
    board->GetEdgeBubblePointsInScreen(*points);
    // The bubble's own cell may be in the list, and choosing it would be a flight to nowhere. If
    // no other cell remains, the bubble stays where it is and the grid is untouched.
    points->Remove(own);
    if (points->Count() == 0) return;
    const BlockPoint cell = points->Item(engine::Random::Range(0, points->Count()));
    // The old cell and its riders are cleared before the flight, since FlyToCell only enters the
    // bubble at its new cell.
    board->Destroy(own.x, own.y, false);
    ClearRiders(*board, own);
    FlyToCell(bubble, cell, false);
    SetRotaryUnlinkBubbles();
}

void BubblePuzzle::AnimationWing(CrossBoard::PointList& points, puzzle::WidgetList& wingBubbles) {
    CrossBoard* board = Board();
    for (const WidgetRef& ref : wingBubbles) {
        BubbleWidget* wing = ref.Get();
        if (!wing) continue;
        if (board && points.Count() == 0) board->GetEdgeBubblePointsInScreen(points);
        if (!board || points.Count() == 0) {
            // No free edge cell at all: the wing would stay drawn off the grid.
            puzzle::Recycle(wing);
            continue;
        }
        const std::int32_t index = engine::Random::Range(0, points.Count());
        const BlockPoint cell = points.Item(index);
        // A chosen cell leaves the list, so wings do not share one. With 2 cells and 3 wings, the
        // third finds the list empty and has it filled afresh from the board, which by then holds
        // the first two.
        points.RemoveAt(index);
        FlyToCell(wing, cell, true);
    }
    wingBubbles.clear();
    PlaySound(BubbleSound::WING);
}

// Enters the bubble in its new cell first and animates afterwards, so the grid already counts the
// cell as taken while the bubble is still in the air.
void BubblePuzzle::FlyToCell(BubbleWidget* bubble, BlockPoint cell, bool set) {
    CrossBoard* board = Board();
    if (!bubble || !board) return;
    engine::Transform& t = bubble->transform();
    const engine::Vector3 world = t.position();
    if (set)
        board->Set(cell, bubble);
    else
        board->SetRotaryToWheel(cell, bubble);
    // Placing the bubble in the grid can move its transform, so the world position saved before is
    // put back; the flight then starts where the player last saw the bubble.
    t.SetPosition(world);
    bubble->mBubbleState = BubbleState::Fly;
    const engine::Vector3 start = t.localPosition();
    const engine::Vector3 end = CellCentre(cell);
    engine::Vector3 middle = (start + end) * 0.5f;
    middle.x = engine::Random::Range(middle.x - 4, middle.x + 4);
    // std::clamp requires its lower bound not to exceed its upper one, so the bend is limited only
    // when minX and maxX form a valid range.
    if (minX <= maxX) middle.x = std::clamp(middle.x, static_cast<float>(minX), static_cast<float>(maxX));
    RoutineToolX::X_StartBoostRoutine(bubble, "CoFly", bubble->CoFly({start, middle, end}));
}
