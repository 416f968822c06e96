// The asset pools on the virtual clock: the asynchronous fixture at 10 frames a second (so
// the scan's minutes stay cheap), built-in resources of each pool's type, a counter of the
// platform's full collections, and helpers that run seconds of frames.
#pragma once

#include <string>

#include "AsyncFixture.h"
#include "foundation/shell/GameAppHooks.h"
#include "assets/AssetPool.h"
#include "assets/AssetPoolManager.h"
#include "assets/AssetPool_SpriteAnim.h"
#include "assets/AssetPool_Texture.h"
#include "assets/SceneLoad.h"
#include "engine/Application.h"
#include "engine/AudioClip.h"

namespace assettest {

class AssetPoolFixture : public AsyncFixture {
protected:
    static constexpr int kFps = 10;
    using Pools = AssetPoolManager;
    using Cache = AssetPool::Cache;

    void SetUp() override {
        AsyncFixture::SetUp();
        engine::Application::SetTargetFrameRate(kFps);
        SceneLoad::mIsLoadScene = false;
        GameAppHooks::Reset();
        GameAppHooks::Set(GameAppStep::CollectGarbage, [this] {
            ++mCollections;
            return true;
        });
        Resource("snd/a.ogg", "a");
        Resource("snd/b.ogg", "b");
        Resource("tex/t.tex", RawTexture(2, 2));
        Resource("mat/m.mat", "{}");
        Resource("tpl/plain.tpl", R"({"name": "plain"})");
        Resource("anim/walk.anim", R"({"frames": ["w1", "w2"]})");
    }
    void TearDown() override {
        SceneLoad::mIsLoadScene = false;
        Manager::mPostUnloadUnusedAssets = false;
        GameAppHooks::Reset();
        AsyncFixture::TearDown();
    }

    // The index, the worker, then the pools.
    void StartPools() {
        Start();
        Pools::Init();
    }
    Pools& pools() { return *Pools::mInstance(); }

    void Seconds(double seconds) { Frames(static_cast<int>(seconds * kFps + 0.5)); }

    int mCollections = 0;
};

}  // namespace assettest
