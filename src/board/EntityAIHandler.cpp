/*
 * Carries a board creature from damage to death and back to a fresh state. Hitted lowers the life
 * and, once it reaches 0, starts the CoDead routine, which plays the death and hands the owning
 * bubble back to its pool. SetUpParts has to run before the rest, since it finds the sprite,
 * animation and bar that the other methods use and skip when missing. Reset makes an instance
 * playable again, with the tuning its kind supplies through OnDataExchange.
 */
#include "board/EntityAIHandler.h"

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "board/BubbleWidget.h"
#include "board/CrossBoard.h"
#include "board/TaskReport.h"
#include "engine/PooledRef.h"
#include "engine/TweenPresets.h"

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
// Kept shorter than the 0.42 s wait that follows the fade in CoDead; a longer fade would be cut
// off by the TweenKill after that wait.
constexpr float kBodyFadeTime = 0.3f;

}  // namespace

// Null covers both a missing parent and a parent without the widget, so callers need to test just
// this one result.
BubbleWidget* EntityAIHandler::BubbleParentWidget() const {
    const engine::SceneObject* parent = mBubbleParent.Get();
    return parent ? parent->GetComponent<BubbleWidget>() : nullptr;
}

std::int32_t EntityAIHandler::GetIsBubbleType() const {
    const BubbleWidget* bubble = BubbleParentWidget();
    return bubble && bubble->mBubbleInfo ? bubble->mBubbleInfo->t : kNoBubbleType;
}

// With period 3 the count runs 0, 1, 2, 0, and IsRoundDue holds at 2, the count just before the
// wrap.
std::int32_t EntityAIHandler::AdvanceRound(std::int32_t count, std::int32_t period) {
    // Handled before the remainder below, because % by zero is undefined.
    if (period == 0) return count + 1;
    if (period == -1) return 0;
    // C++'s % already gives the remainder the dividend's sign.
    return (count + 1) % period;
}

float EntityAIHandler::LifeShare(std::int32_t life, float health) {
    // A life of 25 with health 100 gives 0.25.
    return health > 0 ? static_cast<float>(life) / health : 0.0f;
}

void EntityAIHandler::SetSpriteDepth(std::int32_t depth) {
    if (engine::UiSprite* sprite = mSprite.Get()) {
        sprite->SetDepth(depth);
        // Also replaces the red tint from CoDead, so a depth change during the death sequence
        // turns the body white again.
        sprite->SetColor(kWhite);
    }
    if (engine::UiProgressBar* bar = mLifeBar.Get()) {
        if (engine::UiWidget* back = bar->backgroundWidget.Get()) back->SetDepth(depth + 3);
        if (engine::UiWidget* fill = bar->foregroundWidget.Get()) fill->SetDepth(depth + 4);
    }
    OnSetSpriteDepth(depth);
}

void EntityAIHandler::SetNeighborPark(bool b) {
    mIsNeighborPark = b;
    BubbleWidget* bubble = BubbleParentWidget();
    if (!bubble) return;
    const IPuzzleContext* pc = CrossBoard::PC();
    // Passing false, or having no puzzle registered, clears the pointer, so the bubble does not
    // keep an earlier shot.
    bubble->mHitBubble = b && pc ? pc->moveShooter() : nullptr;
}

void EntityAIHandler::Hitted(std::int32_t value) {
    if (WasAttacked()) {
        mBeHit = true;
        // A life of 30 hit for 50 would come to -20 and is stored as 0.
        mLifeValue = mLifeValue - value < 0 ? 0 : mLifeValue - value;
        if (engine::UiProgressBar* bar = mLifeBar.Get()) bar->SetValue(LifeShare(mLifeValue, HEALTH));
        OnHitted();
    }
    if (mLifeValue > 0) return;
    TaskReport::AddTaskBossKill(GetIsBubbleType());
    mCastRoundCount = 0;
    if (engine::UiProgressBar* bar = mLifeBar.Get()) bar->sceneObject().SetActive(false);
    if (sceneObject().activeInHierarchy()) {
        // Ending a run already in progress keeps two death sequences from overlapping and both
        // reaching OnDead.
        StopRoutine(kDeadRoutine);
        StartRoutine(CoDead(), kDeadRoutine);
    }
}

void EntityAIHandler::Reset() {
    // Has to come first: it sets mLifeValue and HEALTH, and the bar fill below is computed from
    // them.
    OnDataExchange();
    mIsNeighborPark = false;
    mIsSpellCast = false;
    mBeHit = false;
    if (engine::UiSprite* sprite = mSprite.Get()) {
        sprite->SetColor(kWhite);
        engine::Transform& body = sprite->transform();
        body.SetLocalPosition(mRelOffset);
        body.SetLocalRotation(engine::Quaternion::Identity());
    }
    if (engine::UiProgressBar* bar = mLifeBar.Get()) {
        // Hitted hides the bar at death, so a reused creature needs it switched on again.
        bar->sceneObject().SetActive(true);
        bar->SetValue(LifeShare(mLifeValue, HEALTH));
    }
    CrossBoard::BossAIBubble_LockFrame(mAnimCtrl.Get());
}

// 1. The body shakes and turns red. With a bubble: OnDeadEffect, 0.2 s; the blood fill,
//    0.42 s; sound 802, the burning burst at the bubble and the body fading out over 0.3 s,
//    0.42 s; the body's tweens killed, OnDead, the bubble (with the creature under it) back
//    to its pool. Without one: 1 s, the body's tweens killed, OnDead.
// The bubble is held through a pooled handle: one that went back to its pool, and maybe
// out again elsewhere, meanwhile is neither touched nor returned.
engine::Routine EntityAIHandler::CoDead() {
    // The creature can go back to its pool during any wait, so self is tested after each co_await
    // before members or virtual entries are used.
    const engine::PooledRef<EntityAIHandler> self(this);
    const engine::PooledRef<BubbleWidget> bubble(BubbleParentWidget());
    const engine::Ref<engine::UiSprite> body = mSprite;
    if (engine::UiSprite* sprite = body.Get()) {
        engine::TweenPresets::DOShakePunch(sprite->sceneObject());
        sprite->SetColor(kRed);
    }
    if (!bubble) {
        co_await RoutineTool::waitForSeconds_1;
        if (!self) co_return;
        if (engine::UiSprite* sprite = body.Get()) engine::TweenPresets::TweenKill(sprite->sceneObject());
        OnDead();
        co_return;
    }
    OnDeadEffect();
    co_await RoutineTool::waitForSeconds_0_2;
    if (!self) co_return;
    if (BubbleWidget* b = bubble.Get()) b->AnimationBloodFillPang();
    co_await RoutineTool::waitForSeconds_0_42;
    if (!self) co_return;
    BubbleSound::Play(kDeadSound);
    if (BubbleWidget* b = bubble.Get())
        if (IBubbleEffects* effects = CrossBoard::BE()) effects->BurningCat(b->transform().position());
    if (engine::UiSprite* sprite = body.Get()) engine::TweenPresets::DOFade(*sprite, 0, kBodyFadeTime);
    co_await RoutineTool::waitForSeconds_0_42;
    if (!self) co_return;
    // Tweens still running on the body would otherwise carry on into the next use of the pooled
    // sprite.
    if (engine::UiSprite* sprite = body.Get()) engine::TweenPresets::TweenKill(sprite->sceneObject());
    // Runs before the recycle below, because returning the bubble takes this creature along with
    // it.
    OnDead();
    if (BubbleWidget* b = bubble.Get()) TemplatePoolExtensions::GreenRecycle(&b->sceneObject());
}

void EntityAIHandler::SetUpParts(std::string_view bodyName) {
    mTrans = &transform();
    if (engine::SceneObject* body = sceneObject().Find(bodyName)) {
        mSprite = body->GetComponent<engine::UiSprite>();
        mAnimCtrl = body->GetComponent<engine::UiSpriteAnimation>();
        // Read once from the untouched template; Reset puts the body back here, so a later read
        // could pick up a shifted position.
        mRelOffset = body->transform().localPosition();
        CrossBoard::BossAIBubble_LockFrame(mAnimCtrl.Get());
    }
    if (engine::SceneObject* bar = sceneObject().Find(kLifeBarName)) mLifeBar = bar->GetComponent<engine::UiProgressBar>();
}

engine::SceneObject* EntityAIHandler::SpawnCreature(engine::SceneObject* parent, std::string_view templateName) {
    return TemplatePoolExtensions::SpawnSceneObject(parent, templateName);
}
