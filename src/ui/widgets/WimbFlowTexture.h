// A band of light that flows over a lazy texture, pass after pass.
//
// When created it makes its material (CreateMaterial) and, when its object has a lazy
// texture, adds UpdateMaterial to that widget's render callbacks and, when the material
// could be made, gives the widget the material; then it plays from the start.
//
// CreateMaterial: the shader "Unlit/EffectFlowLight" through WimbShaderMgr::Load (not a
// full path); none without it; else a new material of that shader whose "_FlowLightTex" is
// gFLOWLIGHT. Nothing fills gFLOWLIGHT here: the band texture stays empty.
//
// UpdateMaterial(material), on each render of the widget's draw call: while waiting it sets
// "_IsOpenFlowLight" to 0; while playing mUvAdd grows by mUvSpeed, "_FlowLightOffset"
// becomes mUvStart + mUvAdd and "_IsOpenFlowLight" 1; once mUvAdd reaches mUvXMax the pass
// ends ("_IsOpenFlowLight" 0) and PlayOnceAgain follows mTimeInteval seconds later,
// through a routine of this component named "PlayOnceAgain" (it ends with the component).
// With the defaults a pass takes 63 renders and the next starts 3 s after it ended. A
// render without a material does nothing.
//
// PlayOnceAgain: mUvAdd 0, playing. RetryTexture: with a lazy texture on the object, the
// material is made when missing, and its "_MainTex" becomes the widget's main texture.
// Destruction drops the material.
//
// Template type "WimbFlowTexture", fields "mUvStart", "mUvSpeed", "mUvXMax",
// "mTimeInteval" (numbers). Main thread only.
#pragma once

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Texture.h"

namespace engine {
class FieldTable;
}

class WimbLazyTexture;

class WimbFlowTexture : public engine::Component {
public:
    static constexpr const char* kTypeName = "WimbFlowTexture";
    static constexpr const char* kShaderName = "Unlit/EffectFlowLight";

    // The light band's texture; empty.
    static inline engine::Ref<engine::Texture> gFLOWLIGHT;

    float mUvStart = 0;
    float mUvSpeed = 0.008f;
    float mUvXMax = 0.5f;
    float mTimeInteval = 3;

    engine::Material* mCurMaterial() const { return mMaterial.Get(); }
    float mUvAdd() const { return mUvAddValue; }
    bool mIsPlaying() const { return mPlaying; }

    static engine::Material* CreateMaterial();
    void UpdateMaterial(engine::Material* material);
    void PlayOnceAgain();
    void RetryTexture();

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine PlayLater(float seconds);

    engine::StrongRef<engine::Material> mMaterial;
    float mUvAddValue = 0;
    bool mPlaying = false;
};
