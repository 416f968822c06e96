// The widget's motion: the fall off the board (the per-frame parabola, its start, the drop
// time and the drop routine), the path flight of wing balloons and jumping creatures, and
// the trail of a flying shot.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "assets/RoutineTool.h"
#include "board/BubbleColor.h"
#include "board/BubbleComboHandler.h"
#include "board/BubbleScore.h"
#include "board/BubbleSound.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "board/EntityAIHandler.h"
#include "engine/PathTween.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Tweens.h"

namespace {

// The sound of a falling special bubble.
constexpr std::int32_t kFallSound = 692;
// The length of a path flight.
constexpr float kFlyTime = 0.6f;

}  // namespace

// ---- The parabola -----------------------------------------------------------------------

void BubbleWidget::Update() {
    // Does nothing until InitParabola raises the flag. While no puzzle context exists the flag
    // stays up, so a fall is held rather than ended.
    if (!mParabolaAppear || !CrossBoard::PC()) return;
    const float dt = engine::Time::unscaledDeltaTime();
    engine::Transform& trans = transform();
    // The step uses the speed from before this frame's gravity. Unscaled time keeps the fall
    // independent of the game's time scale.
    engine::Vector3 position = trans.position() + mVelocity * dt;
    position.z = 0;
    trans.SetPosition(position);
    mVelocity.y -= dt * mDropFall;
    // The move is made in world space, but the floor is a local height. The widget is not snapped
    // to it, so it rests where the last step left it, possibly a little below.
    if (trans.localPosition().y <= mDropPostion2) mParabolaAppear = false;
}

// InitParabola launches these pieces straight up, without the random tilt or the correction at the
// edges.
bool BubbleWidget::ParabolaIsLargeBubble() const {
    const std::int32_t t = mBubbleInfo->t;
    return t == BubbleType::BoxingLargeBalloon || t == BubbleType::BoxingWood || t == BubbleType::BoxingIceCube ||
           CrossBoard::IsLargeGridBalloon(*mBubbleInfo);
}

// The direction is a unit vector at most 24 degrees off the vertical, so the launch speed equals
// Speed whatever the tilt. At 24 degrees it is about (0.41, 0.91).
void BubbleWidget::InitParabola(float Speed) {
    engine::Vector3 direction{0, 1, 0};
    if (!ParabolaIsLargeBubble()) {
        const float a = engine::Random::Range(-24.0f, 24.0f) * engine::kDeg2Rad;
        const float edge = BubblesFooter::PixWideRatio * 0.72f;
        const float x = transform().position().x;
        float side = std::sin(a);
        // Beyond either edge the sideways part is turned back towards the middle: positive left of
        // -edge, negative right of edge.
        if (x < -edge)
            side = std::abs(side);
        else if (x > edge)
            side = -std::abs(side);
        direction = {side, std::cos(a), 0};
    }
    mVelocity = direction * Speed;
    // From here on Update moves the widget, so mDropFall and mDropPostion2 must already hold this
    // fall's values.
    mParabolaAppear = true;
}

// The time to rise and return to the start, 2 * v0 / g, plus the time to cover a further h
// downwards from speed v0, the positive root of h = v0 * t + g * t * t / 2. With v0 = 1, g = 4 and
// h = 1 this is 0.5 + (3 - 1) / 4 = 1. It reckons with a vertical launch; a tilted one rises less.
float BubbleWidget::GetDropTime(float S) {
    // A start below the floor falls no distance (and never takes the root of a negative).
    const float h = std::max(0.0f, S / std::max(1.0f, BubblesFooter::Pix2ScrHeight));
    const float v0 = DropSpeed0;
    const float g = DropGravity;
    return 2 * v0 / g + (std::sqrt(v0 * v0 + 2 * g * h) - v0) / g;
}

// ---- The fall -----------------------------------------------------------------------------

void BubbleWidget::InitDropObjAI() {
    EntityAIHandler* creature = mBossAIObj.Get();
    // The handle is cleared before the call, so a nested or repeated call finds no creature. Only
    // a Glowworm is told; any other is simply let go.
    mBossAIObj = nullptr;
    if (creature && creature->GetIsBubbleType() == BubbleType::Glowworm) creature->OnMatchHitted(this);
}

// Update does the falling while this routine waits animationTime, so the landing effects follow
// that wait and not the moment the floor is reached. GetDropTime gives a matching length.
engine::Routine BubbleWidget::CoAnimationDrop(float offsetTime, float animationTime, engine::Vector3 position1,
                                              engine::Vector3 position2, Completion onComplete) {
    const engine::PooledRef<BubbleWidget> self(this);
    // A tween left running could pull the widget away from position1.
    StopTweens();
    transform().SetLocalPosition(position1);
    co_await Wait(offsetTime);
    if (!self) co_return;
    mDropFall = DropGravity;
    mDropPostion2 = position2.y;
    InitParabola(DropSpeed0);
    const IPuzzleContext* pc = CrossBoard::PC();
    if (mDropScore > 0 && pc && pc->mIsGameState() == IPuzzleContext::PLAY) {
        // A Normal bubble with a colour of 10 or more swaps its given score for the Fusion one.
        // The score is settled at launch, not on landing.
        if (mBubbleInfo->t == BubbleType::Normal && mBubbleInfo->c >= 10)
            mDropScore = BubbleScore::GetDropScore(BubbleType::Fusion);
    } else {
        mDropScore = 0;
    }
    co_await engine::WaitForSeconds{animationTime};
    if (!self) co_return;
    const std::int32_t t = mBubbleInfo->t;
    if (t != BubbleType::Normal && t != BubbleType::LargeBalloon) BubbleSound::Play(kFallSound);
    InitDropObjAI();
    InitAnimator();
    InitBubbleEtc();
    AnimationDropSmall();
    co_await RoutineTool::waitForSeconds_0_2;
    if (!self) co_return;
    // A score that is not positive gets no label and is reported as 0.
    if (mDropScore > 0)
        ShowComboLabel(std::to_string(mDropScore));
    else
        mDropScore = 0;
    co_await RoutineTool::waitForEndOfFrame;
    if (!self) co_return;
    if (onComplete) onComplete(this, mDropScore);
}

// The path is taken by value because the routine still needs it after its first wait.
engine::Routine BubbleWidget::CoFly(std::vector<engine::Vector3> path) {
    const engine::PooledRef<BubbleWidget> self(this);
    StopTweens();
    // Only a Wing balloon's animator knows the flight; any other is left alone.
    const bool wing = mBubbleInfo->t == BubbleType::Wing;
    if (engine::Animator* wings = wing ? animator.Get() : nullptr) wings->SetBool("fly", true);
    co_await RoutineTool::waitForSeconds_0_12;
    if (!self) co_return;
    engine::Tweens::LocalPath(transform(), std::move(path), kFlyTime, engine::PathType::Linear,
                              engine::kDefaultPathResolution);
    // This wait has to match kFlyTime: with a longer flight, StopTweens below would cut it short.
    co_await RoutineTool::waitForSeconds_0_6;
    if (!self) co_return;
    StopTweens();
    mBubbleState = BubbleState::Stay;
    SetReStayPosition();
    if (engine::Animator* wings = wing ? animator.Get() : nullptr) {
        wings->SetBool("fly", false);
        wings->Play("wingIdle");
    }
    co_await RoutineTool::waitForEndOfFrame;
}

// ---- The trail -----------------------------------------------------------------------

namespace {

// A new trail under `owner` from the registered trail factory, named "Tail" and placed on
// its owner at unit scale; none when the factory gives none.
engine::SceneObject* MakeTail(engine::SceneObject& owner) {
    IBubbleEffects* effects = CrossBoard::BE();
    engine::SceneObject* tail = effects ? effects->CreateTail(&owner) : nullptr;
    if (!tail) return nullptr;
    tail->SetName("Tail");
    tail->transform().SetLocalPosition({0, 0, 0});
    tail->transform().SetLocalScale({1, 1, 1});
    return tail;
}

}  // namespace

// A trail that is already there is kept, with any growth StartShooterComboTail gave it, and is
// cleared just like a new one.
void BubbleWidget::StartTail() {
    if (!tailParticle) tailParticle = MakeTail(sceneObject());
    engine::SceneObject* tail = tailParticle.Get();
    if (!tail) return;
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->ClearTail(*tail);
}

void BubbleWidget::StartShooterComboTail() {
    // The growth to double size over 0.5 s is meant for a trail made here; an existing one is left
    // as it is.
    if (tailParticle) return;
    tailParticle = MakeTail(sceneObject());
    if (engine::SceneObject* tail = tailParticle.Get()) engine::Tweens::Scale(tail->transform(), 2.0f, 0.5f);
}

void BubbleWidget::StopTail() {
    if (engine::SceneObject* tail = tailParticle.Get()) engine::SceneObject::DestroyDetached(tail);
    // With the handle empty, the next start makes a new trail.
    tailParticle = nullptr;
}

void BubbleWidget::ShowComboLabel(std::string text) {
    BubbleComboHandler* label = BubbleComboHandler::Create(mGoodJobEtc.Get());
    if (!label) return;
    label->sceneObject().SetName("BubbleCombo");
    label->transform().SetPosition(WidgetPosition());
    label->SetData(std::move(text));
}
