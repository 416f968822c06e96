// The look of a colour mine (template "addons/pembies/ColorMine"): the mine sprite of child
// "BBL" and its glow, child "GLOW", which is made transparent when the object is created.
//
// The glow cycle, its tweens under the handler's instance id (decimal text, no suffix):
// every frame while not shining, the time counts up to just past 1 s, then StartShine
// fades the glow in over 1 s, and from 4 s out over 1 s (both linear); when that sequence
// completes the count starts again (StartAnimation). StopShine fades the glow out over 1 s
// and then sets the count back (StopShineCallback). StopAnimation stops the cycle for good.
// One cycle: about 1 s dark, 1 s fading in, 3 s lit, 1 s fading out.
//
// Enabling makes the glow transparent and runs StopShine. A pooled mine that was put away
// while it shone also has its shining flag and its count cleared, so it glows again once
// reused, like a new one: its first glow comes 1 to 2 s after it is enabled. One put away
// while counting keeps its count.
#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"

class ColorMineHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "ColorMineHandler";
    static constexpr const char* kTemplate = "addons/pembies/ColorMine";
    static constexpr float kDarkTime = 1.0f;
    static constexpr float kFadeTime = 1.0f;
    static constexpr float kFadeOutAt = 4.0f;

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static ColorMineHandler* Create(engine::SceneObject* parent2);

    // The mine shows `file`: aspect free, native size.
    void SetSprite(std::string_view file);

    void StartShine();
    void StopShine();
    // The count starts again: mTime 0, not shining.
    void StartAnimation();
    // The cycle stops: marked shining for good, then StopShine.
    void StopAnimation();
    // mTime 0.
    void StopShineCallback();

    // The id of the glow's tweens: the instance id as decimal text.
    std::string TweenIdText() const;

    static void Register();

    engine::Ref<engine::UiSprite> mColorMine;  // child "BBL"
    engine::Ref<engine::UiSprite> mGlow;       // child "GLOW"
    float mTime = 0;             // seconds counted towards the next shine
    bool mIsAnimation = false;   // a shine runs (or the cycle was stopped)
    engine::Transform* mTransformCache = nullptr;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
