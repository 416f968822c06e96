// The widget's routines, as far as the puzzle's turn depends on them: their waits, the
// record changes they make and their one completion. What they show (tweens, sprites,
// sounds, effects, labels, the fall's parabola) is added by the animation set-up later.
//
// Every routine holds the widget through a pooled handle and ends without a completion
// when the widget went back to its pool during a wait.
#include <algorithm>
#include <utility>

#include "assets/RoutineTool.h"
#include "board/BubbleColor.h"
#include "board/BubbleScore.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/CrossBoard.h"
#include "board/EntityAIHandler.h"
#include "engine/Tweens.h"

const engine::WaitForSeconds& BubbleWidget::Wait(float seconds) { return RoutineTool::GetWaitForSeconds(seconds); }

std::int32_t BubbleWidget::PopPoints(bool isScore) const { return isScore && mMatchScore > 0 ? mMatchScore : 0; }

engine::Routine BubbleWidget::CoPop(float offsetTime, bool frameEndFirst, bool effectWait, bool isScore,
                                    Completion onComplete) {
    const engine::PooledRef<BubbleWidget> self(this);
    engine::Tweens::Complete(engine::TweenId(SceneObjectUniqueIDStr));
    if (frameEndFirst)
        co_await RoutineTool::waitForEndOfFrame;
    else
        co_await Wait(offsetTime);
    if (!self) co_return;
    if (effectWait) {
        co_await RoutineTool::waitForSeconds_0_42;
        if (!self) co_return;
    }
    const std::int32_t points = PopPoints(isScore);
    co_await RoutineTool::waitForEndOfFrame;
    if (!self) co_return;
    if (onComplete) onComplete(this, points);
}

engine::Routine BubbleWidget::CoAnimationMatch(float offsetTime, bool isScore, std::int32_t matchColor,
                                               Completion onComplete) {
    const engine::PooledRef<BubbleWidget> self(this);
    engine::Tweens::Complete(engine::TweenId(SceneObjectUniqueIDStr));
    const BubbleWidget* hit = mHitBubble.Get();
    const std::int32_t hitKind = hit ? hit->mBubbleInfo->t : BubbleType::Normal;
    const bool plain =
        hitKind == BubbleType::Normal || hitKind == BubbleType::Rainbow || hitKind == BubbleType::ColorMine;
    const std::int32_t matchKind = mBubbleState;
    const std::int32_t c = mBubbleInfo->c;
    bool stays = false;
    if (BubbleColorValue::IsTwoColor(c) && plain) {
        // The colour that was not matched remains.
        stays = true;
        const std::int32_t first = BubbleColorValue::FirstColor(c);
        mBubbleInfo->c = first == matchColor ? BubbleColorValue::SecondColor(c) : first;
    } else if (matchKind == BubbleState::ColorBottleMatch) {
        stays = true;
        mBubbleInfo->c = matchedColor;
    }
    if (!stays) {
        if (EntityAIHandler* creature = mBossAIObj.Get()) {
            mBossAIObj = nullptr;
            creature->OnMatchHitted(this);
        }
    }
    co_await Wait(offsetTime);
    if (!self) co_return;
    if (matchKind == BubbleState::ColorMineMatch) {
        co_await RoutineTool::waitForSeconds_0_42;
        if (!self) co_return;
    }
    if (stays) SetData(mBubbleInfo, 0, 0);
    const std::int32_t points = PopPoints(isScore);
    co_await RoutineTool::waitForEndOfFrame;
    if (!self) co_return;
    if (onComplete) onComplete(this, points);
}

engine::Routine BubbleWidget::CoAnimationSpecialMatch(float offsetTime, bool isScore, Completion onComplete) {
    return CoPop(offsetTime, false, mBubbleInfo->t == BubbleType::Lightning, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationCloud(float offsetTime, std::int32_t /*efxSoundIndex*/, bool isScore,
                                               Completion onComplete) {
    return CoPop(offsetTime, false, false, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationLeaves(float offsetTime, std::int32_t /*efxSoundIndex*/, bool isScore,
                                                Completion onComplete) {
    return CoPop(offsetTime, false, true, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationIceCube(float offsetTime, std::int32_t /*efxSoundIndex*/, bool isScore,
                                                 Completion onComplete) {
    return CoPop(offsetTime, false, false, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationOvergo(std::int32_t /*efxSoundIndex*/, bool isScore, Completion onComplete) {
    return CoPop(0, true, false, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationCoverMatch(float offsetTime, bool isScore, Completion onComplete) {
    return CoPop(offsetTime, false, false, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationEtc(float offsetTime, bool isScore, Completion onComplete) {
    return CoPop(offsetTime, false, false, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoClearAnimation(std::int32_t /*efxSoundIndex*/, std::int32_t /*clearIndex*/,
                                               Completion onComplete) {
    const engine::PooledRef<BubbleWidget> self(this);
    StopTweens();
    co_await RoutineTool::waitForSeconds_0_6;
    if (!self) co_return;
    co_await RoutineTool::waitForSeconds_0_15;
    if (!self) co_return;
    co_await RoutineTool::waitForSeconds_0_42;
    if (!self) co_return;
    if (onComplete) onComplete(this, BubbleScore::GetClearScore(mBubbleInfo->t));
}

engine::Routine BubbleWidget::CoChangeMorphBubble(float offsetTime, std::int32_t color) {
    const engine::PooledRef<BubbleWidget> self(this);
    co_await Wait(offsetTime);
    if (!self) co_return;
    co_await RoutineTool::waitForSeconds_0_12;
    if (!self) co_return;
    mBubbleInfo->c = color;
    co_await RoutineTool::waitForSeconds_0_12;
}

engine::Routine BubbleWidget::CoAnimationMoveCreator(float delay) {
    co_await engine::WaitForSeconds{delay};
}

engine::Routine BubbleWidget::CoShooterScale(Callback callback) {
    const engine::PooledRef<BubbleWidget> self(this);
    engine::Tweens::Complete(engine::TweenId(SceneObjectUniqueIDStr));
    co_await RoutineTool::waitForSeconds_0_3;
    if (!self) co_return;
    if (callback) callback();
}

engine::Routine BubbleWidget::CoAppearBubble(Callback callback, float /*FloatShooterScale*/) {
    return CoShooterScale(std::move(callback));
}

engine::Routine BubbleWidget::CoDisappearBubble(Callback callback) { return CoShooterScale(std::move(callback)); }

void BubbleWidget::CoChangeSpikeBubble() {
    std::int32_t& t = mBubbleInfo->t;
    if (t == BubbleType::SpikeEnable)
        t = BubbleType::SpikeDisable;
    else if (t == BubbleType::SpikeDisable)
        t = BubbleType::SpikeEnable;
}

void BubbleWidget::CoChangeGhostBubble() {
    std::int32_t& t = mBubbleInfo->t;
    if (t == BubbleType::GhostEnable)
        t = BubbleType::GhostDisable;
    else if (t == BubbleType::GhostDisable)
        t = BubbleType::GhostEnable;
}

void BubbleWidget::CoChangeFlowParticle(bool /*isActive*/) {
    // The flowing particle set of copy and water-bomb bubbles comes with their set-up;
    // until then there is none to start or stop.
}
