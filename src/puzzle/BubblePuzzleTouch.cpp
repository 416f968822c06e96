// Touch control and aiming: the touch listener, the per-frame aim, the release and the
// guide dots.
#include <algorithm>
#include <cmath>

#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSprite.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/Coordinate.h"
#include "engine/EventCamera.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/tools/M5UIPrefs.h"
#include "ui/tools/TouchInputProvider.h"

namespace {

// Turns touches into an aim and a shot. The listener only records which finger is held and where;
// MouseTouch reads that, sets mShooterDirection and has DirectionMove lay the guide dots, and on
// release it either drops the shot or sets mShooterState to Move. The dots are computed in the
// local space of the board's top frame and placed in world space. Aiming needs the dots from
// BubbleControlInit and the rectangles from ConstraitTouchBoard.
constexpr float kRad2Deg = 57.29578f;
constexpr float kBottomBand = 180;
constexpr float kFlickSeconds = 0.15f;
constexpr float kFlickDegrees = 30;
constexpr float kFlowStep = 0.04f;
constexpr float kPullBack = 0.12f;

// The left and bottom edges count as inside, the right and top ones do not: with x 0 and width
// 100, 0 is in and 100 is out.
bool Contains(const PuzzleRect& r, engine::Vector3 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

engine::Vector3 Normalized(engine::Vector3 v) {
    const float m = v.Magnitude();
    // A zero vector stays zero instead of being divided by its length.
    return m > 0 ? v / m : engine::Vector3{0, 0, 0};
}

}  // namespace

// ---- The listener ---------------------------------------------------------------------------

bool BubblePuzzle::CONTROL_T::OnTouchBegin(int fingerId, engine::Vector2 pos) {
    const engine::Vector3 local = mPuzzle->ScreenPointToLocal(pos);
    if (!Contains(mTouchArea, local)) return false;
    // A selected object blocks the touch unless it carries the TreeStump tag.
    if (engine::SceneObject* selected = engine::EventCamera::selectedObject())
        if (!selected->CompareTag("TreeStump")) return false;
    if (mPuzzle->remainCount <= 0) return false;
    // A touch in the band below mTouchBoard is still accepted. It does not aim until the finger
    // moves up into the board.
    mIsTouchArea = Contains(mTouchBoard, local);
    // -1 means no finger is held. The first finger takes the slot, and a later one is accepted
    // without replacing it.
    if (mTouchIndex == -1) {
        mTouchIndex = fingerId;
        mLastPos = pos;
        mPuzzle->OnMouseButtonDown();
    }
    return true;
}

void BubblePuzzle::CONTROL_T::OnTouchMove(int fingerId, engine::Vector2 pos) {
    if (fingerId != mTouchIndex) return;
    mIsTouchArea = Contains(mTouchBoard, mPuzzle->ScreenPointToLocal(pos));
    mLastPos = pos;
}

void BubblePuzzle::CONTROL_T::OnTouchEnd(int fingerId, engine::Vector2 pos) {
    // Freeing the slot is the release signal: MouseTouch decides about the shot the next time it
    // finds -1 here.
    if (fingerId == mTouchIndex) mTouchIndex = -1;
    mIsTouchArea = Contains(mTouchBoard, mPuzzle->ScreenPointToLocal(pos));
    mPuzzle->mTouchTime = 0;
    // The shooter's bob restarts here once it exists; the figure goes home.
    if (engine::SceneObject* upDown = mPuzzle->kShooterUpDown.Get()) upDown->transform().SetLocalPosition({0, 0, 0});
    mPuzzle->AnimateTitleBoardFade(true);
    mPuzzle->SetShine();
}

void BubblePuzzle::OnMouseButtonDown() {
    if (remainCount <= 0) return;
    SetShine();
    AnimateTitleBoardFade(false);
    mTouchTime = 0;
}

// ---- Set-up ---------------------------------------------------------------------------------

void BubblePuzzle::EnsureTouchCtrl() {
    if (mTouchCtrl) return;
    mTouchCtrl = std::make_unique<CONTROL_T>(this);
    // The provider gets a bare pointer while mTouchCtrl keeps ownership, so the listener has to
    // stay alive as long as it is registered. The early return above keeps it to one registration,
    // whichever set-up method runs first.
    TouchInputProvider::RegisterTouch(mTouchCtrl.get());
}

void BubblePuzzle::BubbleControlInit() {
    EnsureTouchCtrl();
    mDirectionCount = 0;
    // The dots are made once and reused by later calls.
    if (mLeadDirections.empty()) {
        mLeadDirections.reserve(kGuideDotCount);
        for (std::int32_t i = 0; i < kGuideDotCount; ++i) {
            engine::SceneObject* dot = CreateGuideBall(kDIRECTION.Get());
            // Stopping at the first failure can leave a short list, which is why DirectionMove
            // takes its count from the list's size.
            if (!dot) break;
            dot->transform().SetLocalPosition({0, 0, 0});
            dot->SetActive(false);
            mLeadDirections.emplace_back(dot);
        }
    }
    if (engine::SceneObject* count = kBallCount.Get()) mRemainCount = M5UIPrefs::FindCallText(count, "TEXT");
    if (M5UI2DParent::WimbCamera) mCam = M5UI2DParent::WimbCamera;
    if (engine::SceneObject* radish = kRadishBoard.Get()) radish->SetActive(false);
}

engine::SceneObject* BubblePuzzle::CreateGuideBall(engine::SceneObject* parent) {
    return TemplatePoolExtensions::SpawnSceneObject(parent, kGuideTemplate);
}

void BubblePuzzle::ConstraitTouchBoard() {
    EnsureTouchCtrl();
    const BoardRect area = grid ? grid->mDrawArea : BoardRect{};
    const auto x = static_cast<float>(area.x), y = static_cast<float>(area.y);
    const auto w = static_cast<float>(area.width), h = static_cast<float>(area.height);
    mTouchCtrl->mTouchArea = {x, y, w, h};
    // The aiming area loses its lowest 180 units but keeps its top edge: y 0 and height 1000
    // become y 180 and height 820.
    mTouchCtrl->mTouchBoard = {x, y + kBottomBand, w, h - kBottomBand};
}

const engine::Transform* BubblePuzzle::TopFrame() const {
    const CrossBoard* board = grid.Get();
    const engine::SceneObject* top = board ? board->TopSticker.Get() : nullptr;
    return top ? &top->transform() : nullptr;
}

// Converts a screen point to the top frame's space and takes out the frame's own vertical shift,
// so the touch rectangles hold while the frame slides. If the frame started at y 500 and is now at
// 440, d is 60 and a local y of 100 becomes 40.
engine::Vector3 BubblePuzzle::ScreenPointToLocal(engine::Vector2 screen) const {
    const engine::Vector3 world = mCam ? mCam->ScreenToWorldPoint(screen) : engine::Vector3(screen);
    const engine::Transform* top = TopFrame();
    const engine::Vector3 local = top ? top->InverseTransformPoint(world) : world;
    float d = 0;
    if (top && grid) d = grid->mDrawParentOrigPosition.y - top->localPosition().y;
    return {local.x, local.y - d, 0};
}

// ---- The aim --------------------------------------------------------------------------------

BubbleWidget* BubblePuzzle::AimShooter() const { return mItemShooter ? mItemShooter.Get() : mShooter.Get(); }

// Expects unit vectors. Rounding can push their dot product just past 1, where acos gives NaN,
// hence the clamp.
float BubblePuzzle::GetAngle(engine::Vector3 a, engine::Vector3 b) {
    const float dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0f, 1.0f);
    return std::acos(dot) * kRad2Deg;
}

void BubblePuzzle::SetShooterDirection(engine::Vector3 target, engine::Vector3 start) {
    float a = std::atan2(target.y - start.y, target.x - start.x) * kRad2Deg;
    // Both limits are applied before the downward test so that a touch slightly below the
    // horizontal still aims: -5 degrees becomes 10 and -175 becomes 170. A steeper downward angle
    // such as -90 returns and leaves the earlier direction in force.
    if (std::fabs(a) < 10) a = 10;
    if (std::fabs(a) > 170) a = 170;
    if (a < 0) return;
    const float rad = a * (engine::kPi / 180.0f);
    mShooterDirection = {std::cos(rad), std::sin(rad), 0};
    BossAIBubble_EyeFromShoot();
}

void BubblePuzzle::MouseTouch() {
    // Outside Stay nothing is aimed or fired, so a shot under way cannot be redirected.
    if (mShooterState != ShooterState::Stay || !mTouchCtrl) return;
    BubbleWidget* shooter = AimShooter();
    if (mTouchCtrl->mTouchIndex != -1) {
        // Only finger id 0 steers; while another id is held the aim stays as it is.
        if (mTouchCtrl->mTouchIndex != 0) return;
        if (mTouchCtrl->mIsTouchArea) {
            const engine::Vector3 touch =
                mCam ? mCam->ScreenToWorldPoint(mTouchCtrl->mLastPos) : engine::Vector3(mTouchCtrl->mLastPos);
            const engine::Vector3 start = puzzle::WorldOf(kCurrentPosition);
            SetShooterDirection(touch, start);
            DirectionMove();
        } else {
            // Hiding the guide also cancels the shot: on release, an inactive dot 0 makes this
            // method return before firing.
            DirectionActive(false);
            GuideAreaActive(false);
        }
        return;
    }
    // Released.
    if (mLeadDirections.empty() || !mLeadDirections[0] || !mLeadDirections[0]->activeSelf()) return;
    const engine::Vector3 zero{0, 0, 0};
    // Guards against the aim slipping as the finger lifts. prev2ShooterDirection is the direction
    // before the latest one. If the last two were 91 and 93 degrees, the shot leaves at 91; if
    // they were 60 and 93, the gap of 33 exceeds 30 and the shot is dropped.
    if (prev2ShooterDirection != zero && mTouchTime < kFlickSeconds) {
        if (GetAngle(mShooterDirection, prev2ShooterDirection) > kFlickDegrees) {
            DirectionActive(false);
            GuideAreaActive(false);
            return;
        }
        mShooterDirection = prev2ShooterDirection;
    }
    // The direction may just have been put back to the earlier one, so the landing place is worked
    // out again.
    if (shooter && shooter->mBubbleInfo->t == BubbleType::Normal) SetParkingPosition();
    DirectionActive(false);
    GuideAreaActive(false);
    mShooterState = ShooterState::Move;
}

// ---- The guide dots -------------------------------------------------------------------------

void BubblePuzzle::DirectionMove() {
    CrossBoard* board = grid.Get();
    if (!board || !mTouchCtrl) return;
    BubbleWidget* shooter = AimShooter();
    const bool isRocket = shooter && shooter->mBubbleInfo->t == BubbleType::Rocket;
    const engine::Transform* top = TopFrame();
    const float r = BubblesFooter::zoom * BubblesFooter::PixelBall;
    // D is one full step between dots, in the current direction.
    engine::Vector3 D = Normalized(mShooterDirection) * r;
    // Slides the whole row forward by a small part of a step on each call, which makes the dots
    // appear to flow. Past 1 the offset restarts at 0.
    mFlowOffset = mFlowOffset > 1 ? 0 : mFlowOffset + kFlowStep;
    engine::Vector3 start = puzzle::WorldOf(kCurrentPosition);
    // Walls, touch board and dots are compared in the top frame's space; place() turns each result
    // back into world space.
    if (top) start = top->InverseTransformPoint(start);
    start.z = 0;
    engine::Vector3 P = start + D * mFlowOffset;
    // The share of a step still to go: 1 on a straight run, less just after a bounce.
    float k = 1;
    std::int32_t i = 0;
    const PuzzleRect& R = mTouchCtrl->mTouchBoard;
    const float yMin = R.y, yMax = R.y + R.height;
    const float topLine = yMax + Coordinate::SizeY();
    // The walls are drawn in by r, so the line turns that far before the board's edge.
    const float left = static_cast<float>(minX) + r, right = static_cast<float>(maxX) - r;
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(mLeadDirections.size(), kGuideDotCount));
    const auto place = [&](std::int32_t index, engine::Vector3 at) {
        if (engine::SceneObject* dot = mLeadDirections[static_cast<std::size_t>(index)].Get())
            dot->transform().SetPosition(top ? top->TransformPoint(at) : at);
    };
    while (i < count) {
        const engine::Vector3 E = P + D * k;
        if (E.y >= topLine) break;
        engine::Vector3 I;
        if (CrossWall(P, E, left, yMin, yMax, I) || CrossWall(P, E, right, yMin, yMax, I)) {
            // A rocket does not bounce, so its guide ends at the wall.
            if (isRocket || board->IsCollidingBubble(P, E)) break;
            D.x = -D.x;
            place(i++, I);
            if (board->IsCollidingBubble(I, E)) break;
            // Spends the rest of the step after the bounce, which keeps the spacing even along the
            // bent line. If the step is 40 long and the wall is met after 30, k becomes 0.25 and
            // the next dot lies 10 further on.
            k = k * (E - I).Magnitude() / (E - P).Magnitude();
            P = I;
        } else {
            // A rocket's guide runs on through bubbles; any other stops before the first one it
            // would hit.
            if (!isRocket && board->IsCollidingBubble(P, E)) break;
            place(i++, E);
            P = E;
            k = 1;
        }
    }
    // A frame that lays no dot shows none: dot 0 still lies wherever an earlier aim left
    // it, and its cell says nothing about this aim.
    std::int32_t j = std::max(i - 2, 0);
    if (i > 0 && j < count) {
        if (engine::SceneObject* dot = mLeadDirections[static_cast<std::size_t>(j)].Get()) {
            const engine::Vector3 onBoard = board->transform().InverseTransformPoint(dot->transform().position());
            const BlockPoint cell = BubblesFooter::coordinate.WorldToPuzzle(onBoard, true);
            if (board->IsValidPoint(cell)) {
                BubbleWidget* b = board->Get(cell);
                // Trims the end of the row. With six dots laid, j starts at 4. If that dot's cell
                // is empty or can be passed over, the dot is pulled back by 0.12 of a step and
                // five are shown; if a bubble blocks the cell, four are; if the cell is off the
                // board, three.
                if (!b || CrossBoard::IsOvergoType(board->GetCover(cell), b)) {
                    engine::Vector3 at = dot->transform().position();
                    if (top) at = top->InverseTransformPoint(at);
                    at = at - D * kPullBack;
                    at.z = 0;
                    dot->transform().SetPosition(top ? top->TransformPoint(at) : at);
                    ++j;
                }
            } else {
                --j;
            }
        }
    }
    // With an unchanged direction only the flowing dots needed work. Leaving here also keeps the
    // two remembered directions distinct, which the check on release relies on.
    if (mShooterDirection == prevShooterDirection) return;
    prev2ShooterDirection = prevShooterDirection;
    prevShooterDirection = mShooterDirection;
    // j can reach -1 when the only dot laid is off the board, so it is held at 0 or above.
    mDirectionCount = std::min(std::max(j, 0), count);
    SetParkingPosition();
    ShowGuideArea();
    DirectionActive(true);
    GuideAreaActive(true);
}

void BubblePuzzle::DirectionActive(bool isActive) {
    BubbleWidget* shooter = isActive ? AimShooter() : nullptr;
    const bool isNormal = shooter && shooter->mBubbleInfo->t == BubbleType::Normal;
    // Straight up is 90 degrees and gives a rotation of 0, so the rocket's picture has to point up
    // when unrotated.
    if (shooter && shooter->mBubbleInfo->t == BubbleType::Rocket)
        shooter->transform().SetLocalEulerZ(std::atan2(mShooterDirection.y, mShooterDirection.x) * kRad2Deg - 90);
    // The dots take the shooter's colour only for a Normal bubble whose colour has an entry;
    // anything else uses entry 7.
    const std::string_view sprite =
        BubbleSprite::mBubbleLineName[isNormal && BubbleSprite::mBubbleLineName.Contains(shooter->mBubbleInfo->c)
                                          ? shooter->mBubbleInfo->c
                                          : 7];
    for (std::size_t i = 0; i < mLeadDirections.size(); ++i) {
        engine::SceneObject* dot = mLeadDirections[i].Get();
        if (!dot) continue;
        // Dots from mDirectionCount onwards are switched off, which clears the tail of a longer
        // earlier row.
        const bool show = isActive && static_cast<std::int32_t>(i) < mDirectionCount;
        if (show)
            if (auto* s = dot->GetComponent<engine::UiSprite>(); s && s->spriteName() != sprite)
                s->SetSpriteName(std::string(sprite));
        dot->SetActive(show);
    }
}

// Park is never overwritten through this method; leaving it takes a direct assignment.
void BubblePuzzle::ExcludeParkSetShooterState(ShooterState state) {
    if (mShooterState != ShooterState::Park) mShooterState = state;
}
