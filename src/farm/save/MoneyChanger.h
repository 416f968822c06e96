// The floating money label that rises from a paying agent: the component on the pooled
// template "addons/pembies/MoneyChanger" (its own panel, a label on the child "TEXT").
//
// A label lives 0.82 s of scaled time (CustrlUpdater::AliveTime, so it stands still while
// the farm is paused). Over its first 14 frames it drifts by (OffsetX, OffsetY), drawn from
// [-4, 4] and then [0, 8] through TrafficScene::Random; every late frame after the one of
// Init it goes back to its anchor (the agent's money point), adds the position curve's rise
// and the drift so far, and takes the scale and alpha curves at t = age / 0.82. At t = 1 it
// goes back to its pool.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class AnimationCurve;
class Transform;
class UiLabel;
class UiPanel;
}  // namespace engine

class EntityScript;

class MoneyChanger : public engine::Component {
public:
    static constexpr const char* kTypeName = "MoneyChanger";
    static constexpr float kLifeTime = 0.82f;
    static constexpr std::int32_t kMoveCount = 14;

    engine::Transform* mTransform = nullptr;
    engine::Ref<EntityScript> mMoneySource;
    engine::Ref<engine::UiLabel> mMoneyText;
    float OffsetX = 0;
    float OffsetY = 0;
    engine::Vector3 mMovePer;
    engine::Vector3 mMoveAll;
    std::int32_t mCurrentMoveCount = kMoveCount;
    std::int32_t mFontSize = 0;
    float mStartTime = 0;
    engine::AnimationCurve* mCurvePos = nullptr;
    engine::AnimationCurve* mCurveScale = nullptr;
    engine::AnimationCurve* mCurveAlpha = nullptr;
    engine::Vector3 mScreenVector;
    float mSpacePercent = 0;
    engine::Ref<engine::UiPanel> mCanvasGroup;
    std::int32_t mMoneyText_Depth = 0;
    std::int32_t mFrameCount = 0;
    engine::Vector3 mMoney2Position;

    // Starts the label for the paying agent (none: the anchor is where the label stands) and the
    // amount: "+<value>" in green.
    void Init(EntityScript* Source, std::int64_t value);
    // The label's depth becomes value + its template depth.
    void SetDepth(std::int32_t value);
    // Back to the template pool.
    void DeSpawn();

    static void Register();

protected:
    void Awake() override;
    void LateUpdate() override;
};
