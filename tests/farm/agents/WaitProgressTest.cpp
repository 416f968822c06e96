// The farm's fill bar: its child "progress" found once, the fill on the renderer's own
// material, the colour, a missing child, and the way back to its template pool.
#include <gtest/gtest.h>

#include "assets/AssetIndexFixture.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePoolExtensions.h"
#include "engine/Assets.h"
#include "engine/Material.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "farm/agents/WaitProgress.h"

namespace {

using engine::Color;

// The tests get their bar in two ways: Make builds one by hand around a known shared material, and
// the pool test spawns one from a template resource. Both need the component types registered in
// SetUp.
class WaitProgressTest : public assettest::AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        engine::SpriteRenderer::Register();
        WaitProgress::Register();
    }
    void TearDown() override {
        // Only the pool test creates the manager, hence the check. It is destroyed while the base
        // fixture is still set up.
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        AssetIndexFixture::TearDown();
    }
    // A bar made by hand, its child's renderer on a shared material; woken once complete.
    WaitProgress* Make(bool withChild) {
        engine::SceneObject* root = engine::SceneObject::Create("WaitCooldown");
        // The root stays inactive while it is put together. An active one would wake the bar as
        // soon as it is added, before the child it looks for exists.
        root->SetActive(false);
        auto* bar = root->AddComponent<WaitProgress>();
        if (withChild) {
            auto* renderer = engine::SceneObject::Create("progress", root)->AddComponent<engine::SpriteRenderer>();
            // Kept in the fixture so that a test can compare the bar's material with it and see
            // whether it was written to.
            shared = engine::Assets::Create<engine::Material>();
            renderer->SetSharedMaterial(shared);
        }
        root->SetActive(true);
        return bar;
    }
    engine::Material* shared = nullptr;
};

TEST_F(WaitProgressTest, TheFillGoesToTheRenderersOwnMaterial) {
    WaitProgress* bar = Make(true);
    ASSERT_TRUE(bar->mProgressCtrl);
    ASSERT_TRUE(bar->mMatrlCache);
    // A different material proves that the bar works on the renderer's own instance. Writing the
    // fill to the shared one would move every bar that uses it.
    EXPECT_NE(bar->mMatrlCache.Get(), shared);
    EXPECT_EQ(bar->mProperty_Fill, "_Fill");
    bar->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(bar->mMatrlCache->GetFloat("_Fill"), 0.25f);
    EXPECT_FALSE(shared->HasProperty("_Fill")) << "the shared material is left alone";
    bar->SetColor(Color(1, 0, 0, 1));
    // The colour is read back from the renderer, whereas the fill above is read from the material.
    EXPECT_EQ(bar->mProgressCtrl->color(), Color(1, 0, 0, 1));
}

TEST_F(WaitProgressTest, WithoutTheChildTheSettersDoNothing) {
    WaitProgress* bar = Make(false);
    EXPECT_FALSE(bar->mProgressCtrl);
    EXPECT_FALSE(bar->mMatrlCache);
    // With both references empty, the setters pass simply by returning.
    bar->SetProgress(1);
    bar->SetColor(Color(0, 1, 0, 1));
}

TEST_F(WaitProgressTest, DeInitGivesTheBarBackToItsPool) {
    // The template has the same shape as the bar from Make: the component on the root and a child
    // named "progress" with a renderer.
    Resource("addons/pembies/WaitCooldown.tpl", R"({"components": [{"type": "WaitProgress"}], "children": [
        {"name": "progress", "components": [{"type": "SpriteRenderer"}]}]})");
    Manager::Init();
    TemplateManager::Init();
    engine::SceneObject* parent = engine::SceneObject::Create("place");
    auto* bar = TemplatePoolExtensions::Spawn<WaitProgress>(parent, "addons/pembies/WaitCooldown", {});
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->mProgressCtrl);
    bar->DeInit();
    EXPECT_FALSE(bar->sceneObject().activeSelf());
    // Getting the same pointer from a second spawn shows that DeInit deactivated the bar and
    // returned it rather than destroying it.
    EXPECT_EQ(TemplatePoolExtensions::Spawn<WaitProgress>(parent, "addons/pembies/WaitCooldown", {}), bar);
}

}  // namespace
