// The star progress bar: a circular bar with up to three star markers, moved after every
// score change; reached stars are reported as "ZANDOR_GAINSTAR".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/UiProgressBar.h"
#include "engine/UiSprite.h"

class ComboPopScore;
namespace engine {
class FieldTable;
}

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

    // Places the markers by the level's first three thresholds and resets the bar. No
    // thresholds: the bar stays, and the old thresholds are forgotten.
    void Init(const std::vector<std::int32_t>& scores);
    // Moves the bar, reports every reached star, starts first-time star animations.
    void SetProgress(ComboPopScore& record);
    // The star's flight from the star board to its marker, and its burst.
    void AnimationStar(std::int32_t index);

    // The marker angle in degrees of a threshold against the full scale `top`.
    static float MarkerAngle(std::int32_t threshold, std::int32_t top);
    // The marker's local position for that angle, on a rim of radius 60.
    static engine::Vector3 MarkerPosition(float degrees);
    // Spawns the star burst "addons/pembies/StarExplosion" under `parent`; none when the
    // pool yields nothing.
    static engine::SceneObject* Create(engine::SceneObject* parent);
    // Runs the trail "addons/pembies/PS_StarABTrail" along `path` in `duration`.
    static void PlayPathTrailEffect(const std::vector<engine::Vector3>& path, float duration);

    // The component type with its fields "kPROGRESS", "kStarBoard" and "kGAINSTAR".
    static void Register();
    static void RegisterFields(engine::FieldTable& table);
};
