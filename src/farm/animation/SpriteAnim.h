// The sprite-frame animator: plays one named clip at a time on its object, at a speed,
// from the clip's first frame.
//
// Every animator object carries the engine's Animator. All animators share one controller,
// the built-in resource "SpriteAnimController", whose single state "a" plays a placeholder
// clip; each animator gives its Animator an override controller of its own over that shared
// one, and playing a clip swaps the placeholder's replacement, restarts state "a" at time 0
// and sets the speed. Whether a clip loops is the clip's own property.
//
// Clips are not loaded here: PlayAnimation hands a name to the clip pool
// (AssetPool_SpriteAnim, which holds the requests still waiting for their clips in
// mAniRequestsList), and the pool calls Play once the clip is loaded.
//
// Template fields: "m_DefaultAnim" ({"asset": "SpritesList/<clip>"}, may be empty), played
// at speed 1 when the object is created.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/AssetPool_SpriteAnim.h"
#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"

namespace Kestrel {

class SpriteAnimNodesList;

class SpriteAnim : public AssetPool_SpriteAnim::Animator {
public:
    static constexpr const char* kTypeName = "Kestrel.SpriteAnim";
    static constexpr const char* STATE_NAME = "a";
    static constexpr const char* CONTROLLER_PATH = "SpriteAnimController";

    // The shared controller: loaded from the built-in resources when the first animator is
    // created, and kept for the process. The holder itself is never destroyed, so the
    // handle is not let go after the engine's object table at exit.
    static inline engine::StrongRef<engine::RuntimeAnimatorController>& mSharedAnimatorController =
        *new engine::StrongRef<engine::RuntimeAnimatorController>();

    engine::StrongRef<engine::AnimationClip> m_DefaultAnim;
    engine::Ref<engine::Animator> mAnimator;
    engine::StrongRef<engine::AnimatorOverrideController> mController;
    engine::Ref<SpriteAnimNodesList> mNodesList;
    std::vector<engine::AnimatorOverrideController::ClipPair> mClipPairList;
    engine::Ref<engine::AnimationClip> mCurrAnim;
    float mSpeed = 1.0f;

    // Plays the clip from its start at max(0, speed); none does nothing.
    void Play(engine::AnimationClip* clip, float speed) override;
    // The clip pool's answer: true when the clip plays now or is queued, false when no
    // clip of that name exists (the current clip keeps playing).
    bool PlayAnimation(std::string_view clipname, float speed);
    // Play(m_DefaultAnim, 1) when there is a default clip.
    void ReplayDefault();
    // Disables the Animator until the next Play.
    void Stop();
    // The Animator's speed to 0, and back to mSpeed.
    void Pause();
    void Resume();
    void SetSpeed(float speed);
    float GetSpeed() const { return mSpeed; }
    // False with no clip; else whether the Animator's speed is 0.
    bool IsPaused() const;
    // With no clip given, whether the state's normalized time is below 1; with one, false
    // unless it is the current clip.
    bool IsPlaying(const engine::AnimationClip* clip = nullptr) const;
    // False with no clip or another clip's name; else the same test.
    bool IsPlaying(std::string_view animName) const;
    engine::AnimationClip* GetCurrentAnimation() const { return mCurrAnim.Get(); }
    // The current clip's name, or the empty text.
    std::string ClipName() const;
    // Seconds into the clip (normalized time x length); 0 with no clip.
    float GetTime() const;
    // SetNormalizedTime(time / length) for a clip longer than 0.
    void SetTime(float time);
    // The state's normalized time (past 1 on a looping clip); 0 with no clip.
    float GetNormalisedTime() const;
    // Restarts state "a" at the ratio: wrapped into [0, 1) for a looping clip, clamped to
    // [0, 1] otherwise. Nothing with no clip.
    void SetNormalizedTime(float ratio);
    // The newest waiting request of that clip; none when there is none.
    AssetPool_SpriteAnim::Request* FindRequest_Clipname(std::string_view clipname) const;
    // The character id the clip pool keys its clips by; set before the first PlayAnimation.
    void Init(std::int32_t CustomerId) { mCharID = CustomerId; }

    // The property forms: Playing is IsPlaying(); setting Paused pauses or resumes.
    bool Playing() const { return IsPlaying(); }
    bool Paused() const { return IsPaused(); }
    void SetPaused(bool paused) { paused ? Pause() : Resume(); }

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kestrel
