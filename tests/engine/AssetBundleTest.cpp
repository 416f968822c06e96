/*
 * Exercises AssetBundle against bundles that exist only in memory. The fixture installs an archive
 * opener that turns a file path and offset into an archive over a declared set of entries, or into
 * a refusal with a reason. The tests open, load and unload through AssetBundle's own functions,
 * then judge the result by returned pointers, handles and the captured log. Asynchronous requests
 * finish when a Runtime runs its next frame or when a test calls Complete. The opener is global
 * state, so the fixture sets it before each test and clears it afterwards.
 */
#include "engine/AssetBundle.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "AssetTestSupport.h"
#include "engine/Material.h"
#include "engine/Runtime.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

// An in-memory bundle reader: the bundles the test declares, by file and offset.
struct FakeBundle {
    // Name and content of each entry. The position is the index used by Count, Name and Read, and
    // tests rely on it: the atlas is entry 1, so it is also the second result of LoadAllAssets.
    std::vector<std::pair<std::string, std::string>> entries;
    // Names whose Read fails. Such an entry is still counted and named, so it appears in the asset
    // list and fails when its content is wanted.
    std::set<std::string> unreadable;
};

class FakeArchive : public BundleArchive {
public:
    // Copies the bundle, so an archive already open doesn't change when a test later edits
    // mBundles.
    explicit FakeArchive(const FakeBundle& b) : mBundle(b) {}
    std::size_t Count() const override { return mBundle.entries.size(); }
    std::string Name(std::size_t i) const override { return mBundle.entries[i].first; }
    // A failure leaves `out` untouched and explains itself in `why`; that text later turns up in
    // the log after the entry's name.
    bool Read(std::size_t i, std::string& out, std::string& why) const override {
        if (mBundle.unreadable.contains(mBundle.entries[i].first)) {
            why = "CRC mismatch";
            return false;
        }
        out = mBundle.entries[i].second;
        return true;
    }

private:
    FakeBundle mBundle;
};

class AssetBundleTest : public assettest::AssetTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because it creates mDir, from which the bundle's path is
        // built below.
        AssetTest::SetUp();
        // The opener captures the fixture, so it must not outlive it; TearDown replaces it with an
        // empty one.
        AssetBundle::SetArchiveOpener([this](const std::filesystem::path& file, std::uint64_t offset,
                                             std::string& why) -> std::unique_ptr<BundleArchive> {
            // Counted before the lookup, so refused opens count too. An unchanged mOpens therefore
            // proves that AssetBundle decided without asking the opener.
            ++mOpens;
            // The match is on the exact path text plus the offset. The lookup happens at open
            // time, so a bundle added to mBundles during a test is found by the next open.
            auto it = mBundles.find({file.string(), offset});
            if (it == mBundles.end()) {
                why = "not a bundle";
                return nullptr;
            }
            return std::make_unique<FakeArchive>(it->second);
        });
        // No such file is written to the scratch directory; the path serves as a key into
        // mBundles.
        mUi = (mDir / "ui.bytes").string();
        // Five assets and one marker entry, ".jux3/main", whose content names the main asset; its
        // padding of a space and a newline has to be trimmed. The material names the atlas in
        // different letter case to test the lookup. The atlas is valid (2 x 2 pixels of 4 bytes is
        // 16), while "short" is 5 bytes and can't even hold the 8-byte texture header. The last
        // braces make lost.txt unreadable.
        mBundles[{mUi, 100}] = FakeBundle{{{"Assets/Data/ui/frame.tpl", R"({"name":"frame"})"},
                                          {"Assets/Data/ui/atlas.tex", assettest::RawTexture(2, 2, 4, 1, 16)},
                                          {"Assets/Data/ui/frame.mat", R"({"textures":{"_MainTex":"assets/data/ui/ATLAS.tex"}})"},
                                          {".jux3/main", " Assets/Data/ui/frame.tpl\n"},
                                          {"Assets/Data/ui/broken.tex", "short"},
                                          {"Assets/Data/ui/lost.txt", "x"}},
                                         {"Assets/Data/ui/lost.txt"}};
    }
    void TearDown() override {
        // The base TearDown runs while the opener is still installed, because it completes pending
        // operations and a pending open may still call it.
        AssetTest::TearDown();
        AssetBundle::SetArchiveOpener({});
    }

    std::map<std::pair<std::string, std::uint64_t>, FakeBundle> mBundles;
    std::string mUi;
    int mOpens = 0;
};

TEST_F(AssetBundleTest, OpensAtAnOffsetAndListsItsAssets) {
    AssetBundle* bundle = AssetBundle::LoadFromFile(mUi, 100);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "ui.bytes");
    EXPECT_EQ(bundle->offset(), 100u);
    // Names keep the spelling and order of the entries, without the main marker. The broken and
    // the unreadable asset are listed as well, and no error is logged for them at this point.
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"Assets/Data/ui/frame.tpl", "Assets/Data/ui/atlas.tex", "Assets/Data/ui/frame.mat",
                                        "Assets/Data/ui/broken.tex", "Assets/Data/ui/lost.txt"}));
    EXPECT_EQ(bundle->mainAssetName(), "Assets/Data/ui/frame.tpl");
    EXPECT_TRUE(bundle->Contains("ASSETS/DATA/UI/FRAME.TPL"));
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{bundle});
    EXPECT_EQ(Errors(), 0);

    // Elsewhere in the same file there is no bundle: refused, naming the file and offset.
    EXPECT_EQ(AssetBundle::LoadFromFile(mUi, 0), nullptr);
    EXPECT_EQ(Logged(LogType::Error, "cannot open " + mUi + " (offset 0): not a bundle"), 1);
}

TEST_F(AssetBundleTest, OpeningTheSameBundleTwiceFails) {
    AssetBundle* first = AssetBundle::LoadFromFile(mUi, 100);
    ASSERT_NE(first, nullptr);
    // Also through another spelling of the same file.
    EXPECT_EQ(AssetBundle::LoadFromFile((mDir / "." / "ui.bytes").string(), 100), nullptr);
    // A refused request is finished at once instead of waiting for a frame, with no bundle in it.
    auto async = AssetBundle::LoadFromFileAsync(mUi, 100);
    EXPECT_TRUE(async->IsPending() == false);
    EXPECT_EQ(async->assetBundle(), nullptr);
    EXPECT_EQ(Logged(LogType::Error, "is already open"), 2);
    // Both refusals came before the opener was called.
    EXPECT_EQ(mOpens, 1);

    // Once unloaded it opens again.
    first->Unload(false);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_NE(AssetBundle::LoadFromFile(mUi, 100), nullptr);
}

TEST_F(AssetBundleTest, AsynchronousOpenCompletesAtTheNextFrameAndBlocksASecondOpen) {
    Runtime runtime;
    // Puts the request inside a running frame, so that the next RunFrame counts as a later one and
    // completes it.
    runtime.RunFrame();
    auto request = AssetBundle::LoadFromFileAsync(mUi, 100);
    EXPECT_FALSE(request->isDone());
    // The request has only reserved the path and offset. That reservation is what refuses the
    // direct open below, with a different message from the one for an open bundle.
    EXPECT_EQ(mOpens, 0);
    EXPECT_EQ(AssetBundle::LoadFromFile(mUi, 100), nullptr);
    EXPECT_EQ(Logged(LogType::Error, "is already being opened"), 1);
    runtime.RunFrame();
    ASSERT_TRUE(request->isDone());
    AssetBundle* bundle = request->assetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->mainAssetName(), "Assets/Data/ui/frame.tpl");

    // A failed asynchronous open leaves nothing reserved.
    auto bad = AssetBundle::LoadFromFileAsync(mUi, 7);
    // Finishes the request on the spot, without a frame.
    bad->Complete();
    EXPECT_EQ(bad->assetBundle(), nullptr);
    EXPECT_EQ(Logged(LogType::Error, "(offset 7)"), 1);
    // With a bundle now declared at offset 7, a reservation left over from the failed request
    // would make this open fail. The bundle has no main marker, which is allowed.
    mBundles[{mUi, 7}] = FakeBundle{{{"a.txt", "a"}}, {}};
    EXPECT_NE(AssetBundle::LoadFromFile(mUi, 7), nullptr);
}

TEST_F(AssetBundleTest, LoadsOneOrAllAssetsByExtension) {
    AssetBundle* bundle = AssetBundle::LoadFromFile(mUi, 100);
    ASSERT_NE(bundle, nullptr);
    auto* material = bundle->LoadAsset<Material>("Assets/Data/ui/frame.mat");
    ASSERT_NE(material, nullptr);
    // The texture a material names is an asset of the same bundle, loaded once.
    auto* atlas = bundle->LoadAsset<Texture2D>("assets/data/ui/atlas.tex");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(material->mainTexture(), atlas);
    // The material asked for "ATLAS.tex", yet the texture is named after the entry's own spelling.
    EXPECT_EQ(atlas->name(), "atlas");
    EXPECT_NE(bundle->LoadMainAsset(), nullptr);
    EXPECT_EQ(bundle->LoadMainAsset()->name(), "frame");
    EXPECT_EQ(bundle->LoadAsset("Assets/Data/ui/none.txt"), nullptr);
    // Asking for an asset the bundle doesn't have gives null without logging an error.
    EXPECT_EQ(Errors(), 0);

    // All: the three that load; the bad texture and the unreadable entry are logged.
    const auto all = bundle->LoadAllAssets();
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(Logged(LogType::Error, "cannot load \"Assets/Data/ui/broken.tex\""), 1);
    EXPECT_EQ(Logged(LogType::Error, "cannot read \"Assets/Data/ui/lost.txt\": CRC mismatch"), 1);
    // Results follow entry order, and an asset loaded earlier is returned again, not decoded a
    // second time.
    EXPECT_EQ(all[1], atlas);
}

TEST_F(AssetBundleTest, AsynchronousLoads) {
    Runtime runtime;
    runtime.RunFrame();
    AssetBundle* bundle = AssetBundle::LoadFromFile(mUi, 100);
    ASSERT_NE(bundle, nullptr);
    auto one = bundle->LoadAssetAsync("Assets/Data/ui/atlas.tex");
    auto all = bundle->LoadAllAssetsAsync();
    EXPECT_FALSE(one->isDone());
    // Reading a request early gives null or an empty list; it doesn't force the load.
    EXPECT_EQ(one->asset(), nullptr);
    EXPECT_TRUE(all->allAssets().empty());
    runtime.RunFrame();
    ASSERT_TRUE(one->isDone());
    ASSERT_TRUE(all->isDone());
    EXPECT_NE(dynamic_cast<Texture2D*>(one->asset()), nullptr);
    EXPECT_EQ(all->allAssets().size(), 3u);
    // On a request for all assets, asset() is the first of the results.
    EXPECT_EQ(all->asset(), all->allAssets()[0]);

    // A load whose bundle is unloaded before it runs completes with nothing.
    auto late = bundle->LoadAssetAsync("Assets/Data/ui/frame.tpl");
    bundle->Unload(false);
    runtime.RunFrame();
    EXPECT_TRUE(late->isDone());
    EXPECT_EQ(late->asset(), nullptr);
    EXPECT_EQ(Logged(LogType::Warning, "unloaded before"), 1);
}

TEST_F(AssetBundleTest, UnloadWithAndWithoutTheLoadedObjects) {
    AssetBundle* bundle = AssetBundle::LoadFromFile(mUi, 100);
    ASSERT_NE(bundle, nullptr);
    // Unload ends the bundle object, so the raw pointer must not be used afterwards; this weak
    // handle shows that it is gone.
    Ref<AssetBundle> bundleRef(bundle);
    StrongRef<Asset> kept(bundle->LoadAsset("Assets/Data/ui/atlas.tex"));
    Ref<Asset> loose(bundle->LoadAsset("Assets/Data/ui/frame.tpl"));
    bundle->Unload(false);
    EXPECT_FALSE(bundleRef);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(loose);  // stays until an unload of unreferenced assets

    // One asset goes: the template has no strong holder, while `kept` still counts as one for the
    // atlas.
    EXPECT_EQ(Assets::UnloadUnused(), 1);
    EXPECT_FALSE(loose);
    EXPECT_TRUE(kept);

    bundle = AssetBundle::LoadFromFile(mUi, 100);
    ASSERT_NE(bundle, nullptr);
    Asset* fresh = bundle->LoadAsset("Assets/Data/ui/atlas.tex");
    EXPECT_NE(fresh, kept.Get());  // a reopened bundle makes its assets anew
    StrongRef<Asset> held(fresh);
    bundle->Unload(true);
    EXPECT_FALSE(held);  // destroyed with the bundle, strong or not
    EXPECT_TRUE(kept);   // loaded from the earlier opening: not this bundle's
}

TEST_F(AssetBundleTest, RefusedBundles) {
    // A main entry naming an asset the bundle lacks.
    const std::string odd = (mDir / "odd.bytes").string();
    // The marker names b.txt, but the bundle holds a.txt alone.
    mBundles[{odd, 0}] = FakeBundle{{{"a.txt", "a"}, {".jux3/main", "b.txt"}}, {}};
    EXPECT_EQ(AssetBundle::LoadFromFile(odd), nullptr);
    EXPECT_EQ(Logged(LogType::Error, "cannot open " + odd + " (offset 0): main asset \"b.txt\""), 1);
    // Without a reader every open fails, logged with the path.
    AssetBundle::SetArchiveOpener({});
    EXPECT_EQ(AssetBundle::LoadFromFile(mUi, 100), nullptr);
    EXPECT_EQ(Logged(LogType::Error, "no bundle reader installed, cannot open " + mUi), 1);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, PathsInsideTheApplicationPackage) {
    // The part after "!assets/" is taken relative to the directory before the "!", so this names
    // mDir / "ui.bytes".
    const std::string inApp = mDir.string() + "!assets/ui.bytes";
    EXPECT_EQ(AssetBundle::ResolvePath(inApp), mDir / "ui.bytes");
    // A ".." could climb out of the directory. In the next case the rest starts with a slash, and
    // joining an absolute path with std::filesystem discards the left side. Both give no path at
    // all.
    EXPECT_EQ(AssetBundle::ResolvePath(mDir.string() + "!assets/../x"), std::nullopt);
    EXPECT_EQ(AssetBundle::ResolvePath(mDir.string() + "!assets//etc/x"), std::nullopt);
    AssetBundle* bundle = AssetBundle::LoadFromFile(inApp, 100);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "ui.bytes");
    // The same file by its plain path is the same bundle.
    EXPECT_EQ(AssetBundle::LoadFromFile(mUi, 100), nullptr);
}

}  // namespace
