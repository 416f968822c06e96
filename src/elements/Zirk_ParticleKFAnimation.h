// Steps the material of the first renderer on its object through a sprite sheet
// (ZirkSheetFrames): once, ping-pong or looping, or holds one frame (SpecifyFrame: the
// frame set in the template; RandFrame: one picked when the object is created, never the
// last). The renderer's own material instance is stepped. A material that is not a sheet
// material switches the component off for the life of the object, with the error logged
// once when the object is created.
//
// Template fields: "mLoopType" (0 once, 1 ping-pong, 2 loop, 3 specify, 4 random),
// "mInterval", "mSpecifyFrame".
//
// Main thread only.
#pragma once

#include <cstdint>

#include "elements/ZirkSheetFrames.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

class Zirk_ParticleKFAnimation : public engine::Component {
public:
    static constexpr const char* kTypeName = "Zirk_ParticleKFAnimation";
    static constexpr const char* kLogTag = "[ParticleKFAnimation]";

    using LoopType = ZirkSheetFrames::LoopType;

    engine::Transform* mTrans = nullptr;
    // None when the material does not qualify.
    engine::Ref<engine::Renderer> mRenderer;
    LoopType mLoopType = LoopType::Once;
    float mInterval = 0.5f;
    std::int32_t mSpecifyFrame = 0;
    std::int32_t mFrameMaxIndex = 0;
    std::int32_t mCurIndex = 0;
    std::int32_t mDirection = 1;
    float mNextTime = 0;

    // Checks the material and starts the sheet (frame 0, the picked or the specified one).
    void SetupSeqFrame();
    void UpdateFrameIndex();

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

protected:
    void Awake() override;
    void OnEnable() override { UpdateFrameIndex(); }
    void Update() override { UpdateFrameIndex(); }
};
