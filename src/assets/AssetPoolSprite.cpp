/*
 * Keeps instantiated sprite sheets in named records and answers sprite look-ups from them. A
 * look-up runs from GetSprite to GetAtlas, which finds or makes the record, stamps it and has
 * LoadSheet fill it when its sheet is gone. The looping sequence started by Init calls
 * CheckExpiry, which compares the same stamps with the current tick.
 */
#include "assets/AssetPoolSprite.h"

#include <exception>
#include <stdexcept>

#include "assets/AssetBundleManager.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/Tweens.h"
#include "foundation/log/FWDebugUtil.h"

namespace {
using Manager = Plumo::AssetBundleManager;
}  // namespace

AssetPoolSprite::AssetPoolSprite() { mTPSpritesDic.reserve(kCapacity); }

AssetPoolSprite::~AssetPoolSprite() {
    // Only the instance that mInstance points at clears it, so the end of another one leaves the
    // current cache reachable.
    if (mInstance == this) mInstance = nullptr;
}

void AssetPoolSprite::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void AssetPoolSprite::Init() {
    if (mInstance) return;
    engine::SceneObject* object = engine::SceneObject::Create(kObjectName);
    mInstance = object->AddComponent<AssetPoolSprite>();
    engine::Tweens::CreateSequence()
        ->AppendInterval(kExpiryPeriod)
        ->AppendCallback([] {
            // The pointer is read again on each run instead of being captured, so a run after
            // OnDestroy does nothing.
            if (mInstance) mInstance->CheckExpiry();
        })
        ->SetLink(object)
        ->SetLoops(-1, engine::LoopType::Restart);
}

// Scans the records in order. The result points into the vector, so it holds only until a record
// is added or erased.
AssetPoolSprite::TPSpriteData* AssetPoolSprite::Find(std::string_view file) {
    for (auto& [name, data] : mTPSpritesDic)
        if (name == file) return &data;
    return nullptr;
}

void AssetPoolSprite::LoadSheet(const std::string& file, TPSpriteData& data) {
    // Both handles are emptied before the load, so a failure leaves a record without a sheet and
    // the next GetAtlas tries again.
    data.mSprites = nullptr;
    if (engine::SceneObject* old = data.mSceneObject.Get()) engine::Object::Destroy(old);
    data.mSceneObject = nullptr;
    const std::string name = std::string(kAtlasPrefix) + file;
    auto* tpl = dynamic_cast<engine::Template*>(Manager::Load(name, typeid(engine::Template)).object());
    engine::SceneObject* object = tpl ? tpl->Instantiate(&sceneObject()) : nullptr;
    data.mSceneObject = object;
    if (object) data.mSprites = object->GetComponent<engine::SpriteSheet>();
}

engine::SpriteSheet* AssetPoolSprite::GetAtlas(std::string_view file) {
    TPSpriteData* data = Find(file);
    if (!data) {
        mTPSpritesDic.emplace_back(std::string(file), TPSpriteData{});
        // Taken after the insertion, because growth of the vector may move the records.
        data = &mTPSpritesDic.back().second;
        data->mTick = engine::Time::SystemTickCount();
        LoadSheet(mTPSpritesDic.back().first, *data);
    } else if (data->mSprites.Get()) {
        data->mTick = engine::Time::SystemTickCount();
    } else {
        data->mTick = engine::Time::SystemTickCount();
        LoadSheet(std::string(file), *data);
    }
    return data->mSprites.Get();
}

const engine::Sprite* AssetPoolSprite::GetSprite(std::string_view file, std::string_view spriteName) {
    if (!mInstance) return nullptr;
    engine::SpriteSheet* sheet = mInstance->GetAtlas(file);
    if (!sheet) FWDebugUtil::LogWarning("GetAtlas[{0}] is not found!", std::string(file));
    try {
        // Sends a missing sheet down the failed look-up path, so it logs both warnings.
        if (!sheet) throw std::runtime_error("no sheet");
        return sheet->GetSprite(spriteName);
    } catch (const std::exception&) {
        FWDebugUtil::LogWarning("GetAtlas[{0}] try sprite {1} is not found!", std::string(file), std::string(spriteName));
        return nullptr;
    }
}

void AssetPoolSprite::CheckExpiry() {
    const std::int32_t now = engine::Time::SystemTickCount();
    for (auto it = mTPSpritesDic.begin(); it != mTPSpritesDic.end(); ++it) {
        TPSpriteData& data = it->second;
        // The comparison is strict: at the default life an age of 200000 ms stays and 200001 ms
        // goes.
        if (engine::Time::TickElapsed(now, data.mTick) > mFramesLifeCache && data.mSprites.Get()) {
            if (engine::SceneObject* object = data.mSceneObject.Get()) engine::Object::Destroy(object);
            mTPSpritesDic.erase(it);
            // Leaving at once matters, as the erase has invalidated both the iterator and data.
            return;
        }
    }
}
