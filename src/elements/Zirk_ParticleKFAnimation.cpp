/*
 * Connects a component to the shared sheet stepper. Awake caches the transform and renderer, then
 * prepares the sheet and picks the starting frame; each later enable or update only forwards the
 * component, its current material and its loop mode to ZirkSheetFrames.
 */
#include "elements/Zirk_ParticleKFAnimation.h"

#include "engine/FieldTable.h"
#include "engine/Random.h"

void Zirk_ParticleKFAnimation::Awake() {
    mTrans = &transform();
    mRenderer = GetComponent<engine::Renderer>();
    SetupSeqFrame();
}

void Zirk_ParticleKFAnimation::SetupSeqFrame() {
    engine::Material* material = ZirkSheetFrames::Setup(*this, mRenderer, kLogTag);
    if (!material) return;
    // A sheet of one frame stays on frame 0 whatever the mode.
    if (mFrameMaxIndex > 0) {
        // The upper bound is excluded: with mFrameMaxIndex 7 the pick is 0 to 6.
        if (mLoopType == LoopType::RandFrame)
            mCurIndex = engine::Random::Range(0, mFrameMaxIndex);
        else if (mLoopType == LoopType::SpecifyFrame)
            mCurIndex = mSpecifyFrame;
    }
    // Comes after the choice of mCurIndex, so the first frame shown is the chosen one.
    ZirkSheetFrames::Show(*this, *material);
}

void Zirk_ParticleKFAnimation::UpdateFrameIndex() {
    engine::Renderer* renderer = mRenderer.Get();
    ZirkSheetFrames::Step(*this, renderer ? renderer->material() : nullptr, mLoopType);
}

void Zirk_ParticleKFAnimation::RegisterFields(engine::FieldTable& table) {
    table.Add("mLoopType", &Zirk_ParticleKFAnimation::mLoopType);
    table.Add("mInterval", &Zirk_ParticleKFAnimation::mInterval);
    table.Add("mSpecifyFrame", &Zirk_ParticleKFAnimation::mSpecifyFrame);
}

void Zirk_ParticleKFAnimation::Register() {
    engine::FieldTable::RegisterComponent<Zirk_ParticleKFAnimation>(kTypeName);
}
