/*
 * Plays animation clips by name on animators, at once when the clip is ready and through a queue
 * otherwise. Play gets an entry from Get, then either plays its clip or appends a request to the
 * animator's list and notes the animator in mSpritesList. Tick visits the noted animators and
 * plays the heads that have stopped loading. Used request records return to mFreeRequests for the
 * next Play.
 */
#include "assets/AssetPool_SpriteAnim.h"

#include <algorithm>

#include "assets/AssetBundleManager.h"
#include "foundation/log/FWDebugUtil.h"

namespace {
using Manager = Plumo::AssetBundleManager;
}  // namespace

AssetPool_SpriteAnim::AssetPool_SpriteAnim() {
    mSpritesList.reserve(kSpritesCapacity);
    mFreeRequests.reserve(kFreeCapacity);
    mCachesDic.reserve(kCachesCapacity);
    mAniNamesDic.reserve(kNamesCapacity);
}

std::uint32_t AssetPool_SpriteAnim::NameNumber(std::string_view name) {
    if (const auto it = mAniNamesDic.find(name); it != mAniNamesDic.end()) return it->second;
    // Mgr_Reset leaves the names and the seed alone, so a name keeps its number across resets.
    const std::uint32_t number = ++mSeed;
    mAniNamesDic.emplace(std::string(name), number);
    return number;
}

std::string AssetPool_SpriteAnim::GetUri(std::string_view clipname) {
    std::string path = std::string(kUriPrefix) + std::string(clipname);
    if (Manager::Exists(path)) return path;
    FWDebugUtil::LogError("没有找到动画, {0}目录=>{1}", std::string(clipname), path);
    return {};
}

AssetPool::Cache* AssetPool_SpriteAnim::Get(Animator* animator, std::string_view name, std::string_view source) {
    if (!animator) return nullptr;
    // Character 2 with name number 5 gives the key 0x0000000200000005.
    const std::uint64_t key = Key(NameNumber(name), animator->mCharID);
    if (const auto it = mCachesDic.find(key); it != mCachesDic.end()) {
        // The map keeps the entry whatever state its asset is in, so each hit asks for the load
        // again. A remembered null skips this and the index look-up.
        if (it->second) it->second->LoadAsync();
        return it->second;
    }
    const std::string uri = GetUri(source);
    Cache* cache = uri.empty() ? nullptr : LoadAsync(uri);
    mCachesDic.emplace(key, cache);
    return cache;
}

std::unique_ptr<AssetPool_SpriteAnim::Request> AssetPool_SpriteAnim::TakeRequest() {
    if (mFreeRequests.empty()) return std::make_unique<Request>();
    std::unique_ptr<Request> request = std::move(mFreeRequests.back());
    mFreeRequests.pop_back();
    return request;
}

void AssetPool_SpriteAnim::GiveBack(std::unique_ptr<Request> request) {
    if (!request) return;
    // A spare record must not hold on to an entry; Play overwrites the other two fields on reuse.
    request->mCache = nullptr;
    mFreeRequests.push_back(std::move(request));
}

bool AssetPool_SpriteAnim::Play(Animator* animator, std::string_view clipname, float speed) {
    Cache* cache = Get(animator, clipname, clipname);
    if (!cache) return false;
    // A ready clip still queues behind earlier plays, or it would overtake them. A queued play
    // returns true before its load is known to succeed.
    if (cache->IsDone() && !animator->HaveAnimationRequest()) {
        auto* clip = cache->asset<engine::AnimationClip>();
        if (!clip) return false;
        animator->Play(clip, speed);
        return true;
    }
    std::unique_ptr<Request> request = TakeRequest();
    request->Source = std::string(clipname);
    request->Speed = speed;
    request->mCache = cache;
    if (animator->mAniRequestsList.capacity() == 0) animator->mAniRequestsList.reserve(kRequestsCapacity);
    animator->mAniRequestsList.push_back(std::move(request));
    if (std::find(mSpritesList.begin(), mSpritesList.end(), animator) == mSpritesList.end())
        mSpritesList.emplace_back(animator);
    return true;
}

void AssetPool_SpriteAnim::Tick() {
    // An index survives growth of the list if an animator's Play adds to it, and it moves on only
    // when nothing was erased.
    for (std::size_t i = 0; i < mSpritesList.size();) {
        Animator* animator = mSpritesList[i].Get();
        if (!animator || animator->mAniRequestsList.empty()) {
            mSpritesList.erase(mSpritesList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const engine::Ref<Animator> handle(animator);
        // The weak handle is read again each round, since the virtual Play may destroy the
        // animator.
        while (Animator* a = handle.Get()) {
            auto& list = a->mAniRequestsList;
            // A head that is still loading holds back the later plays, even ready ones, which
            // keeps the order.
            if (list.empty() || (list.front()->mCache && list.front()->mCache->IsAsync())) break;
            // The request leaves the list and its fields are copied before the clip plays, so Play
            // may change the list, and GiveBack may clear the record.
            std::unique_ptr<Request> request = std::move(list.front());
            list.erase(list.begin());
            Cache* cache = request->mCache;
            const float speed = request->Speed;
            GiveBack(std::move(request));
            // A clip that failed to load is skipped.
            if (auto* clip = cache ? cache->asset<engine::AnimationClip>() : nullptr) a->Play(clip, speed);
        }
        ++i;
    }
}

engine::AnimationClip* AssetPool_SpriteAnim::Load(Animator* animator, std::string_view source) {
    if (!animator) return nullptr;
    const std::uint64_t key = Key(NameNumber(source), animator->mCharID);
    Cache* cache = nullptr;
    if (const auto it = mCachesDic.find(key); it != mCachesDic.end()) {
        cache = it->second;
        if (!cache) return nullptr;
        // Completes a pending or unstarted entry synchronously; entries in other states are used
        // as they are.
        if (cache->IsAsync() || cache->mIsState == CacheState::None) cache->Load();
    } else {
        const std::string uri = GetUri(source);
        if (uri.empty()) return nullptr;
        // Only Get fills mCachesDic, so this path records neither the entry nor a missing clip
        // under the key.
        cache = AssetPool::Load(uri);
    }
    return cache ? cache->asset<engine::AnimationClip>() : nullptr;
}

void AssetPool_SpriteAnim::ClearRequestsList(Animator* animator) {
    if (!animator || !animator->HaveAnimationRequest()) return;
    // GiveBack empties the pointers, so the list is cleared right after. The animator stays in
    // mSpritesList until Tick finds its list empty.
    for (auto& request : animator->mAniRequestsList) GiveBack(std::move(request));
    animator->mAniRequestsList.clear();
}

void AssetPool_SpriteAnim::Mgr_Reset() {
    mSpritesList.clear();
    mFreeRequests.clear();
    // The raw entry pointers are forgotten before the base pool resets, so no key leads to an
    // entry from before it.
    mCachesDic.clear();
    AssetPool::Mgr_Reset();
}
