// The resolution of a landed shot: what it takes with it, the special bubbles it sets off,
// the covers, creators and leaves of the matched cells, one burst per bubble at its delay,
// the match sound, the award counter, and the completions that score the bursts.
#include <algorithm>
#include <utility>

#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/ScopedList.h"
#include "engine/Time.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"

namespace {

using puzzle::Contains;
using puzzle::IsTwoColorCode;
using puzzle::Recycle;

// Drops the first entry for the bubble; a bubble that is not listed changes nothing.
void Erase(BubblePuzzle::BubbleVec& list, const BubbleWidget* bubble) {
    const auto it = std::find(list.begin(), list.end(), bubble);
    if (it != list.end()) list.erase(it);
}

bool InList(const puzzle::WidgetList& list, const BubbleWidget* bubble) {
    return std::any_of(list.begin(), list.end(), [bubble](const puzzle::WidgetRef& r) { return r.Get() == bubble; });
}

// Counts a bubble into the turn's pops once: its burst is awaited, its points and place kept.
void AddToPop(ComboPopScore& score, BubbleWidget* bubble) {
    // Without this test a bubble reached twice would add its points and its place twice.
    if (InList(score.matchBubbles, bubble)) return;
    score.matchBubbles.emplace_back(bubble);
    score.popScore += bubble->mMatchScore;
    score.popComboPositions.push_back(bubble->transform().position());
}

// Completions call this for bubbles that may already have been taken out, so a missing entry is no
// error.
void RemoveFrom(puzzle::WidgetList& list, const BubbleWidget* bubble) {
    const auto it =
        std::find_if(list.begin(), list.end(), [bubble](const puzzle::WidgetRef& r) { return r.Get() == bubble; });
    if (it != list.end()) list.erase(it);
}

// Just these three states count as a blast; the rainbow, water bomb, colour mine and colour bottle
// states do not.
bool IsBlastState(std::int32_t state) {
    return state == BubbleState::LightningMatch || state == BubbleState::BombMatch ||
           state == BubbleState::RocketMatch;
}

// A missing bubble reads as None, so callers can compare the type of a hit without a null test.
std::int32_t TypeOf(const BubbleWidget* bubble) { return bubble ? bubble->mBubbleInfo->t : BubbleType::None; }

// The neighbour bubbles of a cell in the board's order.
BubblePuzzle::BubbleVec Neighbours(const CrossBoard& board, BlockPoint at) {
    // The result is a vector of its own, so a caller may destroy cells and covers while walking
    // it.
    ScopedList<BubbleWidget*> list;
    board.GetNeighborBubbles(*list, at.x, at.y);
    return list->ToVector();
}

// The placeholder cells around a multi-cell piece's anchor.
std::vector<BlockPoint> FootprintCells(const BubbleWidget* anchor) {
    const BlockPoint at = anchor->GetIsPoint();
    const std::int32_t t = anchor->mBubbleInfo->t;
    const std::int32_t c = anchor->mBubbleInfo->c;
    ScopedList<BlockPoint> list;
    // For these pieces c tells the shape, and its meaning differs by type: 3 is a three-cell wood
    // but a six-neighbour ice cube. A type or c not named here, such as an ice cube with c 0,
    // gives an empty list.
    const bool six = t == BubbleType::LargeBalloon || (t == BubbleType::Wood && c == 4) ||
                     (t == BubbleType::IceCube && c == 3);
    if (six)
        BubblesFooter::GetNeighborPoints(at, *list);
    else if (t == BubbleType::Wood && c == 2)
        BubblesFooter::GetWoodTwoPoints(*list, at);
    else if (t == BubbleType::Wood && c == 3)
        BubblesFooter::GetWoodTriPoints(*list, at);
    else if (t == BubbleType::IceCube && c == 1)
        BubblesFooter::GetIceCubeTriPoints(*list, at);
    else if (t == BubbleType::IceCube && c == 2)
        BubblesFooter::GetIceCubeDimondPoints(*list, at);
    return list->ToVector();
}

// The states the match gives for the time of a burst's delay (Match itself aside, which
// the unlink keeps as it is).
bool IsMatchEffectState(std::int32_t state) {
    // Blasts are one part of this set; IsBlastState names the narrower one that breaks bosses and
    // undestroyable types.
    switch (state) {
        case BubbleState::LightningMatch:
        case BubbleState::BombMatch:
        case BubbleState::RainbowMatch:
        case BubbleState::RocketMatch:
        case BubbleState::WaterBombMatch:
        case BubbleState::ColorMineMatch:
        case BubbleState::ColorBottleMatch: return true;
        default: return false;
    }
}

// A bubble the match keeps on the board (dyed, peeled to its other colour, cracked, or left
// untouched) is back at rest before the unlink of the same frame, which takes only a
// resting or flying bubble of row 0 for a hold: kept, it holds the ceiling and what hangs
// from it. Its burst read its state when it started.
void SettleKeptBubbles(CrossBoard& board) {
    ScopedList<BubbleWidget*> list;
    board.GetRemainBubbles(*list, 0, false);
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if (BubbleWidget* w = list->Item(i); w && IsMatchEffectState(w->mBubbleState))
            w->mBubbleState = BubbleState::Stay;
}

}  // namespace

// Milliseconds of the steady clock (virtual in tests), kept in 64 bits: a 32-bit tick
// wraps after 24.8 days and a signed compare across the wrap fails.
std::int64_t BubblePuzzle::AwardTickNow() { return engine::Clock::ElapsedNanoseconds() / 1'000'000; }

// Stable, so bubbles with the same effectTime keep the order in which they were queued.
void BubblePuzzle::SortByEffectTime(BubbleVec& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const BubbleWidget* a, const BubbleWidget* b) { return a->effectTime < b->effectTime; });
}

// ---- The completions -----------------------------------------------------------------------

void BubblePuzzle::CoAnimationMatch2CompleteFunc(BubbleWidget* handler, std::int32_t score) {
    // Scores without recycling, for a bubble that stays on the board after its effect, such as a
    // dyed one.
    RemoveFrom(mComboScore.matchBubbles, handler);
    mComboScore.score += score;
    RefreshScore();
}

void BubblePuzzle::CoAnimationMatchCompleteFunc(BubbleWidget* handler, std::int32_t score) {
    // The handler is taken off the list and scored before it goes back to the pool, where it may
    // be handed out again.
    CoAnimationMatch2CompleteFunc(handler, score);
    Recycle(handler);
}

void BubblePuzzle::CoAnimationMatch3CompleteFunc(BubbleWidget* handler, std::int32_t) {
    // The score argument is ignored: this serves wood and balloon placeholders and the spiked
    // shot, which burst for no points.
    RemoveFrom(mComboScore.matchBubbles, handler);
    Recycle(handler);
}

void BubblePuzzle::CoAnimationLeavesCompleteFunc(BubbleWidget* handler, std::int32_t) {
    // Covers are not in matchBubbles, so there is nothing to take off a list and no score to add.
    Recycle(handler);
}

BubbleWidget::Completion BubblePuzzle::BindComplete(CompleteFunc fn) {
    // Holds a Ref and not a bare this, since a burst may finish after the puzzle is gone; the
    // completion then does nothing, and the handler is not recycled by it.
    return [self = engine::Ref<BubblePuzzle>(this), fn](BubbleWidget* handler, std::int32_t score) {
        if (BubblePuzzle* p = self.Get()) (p->*fn)(handler, score);
    };
}

// ---- Match -----------------------------------------------------------------------------------

void BubblePuzzle::ChangeMorphBubble(TimeCallback) {}
void BubblePuzzle::ChangeGhostBubble(TimeCallback) {}
void BubblePuzzle::ChangeSpikeBubble(TimeCallback) {}

void BubblePuzzle::Match() {
    CrossBoard* board = Board();
    BubbleWidget* shot = moveShooter.Get();
    // With no landed shot the turn must still move on, so the state returns to Stay and the next
    // shooter is made.
    if (!shot || !board) {
        if (board) board->SetRemainGhost();
        ChangeMorphBubble(NonFunction);
        ChangeGhostBubble(NonFunction);
        ChangeSpikeBubble(NonFunction);
        mShooterState = ShooterState::Stay;
        GenerateShooter(false, true);
        return;
    }

    // Two lists drive the resolution: pending is the queue of bubbles to burst, and matched
    // collects those CoMatchEffect has handled. The size of matched later picks the sound and
    // tells a hit from a miss.
    BubbleVec matched;
    BubbleVec pending;
    const bool matchable = IsMatchable(shot);
    MatchLevels area;
    if (matchable || IsMatchableWithoutColor(shot->mBubbleInfo->t)) {
        area = GetMatchArea(shot, shot->mBubbleInfo->c, 0, true, pending);
        // Points and places are booked here, before a burst has played. Rockets are left out of
        // this count but are still queued further down.
        for (const auto& level : area)
            for (BubbleWidget* b : level)
                if (b->mBubbleInfo->t != BubbleType::Rocket) AddToPop(mComboScore, b);
    } else {
        area.emplace_back();
    }

    // Besides the colour group, the shot sets off what it touches: leaves and water fog over
    // neighbour cells, and neighbours that match without a colour.
    for (BubbleWidget* n : Neighbours(*board, shot->GetIsPoint())) {
        const BlockPoint cell = n->GetIsPoint();
        BubbleWidget* cover = board->GetCover(cell);
        // A cover that cannot be destroyed shields its neighbour entirely, so neither cover nor
        // bubble reacts.
        if (cover && !IsDestroyType(cover->mBubbleInfo->t)) continue;
        if (cover && cover->mBubbleInfo->t == BubbleType::Leaves) {
            // The board lets go of the cover first; the widget lives on for its animation, and the
            // completion recycles it.
            board->DestroyCover(cell.x, cell.y);
            RoutineToolX::X_StartBoostRoutine(cover, "CoAnimationLeaves",
                                              cover->CoAnimationLeaves(0, 1, true, BindComplete(&BubblePuzzle::CoAnimationLeavesCompleteFunc)));
        } else if (cover && cover->mBubbleInfo->t == BubbleType::WaterFog) {
            board->DestroyCover(cell.x, cell.y);
            RoutineToolX::X_StartBoostRoutine(cover, "CoAnimationWaterFog",
                                              cover->CoAnimationOvergo(1, false, BindComplete(&BubblePuzzle::CoAnimationLeavesCompleteFunc)));
        }
        const std::int32_t t = n->mBubbleInfo->t;
        if (IsMatchableWithoutColor(t)) {
            BubbleWidget* target = n;
            // Records the cause of the hit. CoMatchEffect later reads its type and colour to
            // choose the effect.
            n->mHitBubble = shot;
            if (t == BubbleType::WaterBomb) {
                n->effectTime = 0;
            } else if (CrossBoard::IsBoxingBubble(t)) {
                // A placeholder stands for a larger piece, so the hit is passed to the anchor. A
                // shot that touches two placeholders of one piece queues the anchor once, thanks
                // to the Contains test below.
                if (BubbleWidget* anchor = board->Get(n->mBoxingPoint)) {
                    anchor->mHitBubble = shot;
                    target = anchor;
                }
            }
            if (!Contains(pending, target)) pending.push_back(target);
            // Listed without AddToPop, so the burst is awaited but adds nothing to popScore or the
            // combo places.
            if (!InList(mComboScore.matchBubbles, target)) mComboScore.matchBubbles.emplace_back(target);
        }
        // Setting Spike ends the Stay condition, so a shot touching two such neighbours starts one
        // spike routine and not two.
        if (!matchable && shot->mBubbleState == BubbleState::Stay && IsAroundMatchBubble(t)) {
            shot->mBubbleState = BubbleState::Spike;
            RoutineToolX::X_StartBoostRoutine(this, "CoSpikeBubble", CoSpikeBubble());
        }
    }

    for (const auto& level : area)
        for (BubbleWidget* b : level) {
            // A bubble may already be queued from the neighbour pass; CoMatchEffect passes over
            // the second entry.
            b->mHitBubble = shot;
            pending.push_back(b);
        }

    if (!pending.empty()) {
        SortByEffectTime(pending);
        // The routine takes both lists by reference, and they live only as long as this call. Its
        // whole loop therefore has to run before its first wait, and the count read from matched
        // below relies on that too.
        RoutineToolX::X_StartBoostRoutine(this, "CoMatchEffect", CoMatchEffect(pending, 1, 0, matched));
    }

    // These three calls keep their order: the unlink must see the board after the bursts have
    // emptied their cells and the kept bubbles are at rest.
    SettleKeptBubbles(*board);
    board->SetRemainGhost();
    SetUnlinkBubbles();
    const std::int32_t count = static_cast<std::int32_t>(matched.size());
    mMatchPump->matchCount = count;
    // Tested from the top down: 12 or more gives 604, 7 to 11 gives 603, 3 to 6 gives 601, and 1
    // or 2 stay silent here.
    if (count >= 12)
        PlaySound(604);
    else if (count >= 7)
        PlaySound(603);
    else if (count >= 3)
        PlaySound(601);

    // A hit starts the row of misses anew.
    if (count != 0) {
        mShooterAwardCount = 0;
    } else {
        if (shot->mBubbleState == BubbleState::Spike)
            PlaySound(BubbleSound::SPIKE_POP);
        else
            BubbleSound::RandomParking();
        // Misses count only once the clock has passed mRadishAwardTick. From a counter of 0, the
        // fourth counted miss in a row asks for the award board.
        if (AwardTickNow() > mRadishAwardTick) {
            ++mShooterAwardCount;
            if (mShooterAwardCount >= 4) ShowAwardRadishBoard(true);
        }
    }
    ChangeMorphBubble(NonFunction);
    ChangeGhostBubble(NonFunction);
    ChangeSpikeBubble(NonFunction);
    GenerateShooter(false, true);
}

engine::Routine BubblePuzzle::CoSpikeBubble() {
    BubbleWidget* shot = moveShooter.Get();
    CrossBoard* board = Board();
    if (!shot) co_return;
    // Uses the completion without score, so the shot lost on the spike goes back to its pool and
    // pays nothing.
    RoutineToolX::X_StartBoostRoutine(
        shot, "CoAnimationSpike",
        shot->CoAnimationMatch(0, false, shot->mBubbleInfo->c, BindComplete(&BubblePuzzle::CoAnimationMatch3CompleteFunc)));
    if (board) {
        const BlockPoint at = shot->GetIsPoint();
        // Frees the cell at once, so the unlink in the same turn no longer finds the shot there;
        // its widget lives until the completion.
        board->Destroy(at.x, at.y, false);
    }
}

// ---- The match effect ------------------------------------------------------------------------

void BubblePuzzle::MatchCreator(BubbleWidget* bubble, std::int32_t x, std::int32_t y) {
    CrossBoard* board = Board();
    BubbleWidget* creator = board ? board->GetCreator(x, y) : nullptr;
    if (!creator) return;
    // Taken off the board before its animation, so a second bubble handled at this cell would find
    // no creator. The effect waits for the bubble's own effectTime and scores through the usual
    // completion.
    board->DestroyCreator(x, y);
    RoutineToolX::X_StartBoostRoutine(
        creator, "CoAnimationEtc",
        creator->CoAnimationEtc(bubble->effectTime, true, BindComplete(&BubblePuzzle::CoAnimationMatchCompleteFunc)));
}

// Answers whether the bubble under the cover may go on to burst. False means that the cover
// shields it; true is also the answer when there is no cover, or when a destroyable cover stays in
// place.
bool BubblePuzzle::MatchCover(BubbleWidget* bubble, std::int32_t x, std::int32_t y) {
    CrossBoard* board = Board();
    BubbleWidget* cover = board ? board->GetCover(x, y) : nullptr;
    if (!cover) return true;
    if (!IsDestroyType(cover->mBubbleInfo->t)) {
        // No burst will follow for a shielded bubble, so nothing else would take it off the
        // awaited list.
        RemoveFrom(mComboScore.matchBubbles, bubble);
        return false;
    }
    const std::int32_t h = TypeOf(bubble->mHitBubble.Get());
    const bool blast = h == BubbleType::Lightning || h == BubbleType::Bomb || h == BubbleType::Rainbow ||
                       h == BubbleType::Rocket;
    // The four blasts remove a destroyable cover outright and a colour bottle leaves it alone. For
    // other hits, or none, IsDeleteCover decides from the cover and the bubble.
    if (blast || (h != BubbleType::ColorBottle && IsDeleteCover(cover, bubble))) {
        board->DestroyCover(x, y);
        RoutineToolX::X_StartBoostRoutine(
            cover, "CoAnimationCoverMatch",
            cover->CoAnimationCoverMatch(bubble->effectTime, true, BindComplete(&BubblePuzzle::CoAnimationMatchCompleteFunc)));
    }
    return true;
}

bool BubblePuzzle::IsAroundMatchState(const BubbleWidget* bubble) {
    // A blast state overrides the type, so a bubble that cannot normally be destroyed still passes
    // when lightning, a bomb or a rocket reaches it.
    return IsBlastState(bubble->mBubbleState) || IsDestroyType(bubble->mBubbleInfo->t);
}

void BubblePuzzle::SetGridDyeingLargeBalloon(BubbleWidget* bubble, std::int32_t matchedColor) {
    CrossBoard* board = Board();
    if (!board) return;
    BlockPoint cells[6];
    const std::int32_t n = BubblesFooter::GetNeighborPoints(bubble->GetIsPoint(), cells);
    for (std::int32_t i = 0; i < n; ++i) {
        BubbleWidget* w = board->Get(cells[i]);
        // The type test leaves alone a cell that is empty or holds something other than a balloon
        // placeholder. The colour is written to the data only; no animation starts for these
        // cells.
        if (w && w->mBubbleInfo->t == BubbleType::BoxingLargeBalloon) w->mBubbleInfo->c = matchedColor;
    }
}

namespace {

// Pops the placeholders of `kind` around a piece's anchor with it: wood and balloon cells
// burst without score, ice cells break.
void UnlinkFootprint(BubblePuzzle* puzzle, BubbleWidget* anchor, std::int32_t kind) {
    CrossBoard* board = puzzle->Board();
    if (!board) return;
    for (const BlockPoint p : FootprintCells(anchor)) {
        BubbleWidget* w = board->Get(p);
        // The footprint is worked out from the anchor's shape and not from what lies there, so a
        // cell may be empty or hold another kind; it must not be burst with the piece.
        if (!w || w->mBubbleInfo->t != kind) continue;
        if (kind == BubbleType::BoxingIceCube) {
            w->mBrokenState = BrokenState::Damage;
            // The placeholder takes over the anchor's cause and state, so its effect reads the
            // same hit as the piece it belongs to.
            w->mHitBubble = anchor->mHitBubble.Get();
            w->mBubbleState = anchor->mBubbleState;
            RoutineToolX::X_StartBoostRoutine(
                w, "CoAnimationIceCube",
                w->CoAnimationIceCube(w->effectTime, 0, false, puzzle->BindComplete(&BubblePuzzle::CoAnimationMatchCompleteFunc)));
        } else {
            puzzle->PopPlaceholder(*anchor, *w, &BubblePuzzle::CoAnimationMatch3CompleteFunc);
        }
        // The cell is freed after the effect has started. The widget is then owned by its
        // completion, which recycles it.
        board->Destroy(p.x, p.y, false);
    }
}

}  // namespace

// Cause and state come from the anchor, but the delay is the placeholder's own effectTime. The
// caller must still free the cell, as this leaves the board untouched.
void BubblePuzzle::PopPlaceholder(const BubbleWidget& anchor, BubbleWidget& placeholder, CompleteFunc complete) {
    placeholder.mBrokenState = BrokenState::Damage;
    placeholder.mHitBubble = anchor.mHitBubble.Get();
    placeholder.mBubbleState = anchor.mBubbleState;
    RoutineToolX::X_StartBoostRoutine(&placeholder, "CoAnimationMatch",
                                      placeholder.CoAnimationMatch(placeholder.effectTime, false, 0, BindComplete(complete)));
}

void BubblePuzzle::SetGridUnlinkLargeBalloon(BubbleWidget* bubble) {
    UnlinkFootprint(this, bubble, BubbleType::BoxingLargeBalloon);
}
void BubblePuzzle::SetGridUnlinkWood(BubbleWidget* bubble) { UnlinkFootprint(this, bubble, BubbleType::BoxingWood); }
void BubblePuzzle::SetGridUnlinkIceCube(BubbleWidget* bubble) { UnlinkFootprint(this, bubble, BubbleType::BoxingIceCube); }

void BubblePuzzle::AnimationMatchCopyBubble(BubbleWidget* copyBubble) {
    // Read before SetData rewrites the bubble, so the creature can still be told of the hit
    // afterwards.
    EntityAIHandler* creature = copyBubble->mBossAIObj.Get();
    // The bubble is not destroyed: it stays in its cell and becomes a Normal one, with the type
    // set first so that SetData works from it.
    copyBubble->mBubbleInfo->t = BubbleType::Normal;
    copyBubble->SetData(copyBubble->mBubbleInfo, BubbleState::Copy, 0);
    // A Glowworm is told of the hit and then let go, so the changed bubble no longer points to it;
    // another creature stays attached.
    if (creature && creature->GetIsBubbleType() == BubbleType::Glowworm) {
        creature->OnMatchHitted(copyBubble);
        copyBubble->mBossAIObj = nullptr;
    }
}

engine::Routine BubblePuzzle::CoMatchEffect(BubbleVec& WaveMatchBubbles, std::int32_t efxSoundIndex, float,
                                            BubbleVec& matchBubbles) {
    CrossBoard* board = Board();
    // A queue sorted by effectTime, worked from the front. Special bubbles append what they reach
    // and the queue is sorted again, so a whole chain reaction is settled in this one loop while
    // the delays spread it out on screen.
    BubbleVec& pending = WaveMatchBubbles;
    BubbleVec& matched = matchBubbles;
    // This completion is for bubbles that leave the board, as it scores and recycles. The match2
    // completion below scores but keeps the widget, so it goes with the branches that do not
    // destroy the cell.
    const BubbleWidget::Completion match = BindComplete(&BubblePuzzle::CoAnimationMatchCompleteFunc);
    const BubbleWidget::Completion match2 = BindComplete(&BubblePuzzle::CoAnimationMatch2CompleteFunc);
    const BubbleWidget::Completion leaves = BindComplete(&BubblePuzzle::CoAnimationLeavesCompleteFunc);
    while (board && !pending.empty()) {
        BubbleWidget* b = pending.front();
        pending.erase(pending.begin());
        // The queue may hold a bubble twice; the first entry has already dealt with it.
        if (Contains(matched, b)) continue;
        matched.push_back(b);
        const BlockPoint at = b->GetIsPoint();
        const std::int32_t x = at.x;
        const std::int32_t y = at.y;

        // Comes before the cover test, so a creator at this cell bursts even when the cover
        // shields the bubble.
        MatchCreator(b, x, y);
        if (!MatchCover(b, x, y)) continue;

        for (BubbleWidget* n : Neighbours(*board, at)) {
            const BlockPoint cell = n->GetIsPoint();
            BubbleWidget* cover = board->GetCover(cell);
            // Leaves beside a burst are blown off whatever lies under them; the bubble there is
            // not queued by this.
            if (!cover || cover->mBubbleInfo->t != BubbleType::Leaves) continue;
            board->DestroyCover(cell.x, cell.y);
            RoutineToolX::X_StartBoostRoutine(cover, "CoAnimationLeaves",
                                              cover->CoAnimationLeaves(n->effectTime, efxSoundIndex, true, leaves));
        }

        const std::int32_t t = b->mBubbleInfo->t;
        if (IsSpecialBubble(t)) {
            // The cell is emptied before the area is gathered. A rocket's cell is not emptied
            // here.
            if (t != BubbleType::Rocket) board->Destroy(x, y, false);
            RoutineToolX::X_StartBoostRoutine(b, "CoAnimationSpecialMatch",
                                              b->CoAnimationSpecialMatch(b->effectTime, true, match));
            // The shot's own area was gathered and queued by Match, so it is not gathered a second
            // time.
            if (b == moveShooter.Get()) continue;
            // What a water bomb reaches starts one EffectSpace later than the bomb itself; the
            // other specials pass on their own time unchanged.
            const float delay = b->effectTime + (t == BubbleType::WaterBomb ? EffectSpace : 0.0f);
            const MatchLevels area = GetMatchArea(b, -1, delay, true, pending);
            for (const auto& level : area)
                for (BubbleWidget* a : level) {
                    // Bubbles queued or handled before keep their first cause; otherwise
                    // mHitBubble would be overwritten and the wrong effect chosen.
                    if (a == b || Contains(pending, a) || Contains(matched, a)) continue;
                    a->mHitBubble = b;
                    pending.push_back(a);
                    AddToPop(mComboScore, a);
                }
            // The new entries were appended at the end but may be due before older ones.
            SortByEffectTime(pending);
            continue;
        }

        // Neither blasted nor destroyable: it leaves both lists, so no burst is awaited and it
        // does not count towards the sound or as a hit.
        if (!IsAroundMatchState(b)) {
            RemoveFrom(mComboScore.matchBubbles, b);
            Erase(matched, b);
            continue;
        }

        const BubbleWidget* hit = b->mHitBubble.Get();
        const std::int32_t hitType = TypeOf(hit);
        // With no cause the colour is -1 and the type None, so the branches below that follow hit
        // are not entered with a null pointer.
        const std::int32_t hitColor = hit ? hit->mBubbleInfo->c : -1;
        const std::int32_t state = b->mBubbleState;
        const bool colorType = CrossBoard::IsColorType(t);
        const bool twoColor = t == BubbleType::Normal && IsTwoColorCode(b->mBubbleInfo->c);
        bool plainPop = false;  // rule 14

        // The order of these branches matters, as the first that fits wins: cracking ice comes
        // before breaking ice, and the colour bottle before the balloon pop.
        if (IsItemPlusBubble(t)) {
            board->Destroy(x, y, false);
            RoutineToolX::X_StartBoostRoutine(b, "CoAnimationPlusOvergo", b->CoAnimationOvergo(1, false, match));
        } else if (t == BubbleType::BoxingAI) {
            // A boss placeholder never bursts from here, so its entry in the awaited list has to
            // go.
            RemoveFrom(mComboScore.matchBubbles, b);
            if (IsBlastState(state)) Erase(matched, b);
        } else if (t >= BubbleType::BlackCat && t <= BubbleType::Spider) {
            // A range test that relies on the boss types lying together in the order of
            // BubbleType; a type placed between BlackCat and Spider would be treated as a boss.
            RemoveFrom(mComboScore.matchBubbles, b);
            if (IsBlastState(state)) {
                Erase(matched, b);
                // The boss takes damage only from a blast, and its grid is cleared only when the
                // hit call returns true.
                if (CrossBoard::BossAIBubble_Hitted(b)) mContext.BossAIBubble_DeadGrid(b);
            }
        } else if (t == BubbleType::FruitPackItem) {
            board->Destroy(x, y, false);
            RoutineToolX::X_StartBoostRoutine(b, "CoAnimationGoldKey", b->CoAnimationOvergo(1, false, match));
        } else if (t == BubbleType::IceCube && b->mBrokenState > BrokenState::Damage) {
            // Cracks one step and stays: its look shows the new damage state, and the storm plays.
            PlaySound(BubbleSound::ICE_CUBE);
            RemoveFrom(mComboScore.matchBubbles, b);
            // One hit takes one step: a cube one above Damage drops to Damage here, and the next
            // hit takes the branch below and breaks it.
            b->mBrokenState -= 1;
            b->SetIceLongstop();
            b->AnimationStorm();
        } else if (t == BubbleType::IceCube) {
            PlaySound(BubbleSound::ICE_CUBE);
            // From c 1 upwards the cube covers more cells, and its placeholders break along with
            // it.
            if (b->mBubbleInfo->c >= 1) SetGridUnlinkIceCube(b);
            board->Destroy(x, y, false);
            RoutineToolX::X_StartBoostRoutine(b, "CoAnimationIceCube",
                                              b->CoAnimationIceCube(b->effectTime, efxSoundIndex, true, match));
        } else if (t == BubbleType::Wood) {
            SetGridUnlinkWood(b);
            plainPop = true;
        } else if (t == BubbleType::Cloud) {
            board->Destroy(x, y, false);
            RoutineToolX::X_StartBoostRoutine(b, "CoAnimationCloud",
                                              b->CoAnimationCloud(b->effectTime, efxSoundIndex, true, match));
        } else if (t == BubbleType::Copy && (state == BubbleState::Stay || state == BubbleState::Match)) {
            // Hit by a plain match, the copy turns Normal and stays, so it is neither awaited nor
            // counted. A blasted copy misses this branch and bursts at the end of the chain.
            RemoveFrom(mComboScore.matchBubbles, b);
            Erase(matched, b);
            AnimationMatchCopyBubble(b);
        } else if (colorType && hitType == BubbleType::ColorBottle && state == BubbleState::ColorBottleMatch) {
            // Reading hit is sound here, because a missing cause would have given the type None. A
            // large balloon also passes the dye to its placeholders, so the piece keeps one
            // colour.
            if (CrossBoard::IsLargeGridBalloon(*b->mBubbleInfo)) SetGridDyeingLargeBalloon(b, hit->matchedColor);
            b->matchedColor = hit->matchedColor;
            RoutineToolX::X_StartBoostRoutine(b, "CoAnimationColorBottleMatch",
                                              b->CoAnimationMatch(b->effectTime, false, b->matchedColor, match2));
        } else if (t == BubbleType::LargeBalloon) {
            // Reached only when the colour bottle branch did not take the balloon, which is then
            // popped with its placeholders and not dyed.
            SetGridUnlinkLargeBalloon(b);
            plainPop = true;
        } else if (colorType && hitType == BubbleType::ColorMine && state == BubbleState::ColorMineMatch) {
            b->matchedColor = hit->matchedColor;
            // A two-colour bubble outlives the colour mine: its cell is kept and match2 leaves the
            // widget on the board. The others are destroyed and recycled.
            if (!twoColor) board->Destroy(x, y, false);
            RoutineToolX::X_StartBoostRoutine(b, "CoAnimationColorMineMatch",
                                              b->CoAnimationMatch(b->effectTime, true, b->matchedColor,
                                                                  twoColor ? match2 : match));
        } else if (twoColor && state != BubbleState::Match && hitType != BubbleType::Bomb &&
                   hitType != BubbleType::Rainbow && hitType != BubbleType::Rocket) {
            // A value of -1 means that no colour was set before, so the colour of the hit is used.
            if (b->matchedColor == -1) b->matchedColor = hitColor;
            // Lightning destroys a two-colour bubble outright; the other hits that get here leave
            // it in its cell, and the completion must differ to suit.
            const bool lightning = state == BubbleState::LightningMatch;
            if (lightning) board->Destroy(x, y, false);
            RoutineToolX::X_StartBoostRoutine(b, lightning ? "CoAnimationLightningMatch" : "CoAnimationColorMatch",
                                              b->CoAnimationMatch(b->effectTime, true, b->matchedColor,
                                                                  lightning ? match : match2));
        } else {
            // A copy reaching this point still bursts, but is no longer among the awaited pops.
            if (t == BubbleType::Copy) RemoveFrom(mComboScore.matchBubbles, b);
            plainPop = true;
        }

        if (plainPop) {
            // Shared end for wood, balloons and ordinary bubbles. The cell is emptied at once,
            // even if the burst is delayed by effectTime, so later steps of the turn see it free.
            board->Destroy(x, y, false);
            RoutineToolX::X_StartBoostRoutine(b, "CoAnimationMatch",
                                              b->CoAnimationMatch(b->effectTime, true, hitColor, match));
        }
    }
    // Match may have returned after this wait, and its lists with it, so nothing placed below may
    // use the two reference parameters or their aliases.
    co_await engine::WaitForNextFrame{};
}
