// The animation-clip pool: the asset pool of sprite-frame animation clips (entries live
// 120000 ms) and the clip-play queue of the sprite-frame animators.
//
// An animator plays a clip by name (Play): the clip "SpritesList/<name>" is loaded
// asynchronously once and shared by every animator; a play asked for while the clip
// loads, or while the animator still has earlier plays waiting, waits in the animator's
// own list, in order, and Tick (run by the pool manager after its completion walk, every
// frame) serves the heads whose clips are no longer loading.
//
// Clips are cached per character and name under a 64-bit key: the character id (as an
// unsigned 32-bit value) in the high half and the name's number (mAniNamesDic, numbered
// from 1 in the order names are first seen) in the low half. Every key of one name leads
// to the same pool entry. A missing clip is remembered under its key as none: it logs
// "没有找到动画, {0}目录=>{1}" once per key, and Play gives false for it from then on.
//
// The animators are components deriving from AssetPool_SpriteAnim::Animator; the pool keeps
// them by weak handle, so one destroyed while its plays wait is dropped at the next Tick.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/AssetPoolX.h"
#include "engine/AnimationClip.h"
#include "engine/Component.h"
#include "foundation/StringMap.h"

class AssetPool_SpriteAnim : public AssetPoolX<engine::AnimationClip> {
public:
    static constexpr std::size_t kSpritesCapacity = 20;
    static constexpr std::size_t kFreeCapacity = 20;
    static constexpr std::size_t kCachesCapacity = 100;
    static constexpr std::size_t kNamesCapacity = 200;
    static constexpr std::size_t kRequestsCapacity = 5;
    static constexpr std::string_view kUriPrefix = "SpritesList/";

    // A clip play that waits for its clip.
    class Request {
    public:
        std::string Source;
        float Speed = 0;
        Cache* mCache = nullptr;
    };

    // The base of the sprite-frame animators.
    class Animator : public engine::Component {
    public:
        // The character id, part of the clip key.
        std::int32_t mCharID = 0;
        // The waiting plays, oldest first; made with room for 5 on first use.
        std::vector<std::unique_ptr<Request>> mAniRequestsList;

        bool HaveAnimationRequest() const { return !mAniRequestsList.empty(); }
        // Plays the clip at the speed.
        virtual void Play(engine::AnimationClip* clip, float speed) = 0;
    };

    AssetPool_SpriteAnim();

    std::vector<engine::Ref<Animator>> mSpritesList;
    std::vector<std::unique_ptr<Request>> mFreeRequests;
    // Clip key -> entry; none remembers a missing clip.
    std::unordered_map<std::uint64_t, Cache*> mCachesDic;
    StringMap<std::uint32_t> mAniNamesDic;
    std::uint32_t mSeed = 0;

    // Plays the clip now or as soon as it is loaded; false when it cannot be had.
    bool Play(Animator* animator, std::string_view clipname, float speed);
    // The entry of the animator's character and clip `name` (loaded from `source`),
    // its asynchronous load started; none for a missing clip.
    Cache* Get(Animator* animator, std::string_view name, std::string_view source);
    // The same, loaded synchronously: the clip, or none.
    engine::AnimationClip* Load(Animator* animator, std::string_view source);
    using AssetPool::Load;
    // "SpritesList/<clipname>"; empty (with the error logged) when the index has no such
    // asset.
    std::string GetUri(std::string_view clipname);
    // Drops the animator's waiting plays.
    void ClearRequestsList(Animator* animator);
    // Serves the waiting plays.
    void Tick();
    void Mgr_Reset() override;

    // The clip key of a name number and a character id.
    static std::uint64_t Key(std::uint32_t nameNumber, std::int32_t charId) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(charId)) << 32) | nameNumber;
    }
    // The number of a clip name, handed out on first sight.
    std::uint32_t NameNumber(std::string_view name);

private:
    std::unique_ptr<Request> TakeRequest();
    void GiveBack(std::unique_ptr<Request> request);
};
