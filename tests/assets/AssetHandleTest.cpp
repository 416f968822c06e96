// Commit, the weak and strong handles of the index records, and the cache operations.
#include <gtest/gtest.h>

#include <string>

#include "AssetIndexFixture.h"
#include "assets/RawAssetKinds.h"
#include "engine/Mesh.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/TextAsset.h"

namespace assettest {
namespace {

using Plumo::AssetObject;

// Starts each test from an index that holds a, b and c from one update package, with nothing
// committed to their records yet.
class AssetHandleTest : public AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        // The package must be on disk before Init, which builds the index from the files it finds
        // at that moment. The names lose their extension, so "a.txt" is looked up as "a".
        Package(Update() / "p.jux3", {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}});
        Manager::Init();
    }
    // The object has no tie to the package's bytes: Commit takes the object it is handed, so the
    // tests can fill a record without a loader.
    static engine::TextAsset* NewText(const std::string& name) {
        return engine::Assets::Create<engine::TextAsset>(std::string("x"), name);
    }
    // Complete finishes the operation on the spot, so callers can check what survived without
    // running frames.
    static void UnloadUnused() {
        auto op = engine::Resources::UnloadUnusedAssets();
        op->Complete();
    }
};

TEST_F(AssetHandleTest, TheFirstLiveObjectWinsAndNoneFailsForTheRestOfTheRun) {
    auto info = Manager::GetAssetInfo("a");
    engine::TextAsset* first = NewText("first");
    engine::TextAsset* second = NewText("second");
    EXPECT_EQ(info->Commit(first).object(), first);
    EXPECT_EQ(info->loadType(), Manager::LoadType::Common);
    EXPECT_EQ(info->Commit(second).object(), first) << "the second commit stores nothing";
    EXPECT_EQ(Manager::GetAsset("A").object(), first);

    // Once the object is gone the record reads as never loaded, and a commit stores anew.
    engine::Assets::Destroy(first);
    EXPECT_FALSE(Manager::GetAsset("a"));
    AssetObject out;
    // False means the record still has to be loaded. The failed record further down gives true
    // with an empty result, which tells the two kinds of "no object" apart.
    EXPECT_FALSE(Manager::CheckJux3AssetInfo(*info, out));
    EXPECT_EQ(info->Commit(second).object(), second);

    // A commit of none marks the record failed, once and for good.
    auto failed = Manager::GetAssetInfo("b");
    testsupport::LogCapture log;
    EXPECT_FALSE(failed->Commit(nullptr));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Asset Error : Commit null b"});
    EXPECT_TRUE(failed->failed());
    EXPECT_TRUE(Manager::CheckJux3AssetInfo(*failed, out));
    EXPECT_FALSE(out);
    EXPECT_FALSE(Manager::GetAsset("b"));
    EXPECT_FALSE(Manager::MarkCache("b", true));
    EXPECT_EQ(log.Errors().size(), 1u) << "a failed record refuses MarkCache without a log";
    EXPECT_FALSE(Manager::Cache("b"));
}

TEST_F(AssetHandleTest, StrongHandlesKeepTheirObjectAcrossAnUnloadOfUnreferencedAssets) {
    auto weak = Manager::GetAssetInfo("a");
    auto strong = Manager::GetAssetInfo("b");
    ASSERT_TRUE(Manager::MarkCache("b", true)) << "the cache bit may be set before the first load";
    // A Ref only watches its object: it reads as null once the object is unloaded and does not
    // keep it alive, so it can report on the handles without affecting them.
    engine::Ref<engine::TextAsset> weakObject = NewText("wa");
    engine::Ref<engine::TextAsset> strongObject = NewText("sb");
    weak->Commit(weakObject.Get());
    strong->Commit(strongObject.Get());
    EXPECT_FALSE(weak->mHandle.strong());
    // The kind of handle follows the cache bit that was set before the commit; both records were
    // otherwise filled in the same way.
    EXPECT_TRUE(strong->mHandle.strong());

    UnloadUnused();
    EXPECT_FALSE(weakObject);
    EXPECT_FALSE(Manager::GetAsset("a"));
    EXPECT_TRUE(strongObject);
    EXPECT_EQ(Manager::GetAsset("b").object(), strongObject.Get());

    // Back to weak: the record stays committed until the object goes.
    ASSERT_TRUE(Manager::MarkCache("b", false));
    EXPECT_TRUE(strong->mHandle.allocated());
    EXPECT_EQ(Manager::GetAsset("b").object(), strongObject.Get());
    UnloadUnused();
    EXPECT_FALSE(strongObject);
    EXPECT_FALSE(Manager::GetAsset("b"));
    // After validate the record holds no handle to the object that has gone.
    strong->validate();
    EXPECT_FALSE(strong->mHandle.allocated());

    // Weak to strong on a live committed object keeps it alive.
    engine::Ref<engine::TextAsset> later = NewText("later");
    // The record takes this commit because its first object was unloaded above. MarkCache then
    // turns the weak handle strong in place, without another commit.
    weak->Commit(later.Get());
    ASSERT_TRUE(Manager::MarkCache("A", true));
    UnloadUnused();
    EXPECT_TRUE(later);
    EXPECT_EQ(Manager::GetAsset("a").object(), later.Get());
}

TEST_F(AssetHandleTest, RawAssetsAreHeldWeaklyUnlessCached) {
    auto info = Manager::GetAssetInfo("c");
    auto raw = std::make_shared<Plumo::AssetBundleManager::RawAsset_File>(nullptr, "c");
    EXPECT_EQ(info->Commit(AssetObject(raw)).raw(), raw);
    EXPECT_EQ(Manager::GetAsset("c").raw(), raw);
    std::weak_ptr<Plumo::RawAsset> gone = raw;
    // This was the last owner, so the raw asset dies at once; unlike an engine object it needs no
    // unload pass.
    raw.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(Manager::GetAsset("c"));

    auto cached = std::make_shared<Plumo::AssetBundleManager::RawAsset_File>(nullptr, "c2");
    ASSERT_TRUE(Manager::MarkCache("c", true));
    info->Commit(AssetObject(cached));
    std::weak_ptr<Plumo::RawAsset> held = cached;
    cached.reset();
    EXPECT_FALSE(held.expired());
    // Clearing the bit gives up the only remaining ownership, so the asset is destroyed within
    // this call.
    ASSERT_TRUE(Manager::MarkCache("c", false));
    EXPECT_TRUE(held.expired());
}

TEST_F(AssetHandleTest, MarkCacheOfAnUnknownNameLogsAndRefuses) {
    testsupport::LogCapture log;
    // The braces must reach the log unchanged, which shows that the name is not read as a format
    // string.
    EXPECT_FALSE(Manager::MarkCache("nowhere/x{0}", true));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"MarkCache failed : nowhere/x{0}"});
    EXPECT_FALSE(Manager::CacheAsync("nowhere/x{0}"));
    EXPECT_FALSE(Manager::Exists("nowhere/x{0}")) << "MarkCache adds no record";
}

TEST_F(AssetHandleTest, CacheLoadsThroughTheLoaderAndHoldsTheResultStrongly) {
    engine::Ref<engine::TextAsset> loaded;
    // The loader commits to the record itself, and Cache returns what it loaded. The handle comes
    // out strong although the loader never mentions caching.
    Manager::SetLoadAuto([&](std::string_view name) {
        loaded = NewText(std::string(name));
        return Manager::GetAssetInfo(name)->Commit(loaded.Get());
    });
    std::vector<std::string> posted;
    Manager::SetLoadAsync([&](std::string_view name) {
        posted.emplace_back(name);
        return true;
    });
    const AssetObject cached = Manager::Cache("a");
    EXPECT_EQ(cached.object(), loaded.Get());
    EXPECT_TRUE(Manager::GetAssetInfo("a")->mHandle.strong());
    UnloadUnused();
    EXPECT_TRUE(loaded);
    // The record is marked as cached when the request is posted, before an object exists, and the
    // loader gets the name as the caller spelled it: "B", not "b".
    EXPECT_TRUE(Manager::CacheAsync("B"));
    EXPECT_TRUE(Manager::GetAssetInfo("b")->cacheState());
    // No asset lies below this directory, so nothing is posted and the list still holds just "B".
    Manager::CacheAllAsync("nothing");
    EXPECT_EQ(posted, std::vector<std::string>{"B"});
}

TEST_F(AssetHandleTest, DestroyAssetWaitsForAnActiveRequest) {
    engine::Ref<engine::TextAsset> object = NewText("a");
    auto info = Manager::GetAssetInfo("a");
    info->Commit(object.Get());
    bool active = true;
    // The check is handed the record, not the caller's text, so the request for "A" is matched by
    // the indexed name "a".
    Manager::SetActiveRequestCheck([&](const Manager::Jux3AssetInfo& i) { return active && i.name == "a"; });
    EXPECT_TRUE(Manager::CheckAsyncRequest("A"));
    EXPECT_FALSE(Manager::DestroyAsset("a"));
    EXPECT_TRUE(object);

    active = false;
    EXPECT_TRUE(Manager::DestroyAsset("a"));
    EXPECT_FALSE(object);
    EXPECT_FALSE(info->mHandle.allocated());
    // True means that no live object is left under the name, which also holds for a second call
    // and for a name the index does not have.
    EXPECT_TRUE(Manager::DestroyAsset("a")) << "nothing live";
    EXPECT_TRUE(Manager::DestroyAsset("not/indexed"));

    // A failed record only loses its handle.
    auto failed = Manager::GetAssetInfo("b");
    failed->MarkFail();
    EXPECT_TRUE(Manager::DestroyAsset("b"));
}

TEST_F(AssetHandleTest, ASceneObjectBelowTheMeshFolderCommitsAsItsMesh) {
    auto info = Manager::GetAssetInfo("Assets/Artists/Scene/_Mesh/rock");
    engine::SceneObject* plain = engine::SceneObject::Create("rock");
    testsupport::LogCapture log;
    // Below this folder a scene object stands for its mesh. With none to be found the commit
    // counts as a failure, with a message that differs from the one for a null object.
    EXPECT_FALSE(info->Commit(plain)) << "no mesh filter";
    EXPECT_TRUE(info->failed());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Asset error : Commit Verify null Assets/Artists/Scene/_Mesh/rock"});

    engine::Mesh* mesh = engine::Assets::Create<engine::Mesh>();
    Manager::Jux3AssetInfo::ReferenceHooks hooks;
    hooks.SharedMesh = [&](engine::SceneObject&) { return mesh; };
    Manager::Jux3AssetInfo::SetReferenceHooks(hooks);
    // A new record is needed because the first one has failed for good. The lower-case path shows
    // that the folder is matched without regard to case.
    auto other = Manager::GetAssetInfo("assets/artists/scene/_mesh/TREE");
    EXPECT_EQ(other->Commit(engine::SceneObject::Create("tree")).object(), mesh);
    EXPECT_EQ(other->loadType(), Manager::LoadType::Fbx);
    // The mesh takes the record's name in the record's spelling, "TREE", and not that of the scene
    // object, "tree".
    EXPECT_EQ(mesh->name(), "assets/artists/scene/_mesh/TREE");

    // Elsewhere a scene object is committed as it is.
    auto common = Manager::GetAssetInfo("ui/panel");
    engine::SceneObject* panel = engine::SceneObject::Create("panel");
    EXPECT_EQ(common->Commit(panel).object(), panel);
    EXPECT_EQ(common->loadType(), Manager::LoadType::Common);
}

TEST_F(AssetHandleTest, UnloadAssetBundleClosesBundlesOfThatExactName) {
    // SetUp has already built the index, and Init builds only once until Free, so the new bundle
    // would otherwise go unseen.
    Manager::Free();
    Bundle(Update() / "ui.bytes", {{"Assets/Data/ui/a.txt", "1"}});
    Manager::Init();
    engine::Ref<engine::AssetBundle> bundle = Manager::mAssetBundleInfos().at(0)->bundle;
    ASSERT_TRUE(bundle);
    // Bundle names are compared with case, unlike asset names, so "UI.bytes" leaves "ui.bytes"
    // open.
    Manager::UnloadAssetBundle("UI.bytes");
    EXPECT_TRUE(bundle);
    Manager::UnloadAssetBundle("ui.bytes");
    EXPECT_FALSE(bundle);
    // The entry keeps its place in the table with an empty bundle, so the positions stored in the
    // records still fit.
    EXPECT_FALSE(Manager::mAssetBundleInfos().at(0)->bundle);
    EXPECT_TRUE(Manager::Exists("ui/a")) << "the index keeps the names";
}

}  // namespace
}  // namespace assettest
