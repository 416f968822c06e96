// The look of a cloud bubble (template "addons/pembies/CloudBubble"): the cloud sprite of
// child "BBL", bobbing.
//
// Play starts the routine "CoCloudAnimation": it completes the tweens under its id (the
// handler's instance id followed by "Cloud"), refills CloudArrayYieldWait with the waits
// 0.12, 0.15, 0.2, 0.42 and 1 s and waits one of them, drawn at random (so clouds made in
// one frame mostly start apart), then turns the cloud to +5 degrees and plays one endless
// 2.4 s sequence under the id, each loop from its start: a turn to -5 and back to +5
// degrees (1.2 s each, in-out quadratic) and a squash of the height to 0.92 and back, twice
// (0.6 s each).
//
// Enabling stops the handler's routines and caches its transform again; disabling
// completes, then kills the tweens under the id, which ends the loop.
#pragma once

#include <array>
#include <string>

#include "board/Bubble.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"

class CloudBubbleHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "CloudBubbleHandler";
    static constexpr const char* kTemplate = "addons/pembies/CloudBubble";
    static constexpr const char* kRoutineName = "CoCloudAnimation";
    static constexpr const char* kTweenSuffix = "Cloud";

    // The start delays, filled by each start of the routine; empty until the first.
    static inline std::array<const engine::WaitForSeconds*, 5> CloudArrayYieldWait{};

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static CloudBubbleHandler* Create(engine::SceneObject* parent2);

    // The cloud shows the sprite of the record's type at its native size, and is shown.
    void SetSprite(const BubbleData::Bubble& bubbleInfo);
    // Starts the bob (above).
    void Play();

    // The id of the bob's tweens: the instance id followed by "Cloud".
    std::string TweenIdText() const;

    static void Register();

    engine::Ref<engine::UiSprite> mCloudSprite;  // child "BBL"
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine CoCloudAnimation();
};
