/*
 * Plays sprite clips by swapping the replaceable clip of a per-object override controller and
 * restarting its state. Awake must run first, since it builds that controller and reads the clip
 * pair that Play later rewrites. A request by name goes through the clip pool and comes back to
 * Play with the loaded clip. Time queries combine mCurrAnim with the Animator's normalized time,
 * while mSpeed remembers the wanted speed across a pause.
 */
#include "farm/animation/SpriteAnim.h"

#include <algorithm>
#include <cmath>

#include "assets/AssetPoolManager.h"
#include "engine/Assets.h"
#include "engine/FieldTable.h"
#include "engine/Resources.h"
#include "farm/animation/SpriteAnimNodesList.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"

namespace Kestrel {

void SpriteAnim::Awake() {
    mNodesList = GCOptimize::X_GetComponent<SpriteAnimNodesList>(this);
    mClipPairList.clear();
    mClipPairList.reserve(1);
    mController = engine::StrongRef<engine::AnimatorOverrideController>(
        engine::Assets::Create<engine::AnimatorOverrideController>());
    if (!mSharedAnimatorController) {
        // A failed load leaves the shared handle empty, so the next animator created tries again.
        mSharedAnimatorController = engine::StrongRef<engine::RuntimeAnimatorController>(
            engine::Resources::Load<engine::RuntimeAnimatorController>(CONTROLLER_PATH));
        if (!mSharedAnimatorController)
            FWDebugUtil::LogError("Kestrel.SpriteAnim: no animator controller {0}", CONTROLLER_PATH);
    }
    mController->SetRuntimeAnimatorController(mSharedAnimatorController.Get());
    mAnimator = GCOptimize::X_GetComponent<engine::Animator>(this);
    if (engine::Animator* animator = mAnimator.Get())
        animator->SetRuntimeAnimatorController(mController.Get());
    else
        FWDebugUtil::LogError("Kestrel.SpriteAnim at {0}: no Animator on the object", name());
    // Read after the base controller is set, because the pairs come from that controller's clips;
    // with an empty list Play skips the swap.
    mClipPairList = mController->GetOverrides();
    Play(m_DefaultAnim.Get(), 1);
}

void SpriteAnim::OnDestroy() {
    if (engine::AnimatorOverrideController* own = mController.Get()) {
        // The strong handle is let go before the destroy, so it does not refer to a dead object;
        // the shared controller stays.
        mController.Reset();
        engine::Assets::Destroy(own);
    }
}

void SpriteAnim::Play(engine::AnimationClip* clip, float speed) {
    if (!clip) return;
    engine::Animator* animator = mAnimator.Get();
    if (animator && !animator->enabled()) animator->SetEnabled(true);
    // Clears what the last clip wrote, since the new clip may not set every node.
    if (SpriteAnimNodesList* nodes = mNodesList.Get()) nodes->Reset();
    if (!mClipPairList.empty() && mController) {
        // The first half of the pair is the placeholder being replaced and must stay; only the
        // replacement changes.
        mClipPairList[0] = {mClipPairList[0].first, clip};
        mController->ApplyOverrides(mClipPairList);
    }
    if (animator) {
        animator->Evaluate(0);
        animator->Play(STATE_NAME, 0, 0);
    }
    // A negative speed becomes 0, so -1 leaves the clip standing at its start.
    mSpeed = std::max(0.0f, speed);
    if (animator) animator->speed = mSpeed;
    mCurrAnim = clip;
    if (animator) animator->Evaluate(0);
}

bool SpriteAnim::PlayAnimation(std::string_view clipname, float speed) {
    AssetPool_SpriteAnim* pool = AssetPoolManager::mSpritesAnimPool;
    if (!pool) {
        FWDebugUtil::LogError("Kestrel.SpriteAnim: no clip pool for {0}", std::string(clipname));
        return false;
    }
    return pool->Play(this, clipname, speed);
}

void SpriteAnim::ReplayDefault() {
    if (m_DefaultAnim) Play(m_DefaultAnim.Get(), 1);
}

void SpriteAnim::Stop() {
    // mCurrAnim and mSpeed stay, so ClipName still answers. Resume does not enable the Animator
    // again; Play does.
    if (engine::Animator* animator = mAnimator.Get()) animator->SetEnabled(false);
}

void SpriteAnim::Pause() {
    if (engine::Animator* animator = mAnimator.Get()) animator->speed = 0;
}

void SpriteAnim::Resume() {
    if (engine::Animator* animator = mAnimator.Get()) animator->speed = mSpeed;
}

void SpriteAnim::SetSpeed(float speed) {
    mSpeed = std::max(0.0f, speed);
    // Written through at once, so a speed above 0 also ends a pause.
    if (engine::Animator* animator = mAnimator.Get()) animator->speed = mSpeed;
}

bool SpriteAnim::IsPaused() const {
    if (!mCurrAnim) return false;
    const engine::Animator* animator = mAnimator.Get();
    return !animator || animator->speed == 0;
}

bool SpriteAnim::IsPlaying(const engine::AnimationClip* clip) const {
    if (clip && clip != mCurrAnim.Get()) return false;
    const engine::Animator* animator = mAnimator.Get();
    // Also false once a looping clip has finished its first pass, for example at normalized time
    // 1.25.
    return animator && animator->GetCurrentAnimatorStateInfo().normalizedTime < 1;
}

bool SpriteAnim::IsPlaying(std::string_view animName) const {
    const engine::AnimationClip* clip = mCurrAnim.Get();
    if (!clip || clip->name() != animName) return false;
    return IsPlaying(clip);
}

std::string SpriteAnim::ClipName() const {
    const engine::AnimationClip* clip = mCurrAnim.Get();
    return clip ? clip->name() : std::string();
}

float SpriteAnim::GetTime() const {
    const engine::AnimationClip* clip = mCurrAnim.Get();
    // On a looping clip this runs past the length: 2.5 passes of 0.8 seconds give 2 seconds.
    return clip ? GetNormalisedTime() * clip->length() : 0.0f;
}

void SpriteAnim::SetTime(float time) {
    const engine::AnimationClip* clip = mCurrAnim.Get();
    if (clip && clip->length() > 0) SetNormalizedTime(time / clip->length());
}

float SpriteAnim::GetNormalisedTime() const {
    const engine::Animator* animator = mAnimator.Get();
    return mCurrAnim && animator ? animator->GetCurrentAnimatorStateInfo().normalizedTime : 0.0f;
}

void SpriteAnim::SetNormalizedTime(float ratio) {
    const engine::AnimationClip* clip = mCurrAnim.Get();
    engine::Animator* animator = mAnimator.Get();
    if (!clip || !animator) return;
    if (!std::isfinite(ratio)) ratio = 0;
    // A ratio of 2.25 becomes 0.25 on a looping clip and 1 otherwise; -0.25 becomes 0.75 or 0.
    // Infinity would turn into NaN in the wrapping, hence the test before it.
    ratio = clip->isLooping() ? ratio - std::floor(ratio) : std::clamp(ratio, 0.0f, 1.0f);
    animator->Play(STATE_NAME, 0, ratio);
}

AssetPool_SpriteAnim::Request* SpriteAnim::FindRequest_Clipname(std::string_view clipname) const {
    // Walks from the back, where the newest request is, and skips empty entries; the returned
    // pointer is borrowed from the list.
    for (auto it = mAniRequestsList.rbegin(); it != mAniRequestsList.rend(); ++it)
        if (*it && (*it)->Source == clipname) return it->get();
    return nullptr;
}

void SpriteAnim::RegisterFields(engine::FieldTable& table) { table.Add("m_DefaultAnim", &SpriteAnim::m_DefaultAnim); }

void SpriteAnim::Register() { engine::FieldTable::RegisterComponent<SpriteAnim>(kTypeName); }

}  // namespace Kestrel
