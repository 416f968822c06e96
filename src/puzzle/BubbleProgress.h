// The star progress bar: a circular bar with up to three star markers, moved after every
// score change; reached stars are reported as "ZANDOR_GAINSTAR".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/UiProgressBar.h"
#include "engine/UiSprite.h"

class ComboPopScore;

class BubbleProgress : public engine::Component {
public:
    static constexpr const char* kTypeName = "BubbleProgress";

    engine::Ref<engine::UiProgressBar> kPROGRESS;
    engine::Ref<engine::SceneObject> kStarBoard;
    engine::Ref<engine::SceneObject> kGAINSTAR;
    std::vector<engine::Ref<engine::UiSprite>> mStars;
    std::vector<engine::Ref<engine::UiSprite>> mStarEffects;
    std::vector<engine::Ref<engine::SceneObject>> mGoStarEffects;
    std::vector<std::int32_t> mScores{0, 0, 0};
    std::int32_t mGainStars = 0;
    std::vector<std::string> mSceneUniqueStarIDStr;

    // Places the markers by the level's thresholds and resets the bar.
    void Init(const std::vector<std::int32_t>& scores);
    // Moves the bar, reports every reached star, starts first-time star animations.
    void SetProgress(ComboPopScore& record);

    static void Register();
};
