// Shot flight and landing: the flight routine, the booking of a landed shot and the bounce
// of the bubbles around it. The flight's sounds are bubble sounds (BubbleSound), which play
// as every puzzle sound does.
#include <algorithm>
#include <cmath>

#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/ScopedList.h"
#include "engine/Ease.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"

namespace {

// Part of a bubble's size that a neighbour is pushed by: a size of 100 gives 12 units.
constexpr float kBounceShare = 0.12f;

// Takes a crossed or replaced bubble's cover off the board when the bubble clears it.
void RemoveCover(CrossBoard& board, BlockPoint cell, BubbleWidget* bubble) {
    BubbleWidget* cover = board.GetCover(cell);
    // A cover the bubble does not clear stays on the board, even though the bubble under it goes.
    if (!cover || !BubblePuzzle::IsDeleteCover(cover, bubble)) return;
    cover->mBubbleState = BubbleState::Stay;
    TemplatePoolExtensions::GreenRecycle(&cover->sceneObject());
    board.DestroyCover(cell.x, cell.y);
}

}  // namespace

// Chooses what flies and starts the flight. SetParkingPosition must have run for the current aim,
// because both the flight time and the points come from its path.
void BubblePuzzle::Shoot() {
    ++commonShootCount;
    BubbleWidget* item = mItemShooter.Get();
    // With no item loaded, type 0 is asked for. The item flies only when UseItem accepts it;
    // otherwise the ordinary shooter's bubble does.
    moveShooter = UseItem(item ? item->mBubbleInfo->t : 0) ? mItemShooter : mShooter;
    mShooterState = ShooterState::None;
    // Time grows with the number of points, so long and short shots fly at the same speed.
    const float parkTime = static_cast<float>(mLeadMovePath.size()) / kPointsPerSecond;
    RoutineToolX::X_StartBoostRoutine(this, "CoShoot", CoShoot(parkTime));
}

// Moves the shot along the path, clears the bubbles it crosses and files it on the board. Each way
// out sets the state to Park, also when the shot or board has gone, so the turn cannot hang in
// flight.
engine::Routine BubblePuzzle::CoShoot(float parkTime) {
    BubbleWidget* shot = moveShooter.Get();
    CrossBoard* board = grid.Get();
    if (!shot || !board) {
        mShooterState = ShooterState::Park;
        co_return;
    }
    const std::int32_t type = shot->mBubbleInfo->t;
    if (type == BubbleType::Rocket) {
        // The rocket's shock runs along the aim from the shooter's place.
        if (IBubbleEffects* effects = CrossBoard::BE())
            effects->RocketShock(kEffectBoard.Get(), puzzle::WorldOf(kCurrentPosition), mShooterDirection, 2);
        PlaySound(BubbleSound::LAUNCH_ROCKET);
        // The rocket takes no cell and does not fly along the path; it counts as landed at once.
        shot->mBubbleInfo->x = -1;
        shot->mBubbleInfo->y = -1;
        mShooterState = ShooterState::Park;
        co_return;
    }
    PlaySound(type == BubbleType::Bomb      ? BubbleSound::LAUNCH_BOMB
                      : type == BubbleType::Rainbow ? BubbleSound::LAUNCH_RAINBOW
                                                    : BubbleSound::LAUNCH_BUBBLE);
    ScopedList<BubbleWidget*> crossed;
    const engine::Transform* top = TopFrame();
    const float s = BubblesFooter::zoom * BubblesFooter::PixelSizeF;
    const float m = mShooterDirection.Magnitude();
    // A step of one bubble size along the aim. A zero direction gives a zero step instead of a
    // division by zero.
    engine::Vector3 a = m > 0 ? mShooterDirection / m * s : engine::Vector3{};
    a.z = 0;
    shot->StartTail();
    shot->transform().SetLocalScale({1, 1, 1});
    const auto n = static_cast<std::int32_t>(mLeadMovePath.size());
    // An empty path lands at once in the previous landing cell.
    const float interval = n > 0 ? parkTime / static_cast<float>(n) : 0;
    float elapsed = 0;
    bool blocked = false;
    for (std::int32_t i = 0; i < n; ++i) {
        // The board and its top frame are read again after every wait: either may be gone.
        shot = moveShooter.Get();
        board = grid.Get();
        top = TopFrame();
        if (!shot || !board) break;
        const engine::Vector3 point = mLeadMovePath[static_cast<std::size_t>(i)];
        shot->transform().SetPosition(point);
        if (std::find(mBounceSound.begin(), mBounceSound.end(), i) != mBounceSound.end()) PlaySound(BubbleSound::EDGE);
        // Once something blocks the way, no further bubbles are cleared, but the shot still
        // travels to the end of its path.
        if (!blocked) {
            engine::Vector3 q = top ? top->InverseTransformPoint(point) : point;
            q.z = 0;
            // Moves the test segment back by half, so that it is centred on the path point and
            // reaches half a bubble size each way.
            q = q - a * 0.5f;
            crossed->Clear();
            blocked = board->GetCollidingArea(*crossed, q, q + a);
            for (std::int32_t c = 0; c < crossed->Count(); ++c) {
                BubbleWidget* bubble = (*crossed)[c];
                const BlockPoint cell(bubble->mBubbleInfo->x, bubble->mBubbleInfo->y);
                RemoveCover(*board, cell, bubble);
                board->Destroy(cell.x, cell.y, false);
                bubble->StartRoutine(
                    bubble->CoAnimationOvergo(1, true, BindComplete(&BubblePuzzle::CoAnimationMatchCompleteFunc)),
                    "CoAnimationOvergo");
            }
        }
        // Point i is due at i * interval. A slow frame is caught up without waiting: with an
        // interval of 0.01 and a frame of 0.033, points 2 and 3 follow point 1 in the same frame,
        // and each still gets its collision test.
        while (elapsed < interval * static_cast<float>(i)) {
            co_await engine::WaitForNextFrame{};
            elapsed += engine::Time::deltaTime();
        }
    }
    // Read once more, since the last wait may have outlived the shot or the board.
    shot = moveShooter.Get();
    board = grid.Get();
    if (!shot || !board) {
        mShooterState = ShooterState::Park;
        co_return;
    }
    if (reflectCount > kMaxBounces) {
        // A shot past the bounce limit is never filed; clearing moveShooter keeps later steps from
        // using the recycled bubble.
        TemplatePoolExtensions::GreenRecycle(&shot->sceneObject());
        moveShooter = nullptr;
    } else {
        shot->StopTail();
        shot->transform().SetLocalScale({1, 1, 1});
        const BlockPoint cell = mParkingState.mParkingPoint;
        BubbleWidget* b = board->Get(cell);
        if (b && (CrossBoard::IsReplaceableType(nullptr, b) || CrossBoard::IsOvergoType(nullptr, b))) {
            // A GhostDisable bubble gets no animation and no Destroy; the shot is simply set in
            // its cell.
            if (b->mBubbleInfo->t != BubbleType::GhostDisable) {
                RemoveCover(*board, cell, b);
                b->StartRoutine(
                    b->CoAnimationOvergo(1, true, BindComplete(&BubblePuzzle::CoAnimationMatch3CompleteFunc)),
                    "CoAnimationOvergoParking");
                board->Destroy(cell.x, cell.y, false);
            }
            board->Set(cell, shot);
        } else if (b) {
            // The landing cell was chosen before the flight and may hold a bubble that gives no
            // way. The shot is then handed on instead of overwriting that bubble.
            SetRotaryUnlinkHitBubble(shot);
            moveShooter = nullptr;
        } else {
            board->Set(cell, shot);
        }
    }
    mShooterState = ShooterState::Park;
}

// Books a finished flight: counts the move, tells the listeners and starts the bounce. It relies
// on the landing cell and on moveShooter as CoShoot left them.
void BubblePuzzle::Park() {
    mShooterState = ShooterState::None;
    // Held at 0, so listeners never receive a negative count; they are called after the change and
    // see the new value.
    remainCount = std::max(remainCount - 1, 0);
    ++moveCount;
    if (OnRemainCount) OnRemainCount(remainCount);
    if (OnMoveLeft) OnMoveLeft(remainCount);
    InitComboScore();
    BounceBubbles();
    if (mMatchPump) {
        mMatchPump->ResetPump();
        mCurrentPump = mMatchPump.get();
    }
    if (CrossBoard* board = grid.Get()) board->BossAIBubble_CheckHitted(moveShooter.Get());
    prevShooterDirection = {0, 0, 0};
    prev2ShooterDirection = {0, 0, 0};
}

void BubblePuzzle::BounceBubbles() {
    if (!grid.Get()) return;
    const float amplitude = BubblesFooter::zoom * BubblesFooter::PixelSizeF * kBounceShare;
    ScopedList<BlockPoint> cells;
    BubblesFooter::GetNeighbor2Points(*cells, mParkingState.mParkingPoint, 2);
    PushAround(*cells, mParkingState.mParkingPosition, [&](BubbleWidget* bubble, BubbleWidget* cover,
                                                             engine::Vector3 o, float) {
        // A flying bubble is left alone, because Bounce would pull it back to its board cell.
        if (bubble->GetIsFly()) return;
        // The shot moves against the direction handed out for it, opposite in sense to its
        // neighbours.
        if (bubble == moveShooter.Get()) o = -o;
        Bounce(bubble, o, amplitude);
        if (cover) Bounce(cover, o, amplitude);
    });
}

void BubblePuzzle::Bounce(BubbleWidget* bubble, engine::Vector3 offset, float offsetFloat) {
    if (!bubble) return;
    const std::string& id = bubble->SceneObjectUniqueIDStr;
    // Finishes a bounce still running under this id, so two tweens never pull at the same bubble.
    engine::Tweens::Complete(id);
    // Home comes from the cell, not from the present position, so bounces that interrupt each
    // other cannot make the bubble drift.
    const engine::Vector3 home =
        BubblesFooter::coordinate.PuzzleToWorld(BlockPoint(bubble->mBubbleInfo->x, bubble->mBubbleInfo->y), true);
    engine::Transform& t = bubble->transform();
    // From home (100, 50), offset (1, 0) and amplitude 12 lead to (112, 50) in 0.18 seconds, then
    // back in 0.3.
    engine::Tween* out = engine::Tweens::LocalMove(
        t, {home.x + offset.x * offsetFloat, home.y + offset.y * offsetFloat, 0}, 0.18f);
    engine::Tween* back = engine::Tweens::LocalMove(t, {home.x, home.y, 0}, 0.3f);
    if (!out || !back) return;
    out->SetEase(engine::Ease::InSine);
    back->SetEase(engine::Ease::OutSine);
    SnapToWholeUnits(back, t);
    // The sequence carries the bubble's id, which is how the next Bounce finds and completes it.
    engine::Tweens::CreateSequence()->SetId(id)->Append(out)->Append(back);
}

void BubblePuzzle::SnapToWholeUnits(engine::Tween* tween, engine::Transform& transform) {
    // The transform is captured by reference and must outlive the tween. Rounding x and y at each
    // update, say 99.6 to 100, keeps the bubble on whole units; z is left as it is.
    tween->OnUpdate([&transform] {
        const engine::Vector3 p = transform.localPosition();
        transform.SetLocalPosition({std::round(p.x), std::round(p.y), p.z});
    });
}

void BubblePuzzle::MoveFast() {
    // The scale is set, not multiplied, so repeated calls stay at 2.
    if (mTouchCtrl && mTouchCtrl->mIsTouchArea) engine::Time::SetTimeScale(2);
}

// Builds one line such as "shot landed (3,5) path 42 points, moves left 17".
std::string BubblePuzzle::ShotNote(BlockPoint cell, std::size_t pathPoints, std::int32_t movesLeft) {
    std::string note = "shot landed (";
    note += std::to_string(cell.x);
    note += ',';
    note += std::to_string(cell.y);
    note += ") path ";
    note += std::to_string(pathPoints);
    note += " points, moves left ";
    note += std::to_string(movesLeft);
    return note;
}
