/*
 * Runs a pooled bubble through its life on the board. Awake finds up to three sprite layers and
 * keeps their template depths; SetData then binds a record, resets the state and calls
 * DoDataExchange, which clears the old look, lets the shared setup hook build the new one and
 * reads the scores. OnDisable ends the tweens and resets the layers, so the next user of the
 * instance starts from a plain widget. The type checks and the cell position read the bound
 * record, not the scene.
 */
#include "board/BubbleWidget.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleColor.h"
#include "board/BubbleScore.h"
#include "board/BubbleSound.h"
#include "board/BubbleSprite.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "board/EntityAIHandler.h"
#include "engine/FieldTable.h"
#include "engine/Tweens.h"
#include "engine/UiWidget.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"

namespace {
constexpr engine::Color kWhite{1, 1, 1, 1};
}  // namespace

// One hook serves all widgets; returning a reference lets SetSetupHook replace it in place.
BubbleWidget::SetupHook& BubbleWidget::Setup() {
    static SetupHook hook;
    return hook;
}

void BubbleWidget::SetSetupHook(SetupHook hook) { Setup() = std::move(hook); }

void BubbleWidget::Register() { engine::FieldTable::RegisterComponent<BubbleWidget>(kTypeName); }

// ---- Lifecycle ------------------------------------------------------------------------

void BubbleWidget::Awake() {
    mTrans = &transform();
    // A missing child or sprite leaves the layer empty and its depth untouched, so later code
    // tests each layer before use. The depth kept here is the base that SetDepthOffset adds to.
    const auto take = [this](const char* child, engine::Ref<engine::UiSprite>& layer, std::int32_t& depth) {
        engine::SceneObject* object = sceneObject().Find(child);
        engine::UiSprite* sprite = GCOptimize::X_GetComponent<engine::UiSprite>(object);
        if (!sprite) return;
        layer = sprite;
        depth = sprite->depth();
    };
    take("BBL", mBubbleSprite, mDepthSprite);
    take("BBL02", mBubbleSprite2, mDepthSprite2);
    take("InSprite", mBubbleInSpr, mDepthInSpr);
    // This text is the tween id that OnDisable and StopTweens use to reach this widget's tweens.
    SceneObjectUniqueIDStr = GCOptimize::X_IntToString(sceneObject().GetInstanceID());
}

void BubbleWidget::OnEnable() {
    StopAllRoutines();
    mTrans = &transform();
}

// Tweens are finished before InitSprite, because a tween completed afterwards would write its end
// values over the reset layers. They are looked up by id, by sprite and by scene object, since a
// tween may be registered under any of these.
void BubbleWidget::OnDisable() {
    const engine::TweenId id(SceneObjectUniqueIDStr);
    engine::Tweens::Complete(id, false);
    engine::Tweens::Kill(id);
    ForEachLayer([](engine::UiSprite& sprite) {
        engine::Tweens::CompleteTarget(&sprite, false);
        engine::Tweens::CompleteTarget(&sprite.sceneObject(), false);
    });
    engine::Tweens::CompleteTarget(&sceneObject(), false);
    InitSprite();
    mBossAIObj = nullptr;
    StopTail();
}

// ---- Creation and binding --------------------------------------------------------------

BubbleWidget* BubbleWidget::Create(engine::SceneObject* parent) {
    BubbleWidget* widget = TemplatePoolExtensions::Spawn<BubbleWidget>(parent, kTemplate, {0, 0, 0});
    // A pooled instance may have served before, so no boss link is carried into its new use.
    if (widget) widget->mBossAIObj = nullptr;
    return widget;
}

void BubbleWidget::SetData(std::shared_ptr<BubbleData::Bubble> info, std::int32_t initState, std::int32_t depth) {
    mBubbleState = BubbleState::Stay;
    mBrokenState = BrokenState::Full;
    // A null record is replaced by a fresh one, so mBubbleInfo can be dereferenced from here on.
    // Otherwise the record is shared with the caller, and later changes to it show through the
    // properties.
    mBubbleInfo = info ? std::move(info) : std::make_shared<BubbleData::Bubble>();
    matchedColor = -1;
    SetDepthOffset(depth);
    // Without a puzzle context the parent's object stands in for both boards; with no parent
    // either, both are null.
    if (IPuzzleContext* pc = CrossBoard::PC()) {
        mEffectBoard = pc->kEffectBoard();
        mGoodJobEtc = pc->kGreatBoard();
    } else {
        engine::Transform* parent = transform().parent();
        engine::SceneObject* board = parent ? &parent->sceneObject() : nullptr;
        mEffectBoard = board;
        mGoodJobEtc = board;
    }
    DoDataExchange();
    // initState is only compared with Copy and is not stored; other values change nothing here.
    if (initState == BubbleState::Copy) AnimationCopy();
}

void BubbleWidget::DoDataExchange() {
    InitSprite();
    InitBubbleEtc();
    InitAnimator();
    // The hook runs after the three resets, which would otherwise hide or recycle what it sets up.
    if (const SetupHook& setup = Setup()) setup(*this);
    // Read after the hook, so if the hook changes the type, the scores follow the new one.
    const std::int32_t t = mBubbleInfo->t;
    mMatchScore = BubbleScore::GetMatchScore(t);
    mDropScore = BubbleScore::GetDropScore(t);
    effectTime = 0;
    matchedColor = BubbleColorValue::MatchedColor(mBubbleInfo->c);
}

// ---- Sprite and size operations ------------------------------------------------------

template <class F>
void BubbleWidget::ForEachLayer(F&& f) const {
    for (const engine::Ref<engine::UiSprite>* layer : {&mBubbleInSpr, &mBubbleSprite, &mBubbleSprite2})
        if (engine::UiSprite* sprite = layer->Get()) f(*sprite);
}

// Rounds up to whole pixels: a size of 71.2 gives 72.
std::int32_t BubbleWidget::UnifiedSize() { return static_cast<std::int32_t>(std::ceil(BubblesFooter::PixelSizeF)); }

// Leaves the layers inactive, so whoever gives one a picture must also activate it, as
// SetBubbleTypeSprite does.
void BubbleWidget::InitSprite() {
    const std::int32_t size = UnifiedSize();
    ForEachLayer([size](engine::UiSprite& sprite) {
        sprite.SetColor(kWhite);
        sprite.SetAspect(engine::UiAspect::Free);
        sprite.SetDimensions(size, size);
        sprite.sceneObject().SetActive(false);
        engine::Transform& t = sprite.transform();
        t.SetLocalPosition({0, 0, 0});
        t.SetLocalScale({1, 1, 1});
        t.SetLocalRotation(engine::Quaternion());
    });
}

// The reference is cleared after the recycle, so a second call cannot hand the same object back
// twice.
void BubbleWidget::InitBubbleEtc() {
    if (engine::SceneObject* etc = mBubbleEtc.Get()) TemplatePoolExtensions::GreenRecycle(etc);
    mBubbleEtc = nullptr;
}

void BubbleWidget::InitAnimator() {
    if (engine::Animator* anim = animator.Get()) TemplatePoolExtensions::GreenRecycle(&anim->sceneObject());
    animator = nullptr;
}

// Adds to the template depth, not the current one, so repeated calls don't pile up: with a base of
// 5, an offset of 10 gives 15 each time.
void BubbleWidget::SetDepthOffset(std::int32_t value) {
    mDepthOffset = value;
    if (engine::UiSprite* s = mBubbleInSpr.Get()) s->SetDepth(mDepthInSpr + value);
    if (engine::UiSprite* s = mBubbleSprite.Get()) s->SetDepth(mDepthSprite + value);
    if (engine::UiSprite* s = mBubbleSprite2.Get()) s->SetDepth(mDepthSprite2 + value);
}

void BubbleWidget::SetUnifiedBubbleSize(std::int32_t size) {
    ForEachLayer([size](engine::UiSprite& sprite) {
        sprite.SetAspect(engine::UiAspect::Free);
        sprite.SetDimensions(size, size);
    });
}

// Resizes the BBL layer alone; SetUnifiedBubbleSize covers all three.
void BubbleWidget::SetColorBubbleSize(std::int32_t size) {
    if (engine::UiSprite* s = mBubbleSprite.Get()) {
        s->SetAspect(engine::UiAspect::Free);
        s->SetDimensions(size, size);
    }
}

void BubbleWidget::SetBubbleTypeSprite() {
    engine::UiSprite* s = mBubbleSprite.Get();
    if (!s) return;
    // A type without an entry sets an empty sprite name, yet the layer is still activated.
    s->SetSpriteName(std::string(BubbleSprite::GetUri(mBubbleInfo->t)));
    s->sceneObject().SetActive(true);
}

// Takes the cell from the record, so the bubble returns to its own place wherever it has moved,
// flattened to z 0.
void BubbleWidget::SetReStayPosition() {
    engine::Vector3 p = BubblesFooter::coordinate.PuzzleToWorld(GetIsPoint(), true);
    p.z = 0;
    transform().SetLocalPosition(p);
    mBubbleState = BubbleState::Stay;
}

void BubbleWidget::ParentHasChanged() { engine::UiWidget::MarkParentAsChanged(sceneObject()); }

// Tweens under the widget's id are completed, while those targeting the scene object are killed.
// Unlike OnDisable, it does not go through the layers.
void BubbleWidget::StopTweens() {
    engine::Tweens::Complete(engine::TweenId(SceneObjectUniqueIDStr));
    engine::Tweens::KillTarget(&sceneObject());
}

// ---- Properties ----------------------------------------------------------------------

bool BubbleWidget::GetIsNormal() const { return mBubbleInfo->t == BubbleType::Normal; }
bool BubbleWidget::GetIsRocketBubble() const { return mBubbleInfo->t == BubbleType::Rocket; }
bool BubbleWidget::GetIsGhostDisable() const { return mBubbleInfo->t == BubbleType::GhostDisable; }
bool BubbleWidget::GetIsLargeBalloonBoxing() const { return mBubbleInfo->t == BubbleType::BoxingLargeBalloon; }
bool BubbleWidget::GetIsWoodBoxing() const { return mBubbleInfo->t == BubbleType::BoxingWood; }
bool BubbleWidget::GetIsIceBoxing() const { return mBubbleInfo->t == BubbleType::BoxingIceCube; }
bool BubbleWidget::GetIsBossAIBoxing() const { return mBubbleInfo->t == BubbleType::BoxingAI; }
bool BubbleWidget::GetIsColorBottle() const { return mBubbleInfo->t == BubbleType::ColorBottle; }
bool BubbleWidget::GetIsColorMine() const { return mBubbleInfo->t == BubbleType::ColorMine; }
// The same three types earn ClearItemScore in BubbleScore::GetClearScore.
bool BubbleWidget::GetIsItemSpecial() const {
    const std::int32_t t = mBubbleInfo->t;
    return t == BubbleType::Bomb || t == BubbleType::Rainbow || t == BubbleType::Rocket;
}
BlockPoint BubbleWidget::GetIsPoint() const { return {mBubbleInfo->x, mBubbleInfo->y}; }
// The two zooms multiply: 0.8 and 0.5 give 0.4.
float BubbleWidget::GetIsShootScale() { return BubblesFooter::zoom * BubblesFooter::zoomTree; }
