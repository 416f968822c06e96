/*
 * Checks loading of assets by their path below the Resources directory, without the file
 * extension. The fixture writes a small set of files, and the tests load them at once or through
 * an operation that completes in a later frame. Loaded assets are shared: asking again for a path
 * gives the same object while it lives. The last test shows which handles keep an asset through an
 * unload of unused ones.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/Material.h"
#include "engine/Runtime.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

// Files for the tests: two text assets, a texture with a similarly named neighbour, a material
// that uses the texture, and a material whose JSON is broken.
class ResourcesTest : public assettest::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        Put("Resources/ab_idx.txt", "ui.bytes\nfx.bytes\n");
        Put("Resources/jux3_idx.txt", "levels.jux3\n");
        Put("Resources/ui/atlas.tex", assettest::RawTexture(2, 2, 4, 1, 16));
        // Without its last extension this is ui/atlas.b, so a search for ui/atlas that compared
        // only the start of the name could pick it by mistake.
        Put("Resources/ui/atlas.b.txt", "a longer name, not ui/atlas");
        Put("Resources/ui/frame.mat", R"({"textures":{"_MainTex":"ui/atlas"}})");
        Put("Resources/bad.mat", "{");
    }
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtension) {
    auto* abIdx = Resources::Load<TextAsset>("ab_idx");
    ASSERT_NE(abIdx, nullptr);
    EXPECT_EQ(abIdx->text(), "ui.bytes\nfx.bytes\n");
    EXPECT_EQ(abIdx->name(), "ab_idx");
    ASSERT_NE(Resources::Load<TextAsset>("jux3_idx"), nullptr);
    // Same object while it lives; the typed form refuses another kind.
    EXPECT_EQ(Resources::Load("ab_idx"), abIdx);
    EXPECT_EQ(Resources::Load<Texture2D>("ab_idx"), nullptr);

    auto* frame = Resources::Load<Material>("ui/frame");
    ASSERT_NE(frame, nullptr);
    // The material names its texture by resource path, and both ways of loading give one shared
    // object.
    EXPECT_EQ(frame->mainTexture(), Resources::Load("ui/atlas"));
    EXPECT_EQ(Resources::FindFile("ui/atlas"), mDir / "Resources/ui/atlas.tex");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ResourcesTest, MissingRefusedAndBadResources) {
    EXPECT_EQ(Resources::Load("nothing"), nullptr);
    EXPECT_EQ(Resources::Load("ui"), nullptr);  // a directory
    EXPECT_EQ(Resources::Load("AB_IDX"), nullptr);  // paths are case-sensitive
    EXPECT_TRUE(mLogged.empty());  // missing is an answer, not a failure

    // This path leads back to a file that exists, yet it is refused for its form. Together with
    // the absolute path that makes two warnings.
    EXPECT_EQ(Resources::Load("../Resources/ab_idx"), nullptr);
    EXPECT_EQ(Resources::Load("/etc/passwd"), nullptr);
    EXPECT_EQ(Logged(LogType::Warning, "refused path"), 2);

    EXPECT_EQ(Resources::Load("bad"), nullptr);
    EXPECT_EQ(Logged(LogType::Error, (mDir / "Resources/bad.mat").string()), 1);
    // A load that fails leaves no half-built asset behind.
    EXPECT_EQ(Assets::Count(), 0u);
}

TEST_F(ResourcesTest, AsynchronousLoadCompletesAtTheNextFrame) {
    Runtime runtime;
    runtime.RunFrame();
    auto request = Resources::LoadAsync("ab_idx");
    auto missing = Resources::LoadAsync("nothing");
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);
    EXPECT_EQ(Assets::Count(), 0u);  // no work within the frame that asked
    runtime.RunFrame();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->progress(), 1.0f);
    auto* text = dynamic_cast<TextAsset*>(request->asset());
    ASSERT_NE(text, nullptr);
    // A synchronous load afterwards finds the object the operation loaded.
    EXPECT_EQ(text, Resources::Load("ab_idx"));
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);

    // Dropped by its starter, an operation still completes.
    Resources::LoadAsync("jux3_idx");
    EXPECT_EQ(AsyncOperation::PendingCount(), 1u);
    runtime.RunFrame();
    AsyncOperation::UpdateAll();
    EXPECT_EQ(AsyncOperation::PendingCount(), 0u);
    EXPECT_EQ(Assets::FindAll<TextAsset>().size(), 2u);  // ab_idx and jux3_idx
}

TEST_F(ResourcesTest, UnloadOfUnreferencedResourcesAndReload) {
    // A Ref only watches an asset, while a StrongRef keeps it. The material is kept by
    // frameHolder, and the texture only through the material.
    Ref<Asset> weak(Resources::Load("ab_idx"));
    StrongRef<Asset> strong(Resources::Load("jux3_idx"));
    Ref<Asset> frame(Resources::Load("ui/frame"));
    Ref<Asset> atlas(Resources::Load("ui/atlas"));
    StrongRef<Asset> frameHolder(frame);
    // Complete finishes the operation on the spot, as no frames run in this test.
    Resources::UnloadUnusedAssets()->Complete();
    EXPECT_FALSE(weak);
    EXPECT_TRUE(strong);
    EXPECT_TRUE(frame);
    EXPECT_TRUE(atlas);  // the held material keeps its texture
    Asset* again = Resources::Load("ab_idx");
    ASSERT_NE(again, nullptr);  // loads anew
    EXPECT_EQ(Resources::Load("jux3_idx"), strong.Get());

    // An explicit unload destroys the asset even though a StrongRef still holds it, and the handle
    // then reads as none.
    Resources::UnloadAsset(strong.Get());
    EXPECT_FALSE(strong);
}

}  // namespace
