/*
 * Turns an asset name into a texture through a small state machine. SetFileUri marks the widget
 * Dirty, and the next OnUpdate or GetTexture runs VerifyTexture, which asks the pool and settles
 * on Done when there is nothing left to wait for. Reaching Done on either path raises
 * mLazyMarkRepaint, which OnUpdate turns into a single repaint.
 */
#include "ui/widgets/WimbLazyTexture.h"

#include <utility>

#include "assets/AssetPoolManager.h"
#include "assets/AssetPool_Texture.h"
#include "engine/FieldTable.h"
#include "engine/UiFields.h"
#include "platform/ScriptType.h"
#include "script/LuaToAddonMgr.h"

void WimbLazyTexture::SetFileUri(std::string uri) {
    if (uri == mUri) return;
    mUri = std::move(uri);
    mState = State::Dirty;
}

AssetPool::Cache* WimbLazyTexture::cache() const {
    if (!mHasCache) return nullptr;
    AssetPool_Texture* pool = AssetPoolManager::mTexturesPool;
    return pool ? pool->Find(mCacheUri) : nullptr;
}

void WimbLazyTexture::SetCache(AssetPool::Cache* cache) {
    mHasCache = cache != nullptr;
    // mCacheUri keeps its old text when the entry is cleared, so mHasCache alone tells whether the
    // name counts.
    if (cache) mCacheUri = cache->fileUri;
}

void WimbLazyTexture::VerifyTexture() {
    AssetPool_Texture* pool = AssetPoolManager::mTexturesPool;
    if (mUri.empty()) {
        mState = State::Done;
        SetCache(nullptr);
        return;
    }
    if (!mAsync) {
        mState = State::Done;
        if (pool) SetCache(pool->Load(mUri));
        return;
    }
    // There is no return after the request: the entry is examined in the same call, so an image
    // the pool already holds goes from Dirty to Done at once.
    if (mState == State::Dirty) {
        mState = State::Async;
        if (pool) SetCache(pool->LoadAsync(mUri));
    }
    if (AssetPool::Cache* entry = cache()) {
        if (entry->mIsState == CacheState::None) {
            // The state stays Async here, so the next update comes back to look at the entry
            // again.
            entry->LoadAsync();
            return;
        }
        if (entry->mIsState == CacheState::Async) return;
    }
    mState = State::Done;
}

engine::Texture* WimbLazyTexture::GetTexture() {
    engine::Object* asset = nullptr;
    if (mState == State::Done) {
        AssetPool::Cache* entry = cache();
        if (!entry) return nullptr;
        entry->Load();
        asset = entry->asset();
    } else {
        VerifyTexture();
        // The repaint is only noted during the draw; the next OnUpdate carries it out.
        if (mState == State::Done) mLazyMarkRepaint = true;
        if (AssetPool::Cache* entry = cache()) asset = entry->asset();
    }
    return dynamic_cast<engine::Texture*>(asset);
}

void WimbLazyTexture::MarkRepaint() {
    WimbTextureBase::MarkRepaint();
    mLazyMarkRepaint = false;
}

void WimbLazyTexture::OnInit() {
    WimbTextureBase::OnInit();
    // Async rather than Dirty skips a new pool request and goes straight to examining the
    // remembered entry.
    if (mAsync && mState == State::Done) mState = State::Async;
}

void WimbLazyTexture::OnUpdate() {
    if (mState != State::Done) {
        VerifyTexture();
        if (mState == State::Done) mLazyMarkRepaint = true;
    }
    if (mLazyMarkRepaint) MarkRepaint();
    WimbTextureBase::OnUpdate();
    if (mFixedAspect) AspectFit();
}

void WimbLazyTexture::ClearPkgTexture() {
    if (AssetPool_Texture* pool = AssetPoolManager::mTexturesPool) pool->Add(mUri);
}

void WimbLazyTexture::RegisterFields(engine::FieldTable& table) {
    WimbTextureBase::RegisterFields(table);
    engine::ui::AddSetterField<WimbLazyTexture, std::string>(
        table, "fileUri", [](WimbLazyTexture& self, std::string uri, const engine::FieldContext&) {
            self.SetFileUri(std::move(uri));
            return true;
        });
    table.Add("mAsync", &WimbLazyTexture::mAsync);
    table.Add("mSamplingOffset", &WimbLazyTexture::mSamplingOffset);
}

void WimbLazyTexture::Register() {
    engine::FieldTable::RegisterComponent<WimbLazyTexture>(kTypeName);
    LuaToAddonMgr::AddType(vorn::Type::Declare<WimbLazyTexture, engine::Component>(kTypeName));
}
