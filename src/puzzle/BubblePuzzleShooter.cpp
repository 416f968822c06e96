// The shooter queue: filling it, choosing colours that suit the board, recolouring shooters
// whose colour left the board, the swap and the push of a booster in front.
#include <algorithm>
#include <string>

#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/ScopedList.h"
#include "engine/Random.h"
#include "engine/Tweens.h"
#include "foundation/log/FWDebugUtil.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"

namespace {

// Keeps a two-place queue, the shooter in hand and the one behind it, filled from the level's
// opening colours and then from colours read off the board. GenerateShooter is the main path: it
// gathers candidate colours, brings a shooter forward, makes the one behind it, recolours either
// if its colour has left the board, and refreshes what is shown. PushShooter and BallChange
// rearrange the same two slots. The slots are reassigned without waiting for the tweens, so
// mShooter and mNextShooter run ahead of the picture until the completion callbacks seat the
// bubbles. mBallChangeState marks that gap.
constexpr float kMoveSeconds = 0.3f;
constexpr float kGrowSeconds = 0.2f;
constexpr std::int32_t kSoundChange = 602;

// A missing object yields the origin, and z is dropped so that only the place in the plane reaches
// the bubble.
engine::Vector3 LocalOf(const engine::Ref<engine::SceneObject>& object) {
    engine::Vector3 p = object ? object->transform().localPosition() : engine::Vector3{};
    p.z = 0;
    return p;
}

using puzzle::Recycle;
using puzzle::WorldOf;

void Show(BubbleWidget* b, bool show) {
    if (b) b->sceneObject().SetActive(show);
}

}  // namespace

float BubblePuzzle::GetIsShootScale() { return BubbleWidget::GetIsShootScale(); }
float BubblePuzzle::GetIsNextScale() const { return mNextScale * BubblesFooter::zoom * BubblesFooter::zoomTree; }

void BubblePuzzle::InitShooter() {
    Recycle(mShooter);
    if (engine::SceneObject* upDown = kShooterUpDown.Get()) {
        // The children are listed before any is recycled: if recycling takes a child off this
        // parent, the indexes of a direct loop would shift and siblings would be skipped.
        std::vector<engine::SceneObject*> left;
        for (int i = 0; i < upDown->childCount(); ++i) left.push_back(upDown->GetChild(i));
        for (engine::SceneObject* child : left) TemplatePoolExtensions::GreenRecycle(child);
    }
    Recycle(mNextShooter);
    Recycle(mItemShooter);
    mShooterBubble = {};
    mNextShooterBubble = {};
}

// Returns null after logging when no bubble can be had, so callers test the result. The record is
// copied into a new shared one, which keeps the bubble's data apart from the caller's.
BubbleWidget* BubblePuzzle::MakeShooter(const BubbleData::Bubble& record) {
    BubbleWidget* b = BubbleWidget::Create(kShooterBoard.Get());
    if (!b) {
        FWDebugUtil::LogError("[BubblePuzzle] no shooter bubble could be made");
        return nullptr;
    }
    b->sceneObject().SetName("shooter");
    b->SetData(std::make_shared<BubbleData::Bubble>(record), 0, 2);
    return b;
}

std::int32_t BubblePuzzle::RandomColor(const std::vector<std::int32_t>& colors, std::int32_t avoid) {
    // This exit records nothing in mColorList, so the fallback colour never counts towards a
    // streak. The flag limits the warning to the first time.
    if (colors.empty()) {
        if (!mLoggedNoColor) FWDebugUtil::LogWarning("[BubblePuzzle] no shooter colour to choose from; colour 0 is used");
        mLoggedNoColor = true;
        return 0;
    }
    const auto n = static_cast<std::int32_t>(colors.size());
    // Redrawing is allowed only if some entry differs from avoid, otherwise the loop below could
    // not end. With {2, 2, 5} and avoid 2 the result is 5; with {2, 2} and avoid 2 it is 2. An
    // avoid of -1 switches the rule off.
    const bool canAvoid =
        avoid >= 0 && n >= 2 && std::any_of(colors.begin(), colors.end(), [avoid](std::int32_t c) { return c != avoid; });
    std::int32_t c = colors[static_cast<std::size_t>(engine::Random::Range(0, n))];
    while (canAvoid && c == avoid) c = colors[static_cast<std::size_t>(engine::Random::Range(0, n))];
    // Only the last two draws are kept; GenerateShooter compares them to spot a repeated colour.
    mColorList.push_back(c);
    if (mColorList.size() > 2) mColorList.erase(mColorList.begin());
    return c;
}

// Serves the level's opening colours in order before any random draw, ignoring both the candidates
// and avoid. With startColor {3, 1} and the count at 0, the calls give 3, then 1, then random
// colours. Opening colours do not enter mColorList.
std::int32_t BubblePuzzle::NextShooterColor(const std::vector<std::int32_t>& colors, std::int32_t avoid) {
    const std::vector<std::int32_t>& start = mCurrentLevel.boardCondition.startColor;
    if (mShooterBubbleCreateCount >= 0 && static_cast<std::size_t>(mShooterBubbleCreateCount) < start.size())
        return start[static_cast<std::size_t>(mShooterBubbleCreateCount++)];
    return RandomColor(colors, avoid);
}

void BubblePuzzle::GenerateShooter(bool startGame, bool isChangeBallState) {
    // While an item shooter is out, the call only cancels it; the queue does not move on.
    if (mItemShooter) {
        ItemCancel();
        return;
    }
    std::vector<std::int32_t>& colors = mCandidates;
    colors.clear();
    // Stays true only if the candidates are edge colours. CreateNextShooter avoids the current
    // shooter's colour in that case alone.
    bool bEdge = true;
    if (CrossBoard* board = grid.Get()) {
        ScopedList<std::int32_t> list;
        board->GetEdgeColors(*list, mCalculateColorLineCount, true);
        if (list->Count() == 0) {
            bEdge = false;
            board->GetRemainColor(*list, mCalculateColorLineCount);
        }
        colors = list->ToVector();
    }
    // Last resort, reached with no board as well as with a board that offers no colour: the
    // level's own colour list.
    if (colors.empty()) {
        bEdge = false;
        colors = mCurrentLevel.boardCondition.color;
    }
    // After two equal draws the repeated colour is taken out of the candidates. With mColorList
    // {4, 4}, the candidates {1, 4, 4} become {1}. The loop stops at one entry, so {4, 4} becomes
    // {4} and the list is never emptied.
    if (!startGame && mColorList.size() == 2 && mColorList[0] == mColorList[1] && colors.size() >= 2) {
        const std::int32_t streak = mColorList[0];
        for (auto it = colors.begin(); it != colors.end() && colors.size() > 1;) {
            if (*it == streak) {
                it = colors.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The order matters: CreateShooter empties the next slot that CreateNextShooter then fills,
    // and the colour to avoid is read from the new mShooter. The recolouring follows because
    // opening colours are handed out without looking at the board.
    CreateShooter(startGame, colors, isChangeBallState);
    CreateNextShooter(startGame, colors, bEdge);
    CheckRemainColorShooter();
    CheckActiveShooter();
}

// Moves the bubble along a path through the midpoint shifted by bend, while scaling it over the
// same time. From (0, 0) to (2, 0) with bend (-0.05, 0.05), the path passes (0.95, 0.05). With
// join the path runs beside the sequence's latest step instead of after it.
void BubblePuzzle::AppendMove(engine::Sequence* sequence, BubbleWidget* bubble, engine::Vector3 from, engine::Vector3 to,
                              engine::Vector2 bend, float scale, bool join) {
    engine::Transform& t = bubble->transform();
    engine::Vector3 mid = (from + to) * 0.5f;
    mid.x += bend.x;
    mid.y += bend.y;
    engine::Tween* path = engine::Tweens::Path(t, {from, mid, to}, kMoveSeconds);
    engine::Tween* grow = engine::Tweens::Scale(t, scale, kMoveSeconds);
    // Adds nothing unless both tweens exist, so a bubble is never moved without its scaling or the
    // reverse.
    if (!path || !grow) return;
    if (join) {
        sequence->Join(path);
    } else {
        sequence->Append(path);
    }
    sequence->Join(grow);
}

// A shooter on kShooterUpDown (put home) at the shooter's place: scaled to the shooter
// scale after a move, or told of its new parent after an appearance.
static void SeatShooter(BubblePuzzle& pc, BubbleWidget* shooter, bool appeared = false) {
    if (!shooter) return;
    engine::SceneObject* upDown = pc.kShooterUpDown.Get();
    // The parent goes home before the shooter is placed; resetting it afterwards would drag the
    // shooter off kCurrentPosition.
    if (upDown) upDown->transform().SetLocalPosition({0, 0, 0});
    shooter->sceneObject().SetParent(upDown, true);
    shooter->transform().SetPosition(WorldOf(pc.kCurrentPosition));
    if (appeared) {
        shooter->ParentHasChanged();
        return;
    }
    // Local scale is relative to the parent, so it is set after the reparenting.
    const float s = BubblePuzzle::GetIsShootScale();
    shooter->transform().SetLocalScale({s, s, s});
}

// At the start of a game an existing shooter is kept and one is made only if the slot is empty.
// Later calls make nothing: they promote the next shooter, and without one mShooter stays as it
// was.
void BubblePuzzle::CreateShooter(bool startGame, const std::vector<std::int32_t>& colors, bool isChangeBallState) {
    if (startGame) {
        if (!mShooter) {
            mShooter = MakeShooter(BubbleData::Bubble(0, 0, NextShooterColor(colors, -1), BubbleType::Normal));
        }
        if (BubbleWidget* shooter = mShooter.Get()) {
            // Holds the record across the seating so that the same one, with its colour, is handed
            // back to SetData.
            std::shared_ptr<BubbleData::Bubble> record = shooter->mBubbleInfo;
            SeatShooter(*this, shooter);
            shooter->SetData(std::move(record), 0, 2);
        }
    } else if (BubbleWidget* next = mNextShooter.Get()) {
        mShooter = next;
        // The slot must be cleared here, or CreateNextShooter would recycle the very bubble that
        // has just become mShooter.
        mNextShooter = nullptr;
        next->DoDataExchange();
        mBallChangeState = BallChangeState::Change;
        const std::string id = next->SceneObjectUniqueIDStr;
        // Finishes a tween still running under this bubble's id, so that two moves do not pull at
        // it together.
        engine::Tweens::Complete(id);
        engine::Sequence* sequence = engine::Tweens::CreateSequence()->SetId(id)->SetLink(this);
        AppendMove(sequence, next, WorldOf(kNextPosition), WorldOf(kCurrentPosition), {-0.05f, 0.05f},
                   GetIsShootScale(), false);
        // Seats whichever bubble holds mShooter when the move ends. Without isChangeBallState the
        // state stays Change, and BallChange refuses swaps until something else clears it.
        sequence->OnComplete([this, isChangeBallState] {
            SeatShooter(*this, mShooter.Get());
            if (isChangeBallState) mBallChangeState = BallChangeState::None;
        });
    }
    Show(mShooter.Get(), remainCount > 0);
    if (mShooter) SetReadyEffect(mShooter.Get(), true);
}

void BubblePuzzle::CreateNextShooter(bool startGame, const std::vector<std::int32_t>& colors, bool bEdge) {
    BubbleWidget* next = mNextShooter.Get();
    // Only a visible next shooter at the start of a game is kept; otherwise the slot is refilled.
    if (!startGame || !next || !next->sceneObject().activeSelf()) {
        const BubbleWidget* current = mShooter.Get();
        const std::int32_t avoid = bEdge && current ? current->mBubbleInfo->c : -1;
        if (next) Recycle(mNextShooter);
        next = MakeShooter(BubbleData::Bubble(0, 0, NextShooterColor(colors, avoid), BubbleType::Normal));
        mNextShooter = next;
        if (next) {
            next->transform().SetLocalPosition(LocalOf(kNextPosition));
            const float s = GetIsNextScale();
            if (startGame) {
                next->transform().SetLocalScale({s, s, s});
            } else {
                next->transform().SetLocalScale({0, 0, 0});
                engine::Tweens::Scale(next->transform(), s, kGrowSeconds);
            }
        }
    }
    // With one shot left nothing may wait behind the shooter, so the bubble exists but stays
    // hidden.
    Show(next, remainCount > 1);
    if (next) SetReadyEffect(next, false);
}

// Recolours a Normal shooter whose colour is no longer on the board. R decides whether a colour
// may stay, E supplies the replacement. With R {1, 3} and E {3}, a shooter of colour 1 is kept
// though it is not at the edge, while one of colour 2 becomes 3.
void BubblePuzzle::CheckRemainColorShooter() {
    CrossBoard* board = grid.Get();
    if (!board || board->GetRemainCount() == 0) return;
    ScopedList<std::int32_t> remain, edge;
    board->GetRemainColor(*remain, mCalculateColorLineCount);
    board->GetEdgeColors(*edge, mCalculateColorLineCount, false);
    std::vector<std::int32_t> R = remain->ToVector();
    // An empty R would condemn both shooters, so the level's colours stand in for it.
    if (R.empty()) R = mCurrentLevel.boardCondition.color;
    std::vector<std::int32_t> E = edge->ToVector();
    if (E.empty()) E = R;
    for (BubbleWidget* b : {mShooter.Get(), mNextShooter.Get()}) {
        if (!b || b->mBubbleInfo->t != BubbleType::Normal) continue;
        if (std::find(R.begin(), R.end(), b->mBubbleInfo->c) != R.end()) continue;
        b->SetData(std::make_shared<BubbleData::Bubble>(0, 0, RandomColor(E, -1), BubbleType::Normal), 0, 0);
    }
}

void BubblePuzzle::CheckActiveShooter() {
    if (BubbleWidget* current = mShooter.Get()) {
        current->sceneObject().SetName("shooter");
        // A special shooter hides both item controls. An ordinary one brings back itemForm alone;
        // itemCancel is not shown from here.
        if (current->GetIsItemSpecial()) {
            if (itemCancel) itemCancel->SetActive(false);
            if (itemForm) itemForm->SetActive(false);
        } else if (itemForm) {
            itemForm->SetActive(true);
        }
    }
    if (BubbleWidget* next = mNextShooter.Get()) {
        next->sceneObject().SetName("nextShooter");
        next->sceneObject().SetActive(remainCount > 1);
    }
}

// Puts a bubble in front of the queue. The current shooter drops back to the next slot and the
// bubble waiting there is recycled, so the queue still holds two.
void BubblePuzzle::PushShooter(const BubbleData::Bubble& record) {
    Recycle(mNextShooter);
    if (BubbleWidget* current = mShooter.Get()) {
        mNextShooter = current;
        mBallChangeState = BallChangeState::Change;
        const std::string id = current->SceneObjectUniqueIDStr;
        engine::Sequence* sequence = engine::Tweens::CreateSequence()->SetId(id)->SetLink(this);
        AppendMove(sequence, current, WorldOf(kCurrentPosition), WorldOf(kNextPosition), {-0.02f, -0.02f},
                   GetIsShootScale(), false);
        SetReadyEffect(current, true);
        sequence->OnComplete([this] { CoPushShooterCompleteCallback(); });
    }
    BubbleWidget* pushed = MakeShooter(record);
    mShooter = pushed;
    if (pushed) {
        pushed->transform().SetLocalPosition(LocalOf(kCurrentPosition));
        const float s = GetIsShootScale();
        pushed->transform().SetLocalScale({s, s, s});
    }
    // The pushed bubble is an extra shot. The count rises before CheckActiveShooter reads it:
    // going from 1 to 2 is what makes the bubble that dropped back visible.
    ++remainCount;
    if (OnRemainCount) OnRemainCount(remainCount);
    CheckActiveShooter();
}

// Swaps the two shooters. isForce lifts only the PLAY condition; the tests on item shooters,
// movement and visibility still hold.
void BubblePuzzle::BallChange(bool isForce) {
    BubbleWidget* current = mShooter.Get();
    if (mItemShooter || !current || current->GetIsItemSpecial()) return;
    if (mIsGameState != GAME_STATE::PLAY && !isForce) return;
    PlaySound(kSoundChange);
    const std::string id = std::to_string(sceneObject().GetInstanceID()) + "Change";
    // Comes before the state test below, because the completion callback of an earlier swap is
    // what returns mBallChangeState to None.
    engine::Tweens::Complete(id);
    BubbleWidget* next = mNextShooter.Get();
    if (mShooterState != ShooterState::Stay || mBallChangeState != BallChangeState::None || !next ||
        !next->sceneObject().activeSelf())
        return;
    mBallChangeState = BallChangeState::Change;
    mShooter = next;
    mNextShooter = current;
    engine::Sequence* sequence = engine::Tweens::CreateSequence()->SetId(id)->SetLink(this);
    AppendMove(sequence, next, WorldOf(kNextPosition), WorldOf(kCurrentPosition), {-0.05f, 0.05f}, GetIsShootScale(),
               false);
    // Joined to the first move so both run together. The opposite bends send the bubbles round
    // either side of the straight line instead of through each other.
    AppendMove(sequence, current, WorldOf(kCurrentPosition), WorldOf(kNextPosition), {0.05f, -0.05f}, GetIsNextScale(),
               true);
    sequence->OnComplete([this] { CoBallChangeCompleteCallback(); });
    SetReadyEffect(next, true);
    SetReadyEffect(current, false);
    if (OnItemReset) OnItemReset();
}

// Gives each bubble the parent of its new role: the shooter goes under kShooterUpDown, and the one
// behind returns to kShooterBoard, having perhaps been seated under kShooterUpDown before.
void BubblePuzzle::CoBallChangeCompleteCallback() {
    SeatShooter(*this, mShooter.Get());
    if (BubbleWidget* next = mNextShooter.Get()) {
        next->sceneObject().SetParent(kShooterBoard.Get(), true);
        next->transform().SetPosition(WorldOf(kNextPosition));
    }
    mBallChangeState = BallChangeState::None;
}

void BubblePuzzle::CoPushShooterCompleteCallback() {
    if (BubbleWidget* next = mNextShooter.Get()) next->transform().SetLocalPosition(LocalOf(kNextPosition));
    mBallChangeState = BallChangeState::None;
}

// Places mShooter itself, not the bubble behind it, at kNextPosition, and leaves mBallChangeState
// alone.
void BubblePuzzle::CoAnimationBackCompleteCallback() {
    if (BubbleWidget* current = mShooter.Get()) {
        current->sceneObject().SetParent(kShooterBoard.Get(), true);
        current->transform().SetPosition(WorldOf(kNextPosition));
        current->ParentHasChanged();
    }
}

void BubblePuzzle::CoAppearShooterCompleteCallback() {
    // The appeared form keeps the bubble's present scale and reports the new parent instead.
    SeatShooter(*this, mShooter.Get(), true);
    mBallChangeState = BallChangeState::None;
}

// Seats the item shooter at the same place; mShooter keeps its slot and is not touched.
void BubblePuzzle::CoAppearItemShooterCompleteCallback() {
    SeatShooter(*this, mItemShooter.Get(), true);
    mBallChangeState = BallChangeState::None;
}
