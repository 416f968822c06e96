// The look of a sleepy spike (template "addons/pembies/SpikeSleepy"): the spike sprite of
// child "BBL" and the eyes of child "BScale/blink" (a sprite with a sprite-frame
// animation). Awake (type 30) the eyes show and blink at random intervals; asleep (31) they
// are hidden.
//
// Play and PlayTwinkle show the eyes, pause their animation and start the blink routine
// "CoStartAnimation" with the frame prefix "eye_" (Play) or "rabbit_" (PlayTwinkle): after
// 0.12 s, while the eyes are shown, a pause drawn from SpikePinkHandler::ArrayYieldWait,
// one blink (EyeAnimation), one frame, and again. Hiding the eyes (BlinkHide,
// StopAnimation) ends the routine at its next check. Without the eyes nothing starts.
//
// Editor values: "playOnAwake" (PlayTwinkle each time the object is enabled) and
// "ScaleOnAwake" (when created, the local scale becomes BubblesFooter::zoomTree on all
// three axes).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"
#include "engine/UiSpriteAnimation.h"

namespace engine {
class FieldTable;
}

class SpikeSleepyHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "SpikeSleepyHandler";
    static constexpr const char* kTemplate = "addons/pembies/SpikeSleepy";
    static constexpr const char* kRoutineName = "CoStartAnimation";
    static constexpr const char* kEyePrefix = "eye_";
    static constexpr const char* kTwinklePrefix = "rabbit_";
    static constexpr std::int32_t kBlinkFramesPerSecond = 8;

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static SpikeSleepyHandler* Create(engine::SceneObject* parent2);

    // The spike shows `file` (aspect free, native size); nothing without the spike.
    void SetSprite(std::string_view file);
    // The spike at `value`, the eyes (when there) at `value` + 2.
    void SetSleepyDepth(std::int32_t value);

    // The awake blink with the frames "eye_*".
    void Play();
    // The same with the frames "rabbit_*".
    void PlayTwinkle();
    // Both hide the eyes; nothing without them.
    void BlinkHide();
    void StopAnimation();

    // One blink: no loop, the frames of `prefix` at 8 a second from the first, playing.
    static void EyeAnimation(engine::UiSpriteAnimation& eyeAnim, std::string_view prefix);

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

    engine::Transform* mTrans = nullptr;
    engine::Ref<engine::UiSprite> mSpike;                // child "BBL"
    engine::Ref<engine::UiSpriteAnimation> mSpikeAnim;   // child "BScale/blink"
    engine::Ref<engine::UiSprite> mBlinkSprite;          // child "BScale/blink"
    bool playOnAwake = false;
    bool ScaleOnAwake = false;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void StartBlink(const char* prefix);
    void HideEyes();
    engine::Routine CoStartAnimation(const char* animation);
};
