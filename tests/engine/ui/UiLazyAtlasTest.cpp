// Lazy atlases (their material loaded on first draw, unloaded when nothing draws it) and the
// panels' draw-call records.
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetTestSupport.h"
#include "engine/Assets.h"
#include "engine/Material.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Texture2D.h"
#include "engine/UiAtlas.h"
#include "engine/UiDrawCalls.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "engine/UiTexture.h"
#include "engine/UiToolkit.h"

using namespace engine;

namespace {

// Follows a lazy atlas from its JSON through the first draw, which loads its material, to the
// unload once nothing draws it. Show puts a sprite under a panel, Runtime::RunFrame lets the panel
// fill its draw calls, and that is when the load hook runs. While a draw call uses the texture,
// Unload refuses; after the sprite is hidden it succeeds and clears the atlas's handle. The last
// test looks at the draw-call records themselves: grouping, order, the refill index and the active
// list.
constexpr const char* kLazyAtlas =
    R"({"lazy": true, "material": "ui/lazy-mat", "unloadFrame": 120,
        "sprites": {"icon": {"width": 16, "height": 16}}})";

// Replaces the atlas hooks with lambdas that record each load, registration and note, so the tests
// can check both how often and in what order they ran. The load hook also supplies a fresh
// material and texture, needing no real asset.
class UiLazyAtlasTest : public assettest::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        UiToolkit::Register();
        runtime = std::make_unique<Runtime>();
        // The draw-call records are static and outlive a test, so they are reset to keep one
        // test's entries out of the next.
        UiDrawCalls::Reset();
        UiAtlas::SetLazyLoadHook([this](UiAtlas&, std::string_view file) -> Material* {
            loads.push_back(std::string(file));
            auto* material = Assets::Create<Material>();
            // Kept in a member so the tests can compare against it. The Ref does not keep the
            // texture alive: it reads as false after the atlas unloads.
            texture = Assets::Create<Texture2D>(32, 32, TextureFormat::RGBA32, false, false);
            material->SetMainTexture(texture.Get());
            return material;
        });
        UiAtlas::SetLazyRegisterHook([this](UiAtlas& atlas) { registered.push_back(atlas.name()); });
        UiAtlas::SetNoteHook([this](std::string_view format, std::string_view name) {
            notes.push_back(std::string(format) + "|" + std::string(name));
        });
    }
    void TearDown() override {
        // The hooks are static and capture this fixture, so they are cleared before it goes away.
        // Otherwise a later load would write into a destroyed object.
        UiAtlas::SetLazyLoadHook({});
        UiAtlas::SetLazyRegisterHook({});
        UiAtlas::SetNoteHook({});
        // Taken down in the reverse of SetUp's order: the runtime goes before the asset support
        // beneath it.
        runtime.reset();
        AssetTest::TearDown();
    }
    UiAtlas* LazyAtlas(const std::string& name = "lazy") {
        UiAtlas* atlas = UiAtlas::Load(kLazyAtlas, name, {});
        EXPECT_NE(atlas, nullptr);
        return atlas;
    }
    // A panel with one sprite of the atlas.
    UiSprite* Show(UiAtlas* atlas, SceneObject*& panelObject) {
        // Handed back through the reference so that the caller can reach the panel as well as the
        // sprite.
        panelObject = SceneObject::Create("panel");
        panelObject->AddComponent<UiPanel>();
        auto* sprite = SceneObject::Create("icon", panelObject)->AddComponent<UiSprite>();
        sprite->SetAtlas(atlas);
        // The name has to match a sprite in the atlas; without one the sprite has no content and
        // makes no draw call.
        sprite->SetSpriteName("icon");
        return sprite;
    }

    std::unique_ptr<Runtime> runtime;
    std::vector<std::string> loads, registered, notes;
    Ref<Texture2D> texture;
};

TEST_F(UiLazyAtlasTest, ALazyAtlasReadsItsFieldsAndLoadsOnlyWhenFirstDrawn) {
    UiAtlas* atlas = LazyAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->mLazy);
    EXPECT_EQ(atlas->mUnloadFrame, 120);
    EXPECT_EQ(atlas->materialFile(), "ui/lazy-mat");
    // Asking for the texture does not itself load the material.
    EXPECT_EQ(atlas->GetTexture(), nullptr);
    SceneObject* panel = nullptr;
    Show(atlas, panel);
    // Neither does assigning the atlas and a sprite name; the load waits for a frame.
    EXPECT_TRUE(loads.empty());
    // Two frames against a single expected load: the second must reuse the material from the
    // first.
    runtime->RunFrame();
    runtime->RunFrame();
    EXPECT_EQ(loads, (std::vector<std::string>{"ui/lazy-mat"}));
    EXPECT_EQ(registered, (std::vector<std::string>{"lazy"}));
    EXPECT_EQ(atlas->GetTexture(), texture.Get());
    EXPECT_TRUE(UiDrawCalls::CheckActiveTexture(texture.Get()));
    // A plain atlas keeps its default delay; a malformed lazy one is refused.
    EXPECT_EQ(UiAtlas::Load(R"({"lazy": true, "sprites": {}})", "bad", {}), nullptr);
    // The flag has to be a real boolean; the number 1 is refused even with a material given.
    EXPECT_EQ(UiAtlas::Load(R"({"lazy": 1, "material": "m", "sprites": {}})", "bad", {}), nullptr);
}

TEST_F(UiLazyAtlasTest, APlainAtlasHasNoLazyTextureAndDoesNotUnload) {
    auto* sheet = Assets::Create<Texture2D>(64, 64, TextureFormat::RGBA32, false, false);
    UiAtlas* atlas = UiAtlas::Load(R"({"texture": "t", "sprites": {"a": {"width": 8, "height": 8}}})", "plain",
                                   [&](std::string_view) -> Asset* { return sheet; });
    ASSERT_NE(atlas, nullptr);
    EXPECT_FALSE(atlas->mLazy);
    EXPECT_EQ(atlas->mUnloadFrame, UiAtlas::kDefaultUnloadFrame);
    EXPECT_EQ(atlas->texture(), sheet);
    // A plain atlas answers through texture(), while GetTexture() reports just a lazily loaded
    // one.
    EXPECT_EQ(atlas->GetTexture(), nullptr);
    // Both ways of unloading refuse a plain atlas, leaving its texture in place and noting
    // nothing.
    EXPECT_FALSE(atlas->Unload());
    EXPECT_FALSE(atlas->UnloadData());
    EXPECT_EQ(atlas->texture(), sheet);
    EXPECT_TRUE(notes.empty());
}

TEST_F(UiLazyAtlasTest, ADrawnLazyAtlasStaysAndAnUndrawnOneUnloadsWithOneNote) {
    UiAtlas* atlas = LazyAtlas();
    SceneObject* panel = nullptr;
    UiSprite* sprite = Show(atlas, panel);
    runtime->RunFrame();
    // Taken after the frame, because the atlas has no material before its first draw.
    Ref<Material> material = atlas->mWeakMaterial;
    ASSERT_TRUE(material);
    ASSERT_TRUE(texture);

    // Refused while the sprite is on show: the material keeps its texture and no note is made.
    EXPECT_FALSE(atlas->Unload());
    EXPECT_TRUE(material);
    EXPECT_TRUE(texture);
    EXPECT_EQ(material->mainTexture(), texture.Get());
    EXPECT_TRUE(notes.empty());
    // The atlas holds its material only weakly, but its draw call holds it while drawn.
    Assets::UnloadUnused();
    EXPECT_TRUE(material);
    EXPECT_TRUE(texture);

    sprite->sceneObject().SetActive(false);
    // The panel needs a frame to refill without the hidden sprite and drop the draw call that
    // holds the material.
    runtime->RunFrame();
    EXPECT_FALSE(UiDrawCalls::CheckActiveTexture(texture.Get()));
    // The material and texture are gone as soon as this returns, as the two Refs below show,
    // without a call to UnloadUnused.
    EXPECT_TRUE(atlas->Unload());
    // The hook joins the raw format and the atlas name with "|", so the placeholder is still
    // unfilled here.
    EXPECT_EQ(notes, (std::vector<std::string>{"UIAtlas UnloadData: {0}|lazy"}));
    EXPECT_EQ(atlas->GetTexture(), nullptr);
    // The atlas's own handle was cleared, not merely left pointing at a destroyed material.
    EXPECT_TRUE(atlas->mWeakMaterial.IsUnset());
    EXPECT_FALSE(material);
    EXPECT_FALSE(texture);

    // The handle is cleared: nothing more to unload, and nothing is noted.
    EXPECT_FALSE(atlas->UnloadData());
    EXPECT_FALSE(atlas->Unload());
    EXPECT_EQ(notes.size(), 1u);

    // Drawn again, it loads again and registers again.
    sprite->sceneObject().SetActive(true);
    // Clearing the handle is what lets this frame go through the load hook again.
    runtime->RunFrame();
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_EQ(registered.size(), 2u);
    EXPECT_NE(atlas->GetTexture(), nullptr);
}

TEST_F(UiLazyAtlasTest, APanelMakesOneDrawCallPerTextureAndAdvancesTheIndexWhenItRefills) {
    // Two textures of the same size and format, so nothing but their identity separates the draw
    // calls.
    auto* a = Assets::Create<Texture2D>(8, 8, TextureFormat::RGBA32, false, false);
    auto* b = Assets::Create<Texture2D>(8, 8, TextureFormat::RGBA32, false, false);
    UiAtlas* atlas = UiAtlas::Load(R"({"texture": "t", "sprites": {"s": {"width": 8, "height": 8}}})", "plain",
                                   [&](std::string_view) -> Asset* { return a; });
    SceneObject* panelObject = SceneObject::Create("panel");
    auto* panel = panelObject->AddComponent<UiPanel>();
    auto* front = SceneObject::Create("front", panelObject)->AddComponent<UiTexture>();
    // This widget is created before the sprites but given a higher depth, so creation order and
    // depth order disagree.
    front->SetMainTexture(b);
    front->SetDepth(5);
    // Both sprites share one atlas texture and must end up in a single draw call.
    for (const char* name : {"s1", "s2"}) {
        auto* s = SceneObject::Create(name, panelObject)->AddComponent<UiSprite>();
        s->SetAtlas(atlas);
        s->SetSpriteName("s");
    }
    // A sprite without content and a widget under a nested panel draw nothing here.
    SceneObject::Create("empty", panelObject)->AddComponent<UiSprite>()->SetAtlas(atlas);
    SceneObject* nested = SceneObject::Create("nested", panelObject);
    nested->AddComponent<UiPanel>();

    // The index is shared by all panels, so the test compares with its value here instead of a
    // fixed number.
    const std::int32_t before = UiDrawCalls::drawIndex();
    runtime->RunFrame();
    ASSERT_EQ(panel->drawCalls().size(), 2u);
    // Ordered by depth: the sprites (depth 0) before the texture (depth 5).
    EXPECT_EQ(panel->drawCalls()[0]->drawTexture.Get(), a);
    EXPECT_EQ(panel->drawCalls()[1]->drawTexture.Get(), b);
    // Both panels filled once (the nested one with nothing).
    EXPECT_EQ(UiDrawCalls::drawIndex(), before + 2);
    EXPECT_EQ(UiDrawCalls::activeList().size(), 2u);

    runtime->RunFrame();
    EXPECT_EQ(UiDrawCalls::drawIndex(), before + 2);  // nothing changed: no refill
    // A colour change refills the outer panel alone, so the index rises by 1; the nested panel has
    // nothing new.
    front->SetColor({1, 0, 0, 1});
    runtime->RunFrame();
    EXPECT_EQ(UiDrawCalls::drawIndex(), before + 3);

    // A hidden panel's draw calls leave the active list; the index stays.
    panelObject->SetActive(false);
    // Hiding takes effect at once, without waiting for a frame.
    EXPECT_TRUE(UiDrawCalls::activeList().empty());
    EXPECT_FALSE(UiDrawCalls::CheckActiveTexture(a));
    runtime->RunFrame();
    EXPECT_EQ(UiDrawCalls::drawIndex(), before + 3);
    panelObject->SetActive(true);
    // Coming back does need a frame, in which the panel puts its draw calls on the active list
    // again.
    runtime->RunFrame();
    EXPECT_TRUE(UiDrawCalls::CheckActiveTexture(a));
    // Destroying the panel takes its draw calls off the list immediately, just as hiding it does.
    Object::DestroyImmediate(panelObject);
    EXPECT_TRUE(UiDrawCalls::activeList().empty());
    EXPECT_FALSE(UiDrawCalls::CheckActiveTexture(nullptr));
}

}  // namespace
