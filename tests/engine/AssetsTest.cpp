/*
 * Covers how long assets live. Assets owns what it creates; StrongRef handles and materials add to
 * an asset's use count, while Ref merely notices when the asset is gone. UnloadUnused destroys
 * whatever has no strong holder and returns how many went, whereas Destroy ignores holders. The
 * later tests ask for the same unload through Resources, which puts it off to a frame boundary, so
 * they need a Runtime.
 */
#include "engine/Assets.h"

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/Material.h"
#include "engine/Runtime.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

using AssetsTest = assettest::AssetTest;

// The new texture has no strong holder, so the next UnloadUnused takes it unless a test adds one.
Texture2D* NewTexture() { return Assets::Create<Texture2D>(2, 2, TextureFormat::RGBA32, false, false); }

TEST_F(AssetsTest, UnloadUnusedKeepsStrongHoldersAndDropsTheRest) {
    Texture2D* held = NewTexture();
    Texture2D* loose = NewTexture();
    Ref<Texture2D> heldWeak(held), looseWeak(loose);
    StrongRef<Texture2D> strong(held);
    {
        StrongRef<Texture2D> copy = strong;  // copies count, and let go when they end
        EXPECT_EQ(held->useCount(), 2);
    }
    EXPECT_EQ(held->useCount(), 1);

    EXPECT_EQ(Assets::UnloadUnused(), 1);
    EXPECT_TRUE(heldWeak);
    EXPECT_FALSE(looseWeak);
    EXPECT_EQ(Assets::Count(), 1u);

    // Once the strong handle lets go, the next unload takes it.
    StrongRef<Texture2D> moved = std::move(strong);
    // Moving hands the hold over: the source is empty and the count stays at 1.
    EXPECT_FALSE(strong);
    EXPECT_EQ(held->useCount(), 1);
    moved.Reset();
    EXPECT_EQ(Assets::UnloadUnused(), 1);
    EXPECT_FALSE(heldWeak);
}

TEST_F(AssetsTest, WhatAnUnloadedAssetHeldGoesInTheSameUnload) {
    Texture2D* texture = NewTexture();
    Material* material = Assets::Create<Material>();
    material->SetMainTexture(texture);
    Ref<Texture2D> textureWeak(texture);
    // The material holds its texture: an unload while the material is held keeps both.
    StrongRef<Material> holder(material);
    EXPECT_EQ(Assets::UnloadUnused(), 0);
    EXPECT_EQ(material->mainTexture(), texture);
    holder.Reset();
    // Destroying the material drops its hold on the texture, which then has no holder left and
    // goes in the same call. Stopping after a single pass over the assets could return 1 and leave
    // the texture behind.
    EXPECT_EQ(Assets::UnloadUnused(), 2);
    EXPECT_FALSE(textureWeak);
}

TEST_F(AssetsTest, DestroyEndsAnAssetEvenWhenHeldStrongly) {
    Texture2D* texture = NewTexture();
    StrongRef<Texture2D> strong(texture);
    Ref<Asset> weak(texture);
    Assets::Destroy(texture);
    EXPECT_FALSE(strong);
    EXPECT_FALSE(weak);
    EXPECT_FALSE(Assets::Contains(texture));
    strong.Reset();  // letting go of a destroyed asset touches nothing
    // Null is accepted and does nothing.
    Assets::Destroy(nullptr);
    EXPECT_EQ(Assets::Count(), 0u);
}

TEST_F(AssetsTest, AsynchronousUnloadRunsAtTheNextFrameBoundary) {
    Runtime runtime;
    // Starts a first frame, so the request below belongs to a frame that the next RunFrame ends.
    runtime.RunFrame();
    Ref<Asset> loose(Assets::Create<TextAsset>("a"));
    StrongRef<Asset> held(Assets::Create<TextAsset>("b"));
    auto op = Resources::UnloadUnusedAssets();
    EXPECT_TRUE(Resources::IsUnloadingUnusedAssets());
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.0f);
    EXPECT_TRUE(loose);  // nothing happens within the frame that asked
    runtime.RunFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(Resources::IsUnloadingUnusedAssets());
    EXPECT_FALSE(loose);
    EXPECT_TRUE(held);
}

TEST_F(AssetsTest, FrameLoopHookCompletesOnlyOperationsOfEarlierFrames) {
    Runtime runtime;
    runtime.RunFrame();
    Ref<Asset> first(Assets::Create<TextAsset>("a"));
    auto early = Resources::UnloadUnusedAssets();
    runtime.RunFrame();
    auto late = Resources::UnloadUnusedAssets();
    // `late` was requested in the current frame, so this call passes over it; `early` dates from
    // the frame before.
    AsyncOperation::UpdateAll();
    EXPECT_FALSE(early->IsPending());
    EXPECT_TRUE(late->IsPending());
    EXPECT_FALSE(first);
    EXPECT_EQ(AsyncOperation::PendingCount(), 1u);
    // Completing an operation by hand also takes it off the pending list.
    late->Complete();
    EXPECT_EQ(AsyncOperation::PendingCount(), 0u);
}

}  // namespace
