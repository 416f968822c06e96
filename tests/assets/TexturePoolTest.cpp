// The texture pool's deferred unloading (the queues of uris, atlases and textures, paced
// by frames) and its lazy sweep of UI atlases, on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AssetPoolFixture.h"
#include "support/TestSupport.h"
#include "engine/Assets.h"
#include "engine/Material.h"
#include "engine/SceneObject.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/UiAtlas.h"
#include "engine/UiDrawCalls.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "engine/UiTexture.h"
#include "foundation/shell/GameGlobal.h"

namespace assettest {
namespace {

constexpr int kLazyCount = 7;

class TexturePoolTest : public AssetPoolFixture {
protected:
    void SetUp() override {
        AssetPoolFixture::SetUp();
        GameGlobal::IsEnableAtlasAutoUnload = true;
        Resource("tex/u.tex", RawTexture(2, 2));
        WritePackage("p.jux3", {{"pkg/tex", RawTexture(2, 2), Kind(jux::Jux3FileType::Texture2D)},
                                {"pkg/big", RawTexture(4, 4), Kind(jux::Jux3FileType::Texture2D)}});
        // Lazy atlas materials, each over its own texture.
        for (int i = 0; i < kLazyCount; ++i) {
            const std::string n = std::to_string(i);
            Resource("tex/l" + n + ".tex", RawTexture(4, 4));
            Resource("mat/l" + n + ".mat", R"({"textures": {"_MainTex": "tex/l)" + n + R"("}})");
        }
        Resource("mat/bare.mat", "{}");
    }
    void TearDown() override {
        GameGlobal::IsEnableAtlasAutoUnload = true;
        AssetPoolFixture::TearDown();
    }
    AssetPool_Texture& tex() { return *Pools::mTexturesPool; }

    // The pools without their idle scan (whose unloads of unused assets would hold steps
    // back), past the texture routine's first wait and a first step that notes the load
    // count: from here on a step is looked for at the end of every frame.
    void StartAndSettle() {
        StartPools();
        pools().StopRoutine("CheckIdle");
        Seconds(61);
    }
    // Frames until the condition holds (at most `limit`); the frames it took, or -1.
    int FramesUntilTrue(const std::function<bool()>& condition, int limit = 2000) {
        for (int n = 0; n <= limit; ++n) {
            if (condition()) return n;
            Frame();
        }
        return -1;
    }
    // A panel drawing the texture with a texture widget.
    engine::UiTexture* Draw(engine::Texture* texture) {
        engine::SceneObject* panel = engine::SceneObject::Create("panel");
        panel->AddComponent<engine::UiPanel>();
        auto* widget = engine::SceneObject::Create("tex", panel)->AddComponent<engine::UiTexture>();
        widget->SetMainTexture(texture);
        return widget;
    }
    // A lazy atlas over the material "mat/<material>".
    static engine::UiAtlas* Lazy(const std::string& name, const std::string& material) {
        return engine::UiAtlas::Load(R"({"lazy": true, "material": "mat/)" + material +
                                         R"(", "sprites": {"s": {"width": 2, "height": 2}}})",
                                     name, {});
    }
    // A panel with one sprite per atlas; the sprites' objects.
    std::vector<engine::SceneObject*> Show(const std::vector<engine::UiAtlas*>& atlases) {
        engine::SceneObject* panel = engine::SceneObject::Create("lazy-panel");
        panel->AddComponent<engine::UiPanel>();
        std::vector<engine::SceneObject*> objects;
        for (engine::UiAtlas* atlas : atlases) {
            auto* sprite = engine::SceneObject::Create(atlas->name(), panel)->AddComponent<engine::UiSprite>();
            sprite->SetAtlas(atlas);
            sprite->SetSpriteName("s");
            objects.push_back(&sprite->sceneObject());
        }
        return objects;
    }
    void SweepKeepsDrawnAndLetsOthersGo(int count);
    void TextureLessAtlas(int count);
    std::vector<engine::UiAtlas*> LazyAtlases(int count) {
        std::vector<engine::UiAtlas*> atlases;
        for (int i = 0; i < count; ++i) atlases.push_back(Lazy("lazy" + std::to_string(i), "l" + std::to_string(i)));
        return atlases;
    }
};

TEST_F(TexturePoolTest, QueuedUrisGoLastFirstOneEvery260FramesAfterAFirstWaitOf300) {
    StartPools();
    AssetPool_Texture& pool = tex();
    ASSERT_NE(pool.Load("tex/t"), nullptr);
    ASSERT_NE(pool.Load("tex/u"), nullptr);
    ASSERT_NE(pool.Load("pkg/tex"), nullptr);
    const engine::Ref<engine::Texture2D> resource = pool.Find("tex/t")->asset<engine::Texture2D>();
    const engine::Ref<engine::Texture2D> drawn = pool.Find("tex/u")->asset<engine::Texture2D>();
    const engine::Ref<engine::Texture2D> packaged = pool.Find("pkg/tex")->asset<engine::Texture2D>();
    Draw(drawn.Get());
    pools().StopRoutine("CheckIdle");
    Seconds(61);
    testsupport::LogCapture log;

    pool.Add("pkg/tex");
    pool.Add("tex/u");
    pool.Add("tex/t");
    pool.Add("tex/t");
    pool.Add("");
    EXPECT_EQ(pool.mAllAssets, (std::vector<std::string>{"pkg/tex", "tex/u", "tex/t"}));
    const int added = engine::Time::frameCount();

    // The last one first: a built-in resource only resets its entry.
    const int first = FramesUntilTrue([&] { return pool.mAllAssets.size() == 2; });
    EXPECT_EQ(engine::Time::frameCount() - added, 300);
    EXPECT_GT(first, 0);
    EXPECT_EQ(pool.Find("tex/t")->mIsState, CacheState::None);
    EXPECT_TRUE(resource);

    // A texture still drawn is dropped from the queue, entry and texture as they were.
    EXPECT_EQ(FramesUntilTrue([&] { return pool.mAllAssets.size() == 1; }), 260);
    EXPECT_TRUE(pool.Find("tex/u")->IsDone());
    EXPECT_TRUE(drawn);

    // A raw texture of a package is destroyed.
    EXPECT_EQ(FramesUntilTrue([&] { return pool.mAllAssets.empty(); }), 260);
    EXPECT_EQ(pool.Find("pkg/tex")->mIsState, CacheState::None);
    EXPECT_FALSE(packaged);
    EXPECT_EQ(log.LinesWith("AssetPool_Texture Object.Destroy:"),
              (std::vector<std::string>{"AssetPool_Texture Object.Destroy: pkg/tex"}));
}

TEST_F(TexturePoolTest, AUriStillLoadingWaitsAndNothingGoesWhileLoadsStartOrAScenesLoads) {
    StartAndSettle();
    AssetPool_Texture& pool = tex();
    ReadStandIn::Get().CloseGate();
    ASSERT_NE(pool.LoadAsync("pkg/tex"), nullptr);
    ASSERT_TRUE(Manager::CheckAsyncRequest("pkg/tex"));
    pool.Add("pkg/tex");
    // The first step sees the load started and stops; the next finds the load in flight.
    Frames(600);
    EXPECT_EQ(pool.mAllAssets.size(), 1u);
    ReadStandIn::Get().OpenGate();
    ASSERT_TRUE(FramesUntil([&] { return pool.Find("pkg/tex")->IsDone(); }));
    EXPECT_GT(FramesUntilTrue([&] { return pool.mAllAssets.empty(); }), 0);
    EXPECT_EQ(pool.Find("pkg/tex")->mIsState, CacheState::None);

    // A scene load, then a load started, each hold the queue for one more step.
    ASSERT_NE(pool.Load("pkg/big"), nullptr);
    Frames(300);
    pool.Add("pkg/big");
    const int added = engine::Time::frameCount();
    SceneLoad::mIsLoadScene = true;
    Frames(400);
    EXPECT_EQ(pool.mAllAssets.size(), 1u);
    SceneLoad::mIsLoadScene = false;
    Frames(199);  // the step at 300 stopped: the next comes at 600
    EXPECT_EQ(pool.mAllAssets.size(), 1u);
    ASSERT_NE(Manager::Load("tex/u", typeid(engine::Texture2D)).object(), nullptr);
    Frames(300);
    EXPECT_EQ(pool.mAllAssets.size(), 1u);
    EXPECT_EQ(FramesUntilTrue([&] { return pool.mAllAssets.empty(); }), 1);
    EXPECT_EQ(engine::Time::frameCount() - added, 900);
}

TEST_F(TexturePoolTest, QueuedAtlasesAndTexturesGoOneAStepAndGoneOnesAreDropped) {
    StartAndSettle();
    AssetPool_Texture& pool = tex();
    testsupport::LogCapture log;
    engine::UiAtlas* atlas = Lazy("queued", "l0");
    ASSERT_NE(atlas, nullptr);
    const engine::StrongRef<engine::UiAtlas> hold(atlas);
    atlas->mUnloadFrame = 100;

    // While atlases unload on their own, none is queued.
    pool.Add(atlas);
    EXPECT_TRUE(pool.mAllAtlas.empty());
    GameGlobal::IsEnableAtlasAutoUnload = false;
    ASSERT_NE(atlas->LoadMaterial(), nullptr);
    engine::UiAtlas* gone = Lazy("gone", "l1");
    pool.Add(gone);
    pool.Add(atlas);
    pool.Add(atlas);
    pool.Add(static_cast<engine::UiAtlas*>(nullptr));
    EXPECT_EQ(pool.mAllAtlas.size(), 2u);
    EXPECT_EQ(pool.mDelay, 100);
    engine::Assets::Destroy(gone);

    auto* kept = engine::Assets::Create<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false, false);
    auto* freed = engine::Assets::Create<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false, false);
    auto* vanished = engine::Assets::Create<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false, false);
    const engine::Ref<engine::Texture2D> keptRef(kept), freedRef(freed);
    const engine::StrongRef<engine::Texture2D> holdFreed(freed);
    Draw(kept);
    pool.Add(vanished);
    pool.Add(kept);
    pool.Add(freed);
    pool.Add(freed);
    EXPECT_EQ(pool.mAllTextures.size(), 3u);
    engine::Assets::Destroy(vanished);

    // The gone atlas is passed over; the live one unloads, and the delay is 300 again.
    EXPECT_GT(FramesUntilTrue([&] { return pool.mAllAtlas.empty(); }), 0);
    EXPECT_EQ(atlas->GetTexture(), nullptr);
    EXPECT_EQ(log.LinesWith("AssetPool_Texture UIAtlas Unload:"),
              (std::vector<std::string>{"AssetPool_Texture UIAtlas Unload: queued"}));
    EXPECT_EQ(pool.mDelay, 300);
    EXPECT_EQ(pool.mAllTextures.size(), 3u);
    // The vanished texture is passed over, the drawn one kept and dropped.
    EXPECT_EQ(FramesUntilTrue([&] { return pool.mAllTextures.size() == 1; }), 260);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(freedRef);
    EXPECT_EQ(FramesUntilTrue([&] { return pool.mAllTextures.empty(); }), 260);
    EXPECT_FALSE(freedRef);
}

TEST_F(TexturePoolTest, WithAutoUnloadOffNothingRegistersAndTheSweepEmptiesTheList) {
    StartPools();
    AssetPool_Texture& pool = tex();
    testsupport::LogCapture log;
    std::vector<engine::UiAtlas*> atlases = LazyAtlases(2);
    Show(atlases);
    Frame();
    EXPECT_EQ(pool.mAllWeakAtlas.size(), 2u);
    EXPECT_EQ(log.LinesWith("AssetPool_Texture UIAtlas Register:"),
              (std::vector<std::string>{"AssetPool_Texture UIAtlas Register: lazy0",
                                        "AssetPool_Texture UIAtlas Register: lazy1"}));
    // Registered once however often it loads.
    pool.RegisterLazyAtlas(atlases[0]);
    EXPECT_EQ(pool.mAllWeakAtlas.size(), 2u);

    GameGlobal::IsEnableAtlasAutoUnload = false;
    engine::UiAtlas* more = Lazy("more", "l2");
    ASSERT_NE(more->LoadMaterial(), nullptr);
    EXPECT_EQ(pool.mAllWeakAtlas.size(), 2u);
    EXPECT_FALSE(pool.TickLazyAtlas());
    EXPECT_TRUE(pool.mAllWeakAtlas.empty());
    EXPECT_NE(atlases[0]->GetTexture(), nullptr);
}

// The few-atlas sweep (each asks itself) and the many-atlas one (grouped by texture) give
// the same answers for drawn, undrawn and shared textures.
void TexturePoolTest::SweepKeepsDrawnAndLetsOthersGo(int count) {
    StartPools();
    AssetPool_Texture& pool = tex();
    testsupport::LogCapture log;
    std::vector<engine::UiAtlas*> atlases = LazyAtlases(count - 1);
    // The last one shares the first one's material, so its texture too.
    atlases.push_back(Lazy("twin", "l0"));
    std::vector<engine::SceneObject*> sprites = Show(atlases);
    Frame();
    ASSERT_EQ(pool.mAllWeakAtlas.size(), static_cast<std::size_t>(count));
    EXPECT_FALSE(pool.TickLazyAtlas());  // all drawn

    // No draw-call change: no sweep.
    sprites[0]->SetActive(false);
    sprites.back()->SetActive(false);
    EXPECT_FALSE(pool.TickLazyAtlas());
    Frame();
    // The first and its twin are no longer drawn: their material and texture go, with one
    // note. Grouped by texture both leave the list; asked one by one, the twin (its material
    // gone with the first) has nothing left to unload and stays listed.
    EXPECT_TRUE(pool.TickLazyAtlas());
    EXPECT_EQ(pool.mAllWeakAtlas.size(), static_cast<std::size_t>(count >= 6 ? count - 2 : count - 1));
    EXPECT_EQ(atlases[0]->GetTexture(), nullptr);
    EXPECT_EQ(atlases.back()->GetTexture(), nullptr);
    EXPECT_NE(atlases[1]->GetTexture(), nullptr);
    EXPECT_EQ(log.LinesWith("UIAtlas UnloadData:").size(), 1u);
    EXPECT_TRUE(AssetPool_Texture::mCacheUIAtlasDic.empty());

    // A kept atlas is looked at again after the next change.
    sprites[1]->SetActive(false);
    EXPECT_FALSE(pool.TickLazyAtlas());
    Frame();
    EXPECT_TRUE(pool.TickLazyAtlas());
    EXPECT_EQ(atlases[1]->GetTexture(), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(TexturePoolTest, FewLazyAtlasesAskThemselves) { SweepKeepsDrawnAndLetsOthersGo(4); }
TEST_F(TexturePoolTest, ManyLazyAtlasesAreGroupedByTexture) { SweepKeepsDrawnAndLetsOthersGo(7); }

// An atlas whose material has no texture tells the two sweeps apart: asked itself, it
// unloads its material; grouped by texture, it is only dropped from the list.
void TexturePoolTest::TextureLessAtlas(int count) {
    StartPools();
    AssetPool_Texture& pool = tex();
    testsupport::LogCapture log;
    std::vector<engine::UiAtlas*> atlases = LazyAtlases(count - 1);
    engine::UiAtlas* bare = Lazy("bare", "bare");
    atlases.push_back(bare);
    Show(atlases);
    Frame();
    ASSERT_EQ(pool.mAllWeakAtlas.size(), static_cast<std::size_t>(count));
    const engine::Ref<engine::Material> material = bare->mWeakMaterial;
    ASSERT_TRUE(material);
    engine::UiDrawCalls::CountRefill();
    EXPECT_TRUE(pool.TickLazyAtlas());
    EXPECT_EQ(pool.mAllWeakAtlas.size(), static_cast<std::size_t>(count - 1));
    EXPECT_EQ(static_cast<bool>(material), count >= 6);
    EXPECT_EQ(log.LinesWith("UIAtlas UnloadData: bare").size(), count >= 6 ? 0u : 1u);
}

TEST_F(TexturePoolTest, FiveAtlasesAskThemselves) { TextureLessAtlas(5); }
TEST_F(TexturePoolTest, SixAtlasesAreGroupedByTexture) { TextureLessAtlas(6); }

TEST_F(TexturePoolTest, ALazyAtlasGoneBeforeItsUnloadIsReported) {
    StartPools();
    AssetPool_Texture& pool = tex();
    testsupport::LogCapture log;
    std::vector<engine::UiAtlas*> atlases = LazyAtlases(2);
    Show(atlases);
    Frame();
    ASSERT_EQ(pool.mAllWeakAtlas.size(), 2u);
    const AssetPool_Texture::WeakAtlas first = pool.mAllWeakAtlas[0];
    engine::Assets::Destroy(atlases[0]);
    pool.OnUnloadLazyAtlas(first);
    EXPECT_EQ(pool.mAllWeakAtlas.size(), 1u);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Faild unload lazy atlas!"}));
    pool.OnUnloadLazyAtlas(nullptr);
    EXPECT_EQ(pool.mAllWeakAtlas.size(), 1u);
}

}  // namespace
}  // namespace assettest
