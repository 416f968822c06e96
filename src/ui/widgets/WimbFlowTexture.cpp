/*
 * Drives a shader's light band from the widget's own rendering: each render callback moves the
 * band one step, and a timed routine separates the passes. mPlaying and mUvAddValue carry the
 * state between the two.
 */
#include "ui/widgets/WimbFlowTexture.h"

#include "engine/Assets.h"
#include "engine/FieldTable.h"
#include "foundation/GCOptimize.h"
#include "ui/widgets/WimbLazyTexture.h"
#include "ui/widgets/WimbShaderMgr.h"

void WimbFlowTexture::Register() { engine::FieldTable::RegisterComponent<WimbFlowTexture>(kTypeName); }

void WimbFlowTexture::RegisterFields(engine::FieldTable& table) {
    table.Add("mUvStart", &WimbFlowTexture::mUvStart);
    table.Add("mUvSpeed", &WimbFlowTexture::mUvSpeed);
    table.Add("mUvXMax", &WimbFlowTexture::mUvXMax);
    table.Add("mTimeInteval", &WimbFlowTexture::mTimeInteval);
}

engine::Material* WimbFlowTexture::CreateMaterial() {
    engine::Shader* shader = WimbShaderMgr::Load(kShaderName, false);
    if (!shader) return nullptr;
    auto* material = engine::Assets::Create<engine::Material>(shader);
    material->SetTexture("_FlowLightTex", gFLOWLIGHT.Get());
    return material;
}

void WimbFlowTexture::Awake() {
    mMaterial = engine::StrongRef<engine::Material>(CreateMaterial());
    if (auto* lazy = GCOptimize::X_GetComponent<WimbLazyTexture>(&sceneObject())) {
        engine::Ref<WimbFlowTexture> self(this);
        // The callback stays in the lazy texture's list, so it holds this component weakly and
        // does nothing once it is gone.
        lazy->onRender.push_back([self](engine::Material* material) {
            if (WimbFlowTexture* flow = self.Get()) flow->UpdateMaterial(material);
        });
        if (engine::Material* material = mMaterial.Get()) lazy->SetMaterial(material);
    }
    mUvAddValue = 0;
    mPlaying = true;
}

void WimbFlowTexture::OnDestroy() { mMaterial = {}; }

void WimbFlowTexture::UpdateMaterial(engine::Material* material) {
    if (!material) return;
    if (!mPlaying) {
        material->SetFloat("_IsOpenFlowLight", 0);
        return;
    }
    // The step is per render, not per second, so the band's pace follows the frame rate. With a
    // speed of 0 it stands still and the pass does not end.
    mUvAddValue += mUvSpeed;
    material->SetFloat("_FlowLightOffset", mUvStart + mUvAddValue);
    material->SetFloat("_IsOpenFlowLight", 1);
    if (mUvAddValue >= mUvXMax) {
        // Cleared before the wait begins, so the renders in between take the early way out above
        // and start no second routine.
        mPlaying = false;
        // Overrides the 1 set just above: with the defaults the last offset, about 0.504, is
        // written with the band already off.
        material->SetFloat("_IsOpenFlowLight", 0);
        StartRoutine(PlayLater(mTimeInteval), "PlayOnceAgain");
    }
}

engine::Routine WimbFlowTexture::PlayLater(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    PlayOnceAgain();
}

void WimbFlowTexture::PlayOnceAgain() {
    mUvAddValue = 0;
    mPlaying = true;
}

void WimbFlowTexture::RetryTexture() {
    auto* lazy = GCOptimize::X_GetComponent<WimbLazyTexture>(&sceneObject());
    if (!lazy) return;
    // Gives a material that could not be made at creation another chance.
    if (!mMaterial) mMaterial = engine::StrongRef<engine::Material>(CreateMaterial());
    if (engine::Material* material = mMaterial.Get()) material->SetMainTexture(lazy->mainTexture());
}
