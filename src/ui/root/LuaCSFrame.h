// The script UI frame: a scene object made from a template, bound to a script add-on like
// any LuaToVariables component, with a depth (front or back), a fade stamp and a strata
// slot that layers its panels.
//
// Creation (inside the instantiation that makes the frame), in this order: the binding's
// Init, a strata slot from the pool, the slot bound to the frame's own object (inactive
// panels included), the add-on's OnLoad(self).
//
// Depth: frames are told apart by their local z alone. BeDepthTweening(v) puts the frame
// at (0, 0, H * v * 0.5), H being the UI root's active height (640 without a UI root).
// BringToFront(v) moves it by v and marks it in front (fade time 2147483647);
// BringToBack moves it by the UI camera's far clip plane + 1 (the far clip plane of a
// default UI camera, 10, without a camera: 11) and stamps the fade time with the current
// time in whole seconds (kv_gameware::GetCurTime).
//
// Template type "LuaCSFrame", with the fields of LuaToVariables.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "scriptapi/LuaToVariables.h"
#include "ui/root/FrameStrataInt.h"

class LuaCSFrame : public LuaToVariables {
public:
    static constexpr const char* kTypeName = "LuaCSFrame";
    // The fade time of a frame in front.
    static constexpr std::int32_t kInFront = std::numeric_limits<std::int32_t>::max();
    // The active height used without a UI root.
    static constexpr float kDefaultHeight = 640.0f;
    // The far clip plane used without a UI camera: a default UI camera's.
    static constexpr float kDefaultFarClip = 10.0f;

    ~LuaCSFrame() override;

    // Makes the component known to templates under kTypeName.
    static void Register();

    bool IsFrame() const override { return true; }

    // 1 while in the background, 0 after it was brought to the front.
    std::int32_t mDepthInBackground = 0;
    // When the frame last went to the background (whole seconds); kInFront while in front.
    std::int32_t FadeOutTime = kInFront;
    // The strata slot; null after DOFadeInDestroy.
    std::unique_ptr<FrameStrataInt> mStrata;
    // The last registry lookup by name created this frame.
    bool BeCreate = false;

    bool BACKGROUND() const { return mDepthInBackground == 1; }
    std::int32_t GetFadeTime() const { return FadeOutTime; }

    // Through the slot; nothing without one. The reads give strata 1 and level 0 without one.
    void SetFrameStrata(std::int32_t value);
    std::int32_t GetFrameStrata() const;
    void SetFrameLevel(std::int32_t value);
    std::int32_t GetFrameLevel() const;

    void BringToFront(float value = 0.0f);
    void BringToBack();
    void BeDepthTweening(float value);
    // Returns the strata slot to the pool; nothing without one.
    void DOFadeInDestroy();

    // The depth value of BringToBack: the UI camera's far clip plane + 1.
    static float BackDepth();

protected:
    void Awake() override;
};
