/*
 * Unloads UI atlases, textures and asset uris in small steps once loading has settled. The Add
 * overloads and RegisterLazyAtlas fill the queues; Tick waits mDelay frames from mDirtyFrame, then
 * tries lazy atlases, queued atlases, queued textures and one uri, stopping at the first step that
 * does work. A step on the three plain queues moves mDirtyFrame back, so the next one comes
 * sooner. InstallAtlasHooks links the atlases to this pool and to the material pool.
 */
#include "assets/AssetPool_Texture.h"

#include <algorithm>
#include <exception>

#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolManager.h"
#include "assets/Jux3AssetInfo.h"
#include "assets/SceneLoad.h"
#include "engine/Assets.h"
#include "engine/Material.h"
#include "engine/Time.h"
#include "engine/UiDrawCalls.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameGlobal.h"

namespace {

using Manager = Plumo::AssetBundleManager;

constexpr std::size_t kUrisCapacity = 50;
constexpr std::size_t kQueueCapacity = 10;

}  // namespace

// --- UnloadUIAtlas ------------------------------------------------------------------------

void AssetPool_Texture::UnloadUIAtlas::AddAtlas(WeakAtlas atlas) {
    if (mAtlases.capacity() == 0) mAtlases.reserve(2);
    mAtlases.push_back(std::move(atlas));
}

AssetPool_Texture::WeakAtlas AssetPool_Texture::UnloadUIAtlas::GetAtlasThenClear() { return std::move(mAtlas); }

std::vector<AssetPool_Texture::WeakAtlas> AssetPool_Texture::UnloadUIAtlas::GetAtlasesThenClear() {
    // The swap hands over the whole list and leaves the record's own one empty.
    std::vector<WeakAtlas> atlases;
    atlases.swap(mAtlases);
    return atlases;
}

// --- AssetPool_Texture --------------------------------------------------------------------

AssetPool_Texture::AssetPool_Texture() {
    mAssetLife = kTextureAssetLife;
    mAllAssets.reserve(kUrisCapacity);
    mAllAtlas.reserve(kQueueCapacity);
    mAllTextures.reserve(kQueueCapacity);
    mAllWeakAtlas.reserve(kQueueCapacity);
    mCacheUIAtlasDic.reserve(kQueueCapacity);
}

void AssetPool_Texture::InstallAtlasHooks() {
    // The hooks read the pool pointers when they are called, so they can be installed before the
    // pools exist. Without a material pool the material is loaded directly.
    engine::UiAtlas::SetLazyLoadHook([](engine::UiAtlas&, std::string_view file) -> engine::Material* {
        if (AssetPoolManager::mMatrlsPool) return AssetPoolManager::mMatrlsPool->LoadAsset<engine::Material>(file);
        return dynamic_cast<engine::Material*>(Manager::Load(file, typeid(engine::Material)).object());
    });
    engine::UiAtlas::SetLazyRegisterHook([](engine::UiAtlas& atlas) {
        if (AssetPoolManager::mTexturesPool) AssetPoolManager::mTexturesPool->RegisterLazyAtlas(&atlas);
    });
    engine::UiAtlas::SetNoteHook([](std::string_view format, std::string_view name) {
        FWDebugUtil::LogNote(format, std::string(name));
    });
}

void AssetPool_Texture::Add(std::string_view uri) {
    if (uri.empty()) return;
    // The stamp is renewed even for a uri already queued, so repeated adds keep putting off the
    // next step.
    mDirtyFrame = engine::Time::frameCount();
    if (std::find(mAllAssets.begin(), mAllAssets.end(), uri) == mAllAssets.end()) mAllAssets.emplace_back(uri);
}

void AssetPool_Texture::Add(engine::UiAtlas* atlas) {
    // With automatic unloading on, atlases go through RegisterLazyAtlas and this queue takes none.
    if (GameGlobal::IsEnableAtlasAutoUnload || !atlas) return;
    mDirtyFrame = engine::Time::frameCount();
    for (const auto& queued : mAllAtlas)
        if (queued.Get() == atlas) return;
    mAllAtlas.emplace_back(atlas);
    // The atlas queued last sets the wait for the whole pool; a duplicate returns earlier and
    // leaves it unchanged.
    mDelay = atlas->mUnloadFrame;
}

void AssetPool_Texture::Add(engine::Texture* texture) {
    if (!texture) return;
    mDirtyFrame = engine::Time::frameCount();
    for (const auto& queued : mAllTextures)
        if (queued.Get() == texture) return;
    mAllTextures.emplace_back(texture);
}

void AssetPool_Texture::DestroyTexture(engine::Texture* texture) {
    if (texture) engine::Assets::Destroy(texture);
}

void AssetPool_Texture::RegisterLazyAtlas(engine::UiAtlas* atlas) {
    if (!GameGlobal::IsEnableAtlasAutoUnload || !atlas || !atlas->mLazy) return;
    // Compares the live objects, because every registration makes a new shared handle that would
    // never match.
    for (const WeakAtlas& weak : mAllWeakAtlas)
        if (weak && weak->Get() == atlas) return;
    // The shared pointer gives the handle an identity that RemoveWeak can search for, while the
    // Ref inside can still turn null when the atlas is destroyed.
    mAllWeakAtlas.push_back(std::make_shared<engine::Ref<engine::UiAtlas>>(atlas));
    FWDebugUtil::LogNote("AssetPool_Texture UIAtlas Register: {0}", atlas->name());
}

void AssetPool_Texture::Tick() {
    const std::int32_t frame = engine::Time::frameCount();
    // With a stamp at frame 100 and a delay of 30, frame 129 returns here and frame 130 goes on.
    if (frame - mDirtyFrame < mDelay) return;
    // Stamped before the checks below, so an unsafe moment or a new load costs another full delay
    // instead of a retry on the next frame.
    mDirtyFrame = frame;
    if (SceneLoad::IsAssetUnsafe()) return;
    const std::int32_t loads = Manager::mLoadCount.load();
    // The load count must be unchanged since the last check that got this far; a change is only
    // noted, and the work waits for a later check.
    if (loads != mLoadCount) {
        mLoadCount = loads;
        return;
    }
    if (TickLazyAtlas()) return;
    if (UnloadNextAtlas()) return;
    if (DestroyNextTexture()) return;
    UnloadLastUri();
}

bool AssetPool_Texture::UnloadNextAtlas() {
    while (!mAllAtlas.empty()) {
        engine::UiAtlas* atlas = mAllAtlas.front().Get();
        mAllAtlas.erase(mAllAtlas.begin());
        if (!atlas) {
            // Dead entries do not count as a step. When the last one goes, no atlas is left to set
            // the delay, so it returns to the default.
            if (mAllAtlas.empty()) mDelay = kDefaultDelay;
            continue;  // destroyed elsewhere while queued: dropped untouched
        }
        // Tick has just set the stamp to this frame, so moving it back shortens the next wait by
        // kPullForward frames.
        mDirtyFrame -= kPullForward;
        if (atlas->Unload()) FWDebugUtil::LogNote("AssetPool_Texture UIAtlas Unload: {0}", atlas->name());
        mDelay = kDefaultDelay;
        // The first queued atlas that is still alive sets the next delay; dead ones before it are
        // passed over.
        for (const auto& next : mAllAtlas)
            if (const engine::UiAtlas* a = next.Get()) {
                mDelay = a->mUnloadFrame;
                break;
            }
        return true;
    }
    return false;
}

bool AssetPool_Texture::DestroyNextTexture() {
    while (!mAllTextures.empty()) {
        engine::Texture* texture = mAllTextures.front().Get();
        mAllTextures.erase(mAllTextures.begin());
        if (!texture) continue;  // destroyed elsewhere while queued: dropped
        mDirtyFrame -= kPullForward;
        // A texture still being drawn leaves the queue without being destroyed and has to be added
        // again, yet it counts as this tick's step.
        if (!engine::UiDrawCalls::CheckActiveTexture(texture)) DestroyTexture(texture);
        return true;
    }
    return false;
}

void AssetPool_Texture::UnloadLastUri() {
    if (mAllAssets.empty()) return;
    // A copy is needed, since the erase below removes the string it came from. The newest uri is
    // taken first.
    const std::string uri = mAllAssets.back();
    auto* texture = dynamic_cast<engine::Texture*>(Manager::GetAsset(uri).object());
    if (!texture && Manager::CheckAsyncRequest(uri)) return;  // still loading: it waits
    std::erase(mAllAssets, uri);
    mDirtyFrame -= kPullForward;
    if (!texture || engine::UiDrawCalls::CheckActiveTexture(texture)) return;
    // The finished entry lets go of the texture before it may be destroyed, so the pool does not
    // go on handing it out.
    if (Cache* cache = Find(uri); cache && cache->IsDone()) cache->Clear();
    const auto info = Manager::GetAssetInfo(uri);
    // Only a Texture2D file from a package is destroyed; for other sources or types the step ends
    // with the cleared entry.
    if (info && info->mSourceType == static_cast<std::uint8_t>(Manager::SourceType::Package) &&
        info->mFileType == static_cast<std::uint8_t>(Manager::Jux3FileType::Texture2D)) {
        FWDebugUtil::LogNote("AssetPool_Texture Object.Destroy: {0}", uri);
        DestroyTexture(texture);
    }
}

void AssetPool_Texture::RemoveWeak(const WeakAtlas& atlas) {
    // Matches the shared pointer itself, not the atlas behind it, so callers must pass a handle
    // taken from the list.
    const auto it = std::find(mAllWeakAtlas.begin(), mAllWeakAtlas.end(), atlas);
    if (it != mAllWeakAtlas.end()) mAllWeakAtlas.erase(it);
}

bool AssetPool_Texture::TickLazyAtlas() {
    if (!GameGlobal::IsEnableAtlasAutoUnload) {
        if (!mAllWeakAtlas.empty()) mAllWeakAtlas.clear();
        return false;
    }
    const std::int32_t drawIndex = engine::UiDrawCalls::drawIndex();
    // Usage is judged from the draw calls, so the walk is skipped while their index is the same as
    // at the last one.
    if (mAllWeakAtlas.empty() || drawIndex == mDrawCallIndex) return false;
    mDrawCallIndex = drawIndex;
    const std::size_t noted = mAllWeakAtlas.size();
    // A short list lets each atlas decide through its own Unload; from kManyLazyAtlases on, usage
    // is worked out for all of them together.
    if (noted < kManyLazyAtlases) {
        for (std::size_t i = 0; i < mAllWeakAtlas.size();) {
            const WeakAtlas& weak = mAllWeakAtlas[i];
            engine::UiAtlas* atlas = weak ? weak->Get() : nullptr;
            if (!atlas || atlas->Unload())
                mAllWeakAtlas.erase(mAllWeakAtlas.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    } else {
        try {
            TickManyLazyAtlases();
        } catch (const std::exception& e) {
            FWDebugUtil::LogError("Tick, LazyAtlas exception {0}", std::string(e.what()));
        }
        // Cleared after an exception too, because leftover records would carry old handles and
        // marks into the next pass.
        mCacheUIAtlasDic.clear();
    }
    // Only a shorter list counts as work; otherwise Tick goes on to the other queues.
    return mAllWeakAtlas.size() < noted;
}

// Works in three passes: group the atlases by texture, mark the textures that active draw calls
// use, then unload the groups left unmarked. This walks the draw calls once instead of once per
// atlas.
void AssetPool_Texture::TickManyLazyAtlases() {
    auto& records = mCacheUIAtlasDic;
    for (std::size_t i = 0; i < mAllWeakAtlas.size();) {
        const WeakAtlas& weak = mAllWeakAtlas[i];
        engine::UiAtlas* atlas = weak ? weak->Get() : nullptr;
        engine::Texture* texture = atlas ? atlas->GetTexture() : nullptr;
        if (!texture) {
            mAllWeakAtlas.erase(mAllWeakAtlas.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Two atlases on one texture share a record, the first in mAtlas and the second in
        // mAtlases, so a single draw call with that texture keeps both.
        const auto [it, made] = records.try_emplace(texture->GetInstanceID());
        if (made)
            it->second.mAtlas = weak;
        else
            it->second.AddAtlas(weak);
        ++i;
    }
    for (const engine::UiDrawCalls* drawCall : engine::UiDrawCalls::activeList()) {
        const engine::Texture* texture = drawCall ? drawCall->drawTexture.Get() : nullptr;
        if (!texture) continue;
        if (const auto it = records.find(texture->GetInstanceID()); it != records.end()) it->second.DontUnload();
    }
    for (auto& [id, record] : records) {
        if (!record.mUnload) continue;
        // The record holds its own copies of the handles, so OnUnloadLazyAtlas can erase from
        // mAllWeakAtlas during this loop.
        OnUnloadLazyAtlas(record.GetAtlasThenClear());
        for (const WeakAtlas& other : record.GetAtlasesThenClear()) OnUnloadLazyAtlas(other);
    }
}

void AssetPool_Texture::OnUnloadLazyAtlas(const WeakAtlas& atlas) {
    if (!atlas) return;
    const WeakAtlas keep = atlas;  // the caller's copy may live in the list
    // Removal comes first, so the handle leaves the list whether or not its atlas is still alive.
    RemoveWeak(keep);
    if (engine::UiAtlas* live = keep->Get())
        live->UnloadData();
    else
        FWDebugUtil::LogError("Faild unload lazy atlas!");
}
