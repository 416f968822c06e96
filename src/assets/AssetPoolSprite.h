// The sprite atlas cache: packed sprite sheets kept by name, each dropped some minutes
// after its last use. A component on the scene object "AssetPoolSprite", made once by Init
// (the load sequence's pool step installs it).
//
// GetAtlas(file) loads the template "addons/atlas/<file>" synchronously the first time (and
// again once its sheet is gone), makes its object under the cache's object and takes the
// first engine::SpriteSheet on it. The record is kept under the name even when nothing
// loads, and stamped with the system tick count at every ask.
//
// GetSprite(file, sprite) asks the sheet for the sprite: none when the cache does not
// exist; "GetAtlas[{0}] is not found!" when the sheet is missing, and "GetAtlas[{0}] try
// sprite {1} is not found!" when the look-up fails (a missing sheet included); a sprite the
// sheet does not have is none without a word.
//
// Every 33 s (an endlessly looping tween sequence, on the engine tweens: virtual time in
// headless runs) the expiry step drops the first record, in the order records were made,
// older than mFramesLifeCache (200000 ms, wrapping 32-bit tick differences) whose sheet is
// alive, with its object: at most one per step. Records without a sheet stay.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/SpriteSheet.h"

class AssetPoolSprite : public engine::Component {
public:
    static constexpr const char* kObjectName = "AssetPoolSprite";
    static constexpr std::string_view kAtlasPrefix = "addons/atlas/";
    static constexpr float kExpiryPeriod = 33.0f;
    static constexpr std::size_t kCapacity = 10;

    // One sheet by name.
    class TPSpriteData {
    public:
        std::int32_t mTick = 0;
        engine::Ref<engine::SpriteSheet> mSprites;
        engine::Ref<engine::SceneObject> mSceneObject;
    };

    // The one cache; none before Init and once its object is destroyed.
    static inline AssetPoolSprite* mInstance = nullptr;

    // Sheets by name, in the order they were first asked for.
    std::vector<std::pair<std::string, TPSpriteData>> mTPSpritesDic;
    std::int32_t mFramesLifeCache = 200000;

    AssetPoolSprite();
    ~AssetPoolSprite() override;

    // Makes the cache once; later calls do nothing.
    static void Init();
    // The sheet named `file`, loaded when needed; none when it cannot be had.
    engine::SpriteSheet* GetAtlas(std::string_view file);
    static const engine::Sprite* GetSprite(std::string_view file, std::string_view spriteName);
    // The expiry step.
    void CheckExpiry();

protected:
    void OnDestroy() override;

private:
    TPSpriteData* Find(std::string_view file);
    void LoadSheet(const std::string& file, TPSpriteData& data);
};
