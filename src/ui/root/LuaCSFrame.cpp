/*
 * Moves a script frame between front and back along local z and forwards strata and level to a
 * pooled slot. The slot is held from Awake until DOFadeInDestroy gives it back. The time stamped
 * by BringToBack is what the sweep in M5UI2DParent sorts and ages frames by.
 */
#include "ui/root/LuaCSFrame.h"

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/UiCamera.h"
#include "engine/UiRoot.h"
#include "foundation/kv_gameware.h"
#include "ui/root/M5UI2DParent.h"

LuaCSFrame::~LuaCSFrame() = default;

void LuaCSFrame::Register() { engine::FieldTable::RegisterComponent<LuaCSFrame>(kTypeName); }

void LuaCSFrame::SetFrameStrata(std::int32_t value) {
    if (mStrata) mStrata->SetFrameStrata(value);
}

std::int32_t LuaCSFrame::GetFrameStrata() const { return mStrata ? mStrata->frameStrata() : 1; }

void LuaCSFrame::SetFrameLevel(std::int32_t value) {
    if (mStrata) mStrata->SetFrameLevel(value);
}

std::int32_t LuaCSFrame::GetFrameLevel() const { return mStrata ? mStrata->frameLevel() : 0; }

void LuaCSFrame::BringToFront(float value) {
    BeDepthTweening(value);
    mDepthInBackground = 0;
    FadeOutTime = kInFront;
}

float LuaCSFrame::BackDepth() {
    const engine::UiCamera* camera = M5UI2DParent::WimbCamera.Get();
    return (camera ? camera->farClipPlane : kDefaultFarClip) + 1.0f;
}

void LuaCSFrame::BringToBack() {
    BeDepthTweening(BackDepth());
    mDepthInBackground = 1;
    FadeOutTime = kv_gameware::GetCurTime();
}

// With neither UI root nor camera, BringToBack passes 11 and z becomes 640 * 11 * 0.5 = 3520; a
// value of 0 gives z 0.
void LuaCSFrame::BeDepthTweening(float value) {
    const engine::UiRoot* root = M5UI2DParent::GetWimbRoot();
    const float height = root ? static_cast<float>(root->activeHeight()) : kDefaultHeight;
    transform().SetLocalPosition({0.0f, 0.0f, height * value * 0.5f});
}

void LuaCSFrame::DOFadeInDestroy() {
    if (mStrata) FrameStrataInt::PutStrata(std::move(mStrata));
}

void LuaCSFrame::Awake() {
    // The add-on's first load (inside Init) may destroy the frame.
    const engine::Ref<LuaCSFrame> alive(this);
    Init();
    if (!alive) return;
    // The slot is bound before OnLoad runs, since the setters ignore any strata or level given
    // while mStrata is null.
    mStrata = FrameStrataInt::GetStrata();
    mStrata->Init(sceneObject());
    CallOnLoadFunction();
}
