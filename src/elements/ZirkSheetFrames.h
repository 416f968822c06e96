// The sprite-sheet stepping the two effect animators share (Zirk_LineBBParticle,
// Zirk_ParticleKFAnimation). A sheet material carries the float properties "_SizeX" and
// "_SizeY" (columns and rows) and the integer "_Index" (the frame shown); stepping also
// needs the texture "_MainTex". Frames are timed on the real time since start-up, whatever
// the time scale: the next frame is due one interval after each step.
//
// The animator type A has the fields mInterval, mFrameMaxIndex, mCurIndex, mDirection and
// mNextTime. A sheet of one frame (or none) stays on frame 0 whatever the mode.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Time.h"

class ZirkSheetFrames {
public:
    ZirkSheetFrames() = delete;

    // The stepping modes; the line animator uses the first three.
    enum class LoopType : std::uint8_t { Once = 0, PingPong = 1, Loop = 2, SpecifyFrame = 3, RandFrame = 4 };

    // True when the material has "_SizeX", "_SizeY" and "_Index".
    static bool Qualifies(const engine::Material& material);

    // The renderer's own material instance when it qualifies; none otherwise (no
    // renderer, no material, or one that does not qualify, which logs
    // "<tag>检测到非法Shader!SceneObject路径: <path>|材质: <material name>" with the
    // owner's object path).
    static engine::Material* SheetMaterial(engine::Renderer* renderer, const engine::Component& owner,
                                           std::string_view tag);

    // The set-up of a sheet on `renderer`: when its material instance qualifies, the last
    // frame index, frame 0 and the next frame due one interval from now, and that material;
    // otherwise the reference is cleared (the animator is off) and none. The caller picks
    // its first frame and then calls Show.
    template <class A, class R>
    static engine::Material* Setup(A& a, engine::Ref<R>& renderer, std::string_view tag) {
        engine::Material* material = SheetMaterial(renderer.Get(), a, tag);
        if (!material) {
            renderer = engine::Ref<R>();
            return nullptr;
        }
        a.mFrameMaxIndex = static_cast<std::int32_t>(material->GetFloat("_SizeX")) *
                               static_cast<std::int32_t>(material->GetFloat("_SizeY")) -
                           1;
        a.mCurIndex = 0;
        a.mNextTime = engine::Time::realtimeSinceStartup() + a.mInterval;
        return material;
    }

    template <class A>
    static void Show(const A& a, engine::Material& material) {
        material.SetInt("_Index", a.mCurIndex);
    }

    // One step when the frame is due and the material has "_MainTex": the frame by mode,
    // "_Index" written, the next frame due one interval from now.
    template <class A>
    static void Step(A& a, engine::Material* material, LoopType mode) {
        if (!material || !material->HasProperty("_MainTex")) return;
        const float now = engine::Time::realtimeSinceStartup();
        if (now < a.mNextTime) return;
        a.mCurIndex = Next(mode, a.mFrameMaxIndex, a.mCurIndex, a.mDirection);
        Show(a, *material);
        a.mNextTime = now + a.mInterval;
    }

    // The frame after `current` in `mode`; PingPong also turns `direction`.
    static std::int32_t Next(LoopType mode, std::int32_t frameMaxIndex, std::int32_t current,
                             std::int32_t& direction);
};
