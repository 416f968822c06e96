/*
 * Animates one floating money label from spawn to recycling. Awake caches the components and the
 * template's own depth and font size, which Init and SetDepth build on later. Init resets the
 * clock, the drift and the anchor for a new payment. LateUpdate then derives the position, scale
 * and alpha from those values, and hands the object back to its pool when the time is up.
 */
#include "farm/save/MoneyChanger.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/TemplatePoolExtensions.h"
#include "engine/AnimationCurve.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"
#include "engine/UiPanel.h"
#include "farm/agents/EntityScript.h"
#include "farm/scene/CustrlUpdater.h"
#include "farm/scene/TrafficScene.h"
#include "foundation/GCOptimize.h"
#include "ui/tools/M5UIPrefs.h"

void MoneyChanger::Awake() {
    mTransform = &transform();
    mCanvasGroup = GCOptimize::X_GetComponent<engine::UiPanel>(&sceneObject());
    mMoneyText = M5UIPrefs::FindCallText(&sceneObject(), "TEXT");
    if (engine::UiLabel* label = mMoneyText.Get()) {
        // Remembered before SetDepth first writes to this label; reading it back later would add
        // the previous value again.
        mMoneyText_Depth = label->depth();
        mFontSize = label->fontSize();
    }
}

void MoneyChanger::Init(EntityScript* Source, std::int64_t value) {
    mMoneySource = Source;
    mCurvePos = TrafficScene::GetMoneyChangerAnimation(0);
    mCurveScale = TrafficScene::GetMoneyChangerAnimation(1);
    mCurveAlpha = TrafficScene::GetMoneyChangerAnimation(2);
    mStartTime = CustrlUpdater::AliveTime();
    mFrameCount = engine::Time::frameCount();
    OffsetX = TrafficScene::Random(-4.0f, 4.0f);
    OffsetY = TrafficScene::Random(0.0f, 8.0f);
    // The offset is split into equal steps: an OffsetX of 2.8 gives 0.2 per step, and 14 steps
    // reach 2.8.
    mMovePer = engine::Vector3(OffsetX / kMoveCount, OffsetY / kMoveCount, 0);
    mCurrentMoveCount = kMoveCount;
    mMoveAll = engine::Vector3(0, 0, 0);
    mMoney2Position = Source ? Source->MoneyChanger2Position() : transform().localPosition();
    if (engine::UiLabel* label = mMoneyText.Get()) {
        label->SetText("+" + std::to_string(value));
        label->SetColor(engine::Color(0, 1, 0, 1));
        label->SetFontSize(mFontSize);
    }
}

void MoneyChanger::SetDepth(std::int32_t value) {
    if (engine::UiLabel* label = mMoneyText.Get()) label->SetDepth(value + mMoneyText_Depth);
}

void MoneyChanger::DeSpawn() { TemplatePoolExtensions::GreenRecycle(&sceneObject()); }

void MoneyChanger::LateUpdate() {
    if (!mTransform) {
        DeSpawn();
        return;
    }
    const float t = std::clamp((CustrlUpdater::AliveTime() - mStartTime) / kLifeTime, 0.0f, 1.0f);
    mSpacePercent = t;
    if (t >= 1.0f) {
        DeSpawn();
        return;
    }
    // Counted in calls, not in time, so the drift is complete after 14 calls whatever the frame
    // rate.
    if (mCurrentMoveCount > 0) {
        --mCurrentMoveCount;
        mMoveAll = mMoveAll + mMovePer;
    }
    const int frame = engine::Time::frameCount();
    // Returning to the anchor first keeps the last frame's rise and drift, still in the transform,
    // from being added a second time.
    if (frame != mFrameCount) {
        mFrameCount = frame;
        mTransform->SetLocalPosition(mMoney2Position);
    }
    const engine::Vector3 p = mTransform->localPosition();
    mScreenVector = engine::Vector3(p.x, p.y, 0);
    // A lower label gets a higher depth: y = -10 gives ceil(9.334) = 10, y = 5 gives -5. It uses
    // the height before this frame's curve rise and drift are added.
    SetDepth(static_cast<std::int32_t>(std::ceil(-0.666f - p.y)));
    if (mCurvePos) mScreenVector.y += mCurvePos->Evaluate(t);
    mTransform->SetLocalPosition(mScreenVector + mMoveAll);
    if (mCurveScale) {
        const float s = mCurveScale->Evaluate(t);
        mTransform->SetLocalScale(engine::Vector3(s, s, s));
    }
    if (mCurveAlpha)
        if (engine::UiPanel* panel = mCanvasGroup.Get()) panel->SetAlpha(mCurveAlpha->Evaluate(t));
}

void MoneyChanger::Register() { engine::FieldTable::RegisterComponent<MoneyChanger>(kTypeName); }
