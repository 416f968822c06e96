// The template pools: spawn and recycle through the objects pool, the pooled handles, the
// idle sweep on the virtual clock, and the asynchronous form's per-frame budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TemplatePoolFixture.h"
#include "assets/SceneLoad.h"
#include "assets/TemplateDestroyer.h"
#include "engine/PooledRef.h"
#include "engine/Resources.h"

namespace assettest {
namespace {

using Ext = TemplatePoolExtensions;
using State = TemplatePool::CacheState;

// Every test here starts from the fixture's running manager, with mParent and mOther as ready
// parents, and reaches the pool behind the static Spawn helpers through Pool().
class TemplatePoolTest : public TemplatePoolFixture {
protected:
    // Gives -1 when the name has no cache entry, so an expected 0 also proves that the entry
    // outlived its free instances.
    static int FreeCount(const char* name) {
        TemplatePool::Cache* cache = Pool().FindCache(name);
        return cache ? static_cast<int>(cache->freeObjects.size()) : -1;
    }
};

TEST_F(TemplatePoolTest, SpawnRecycleSpawnGivesTheSameObjectActiveUnderTheNewParent) {
    engine::SceneObject* first = Ext::SpawnSceneObject(mParent, "tpl/marked");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), mParent);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform().localScale().x, 1.0f);  // the root gets scale 1
    // The handle is bound to this one hand-out, not to the object. The same object comes back
    // below, so a plain pointer would still match, while this handle must stay empty and a newly
    // taken one must be live.
    engine::PooledRef<engine::SceneObject> before(first);

    Ext::GreenRecycle(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->parent(), Pool().poolSharedSection());
    EXPECT_FALSE(before) << "a handle taken before the recycle reads none";

    // Asking for a component returns the one on the spawned instance, so this needs the template
    // that carries a TemplateDestroyer.
    auto* again = Ext::Spawn<TemplateDestroyer>(mOther, "tpl/marked", {1, 2, 3});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(&again->sceneObject(), first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->parent(), mOther);
    EXPECT_EQ(first->transform().localPosition().y, 2.0f);
    EXPECT_FALSE(again->mIsDestroy);
    EXPECT_FALSE(before) << "a fresh spawn of the same object does not revive the handle";
    EXPECT_TRUE(engine::PooledRef<engine::SceneObject>(first));
    // Still one entry: reuse moved the existing instance back into use and added none.
    EXPECT_EQ(Pool().FindCache("tpl/marked")->spawnedObjects.size(), 1u);
}

TEST_F(TemplatePoolTest, RecyclingTwice) {
    // With a TemplateDestroyer the second recycle does nothing.
    engine::SceneObject* marked = Ext::SpawnSceneObject(mParent, "tpl/marked");
    Ext::GreenRecycle(marked);
    Ext::GreenRecycle(marked);
    Frames(1);
    EXPECT_EQ(FreeCount("tpl/marked"), 1);
    EXPECT_FALSE(marked->IsDestroyPending());

    // Without one the second destroys it, and the next spawn skips it with a warning.
    engine::SceneObject* plain = Ext::SpawnSceneObject(mParent, "tpl/plain");
    // The raw pointer dangles once the frame below has run, so the outcome is read through a Ref,
    // which turns empty when its object is destroyed.
    engine::Ref<engine::SceneObject> plainRef(plain);
    Ext::GreenRecycle(plain);
    Ext::GreenRecycle(plain);
    Frames(1);
    EXPECT_FALSE(plainRef);
    // Capturing starts after both recycles, so the warning can come from the spawn alone.
    testsupport::LogCapture log;
    engine::SceneObject* fresh = Ext::SpawnSceneObject(mParent, "tpl/plain");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(log.Contains("TemplateItem, tpl/plain"));
    EXPECT_EQ(Pool().FindCache("tpl/plain")->spawnedObjects.size(), 1u);
}

TEST_F(TemplatePoolTest, AnObjectThatIsNoPooledInstanceIsDestroyed) {
    engine::Ref<engine::SceneObject> foreign(engine::SceneObject::Create("foreign", mParent));
    Ext::GreenRecycle(foreign.Get());
    // Destruction is deferred to the frame below, so the object can still be read here.
    EXPECT_EQ(foreign->parent(), nullptr);  // detached at once
    Frames(1);
    EXPECT_FALSE(foreign);
}

TEST_F(TemplatePoolTest, AnInstanceDestroyedFromOutsideIsForgotten) {
    engine::SceneObject* marked = Ext::SpawnSceneObject(mParent, "tpl/marked");
    ASSERT_EQ(Pool().handedOutCount(), 1u);
    engine::Object::DestroyImmediate(marked);
    // No frame has run since the destroy, so the pool must have forgotten the instance during the
    // destroy itself.
    EXPECT_EQ(Pool().handedOutCount(), 0u);
    EXPECT_TRUE(Pool().FindCache("tpl/marked")->spawnedObjects.empty());
}

TEST_F(TemplatePoolTest, AFailedNameIsLoggedOnceAndThenGivesNoneSilently) {
    testsupport::LogCapture log;
    EXPECT_EQ(Ext::SpawnSceneObject(mParent, "tpl/missing"), nullptr);
    EXPECT_EQ(Ext::SpawnSceneObject(mParent, "tpl/missing"), nullptr);
    const std::vector<std::string> errors = log.Errors();
    // The failure is remembered in the cache entry, which is why two spawns of the same name leave
    // one error line.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "[TemplatePool] failed load asset tpl/missing"), 1);
    EXPECT_EQ(Pool().FindCache("tpl/missing")->state, State::Fail);
}

TEST_F(TemplatePoolTest, BeforeInitSpawnGivesNoneWithOneErrorAndRecycleDoesNothing) {
    engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
    ASSERT_EQ(TemplateManager::objectsPool, nullptr);
    testsupport::LogCapture log;
    EXPECT_EQ(Ext::SpawnSceneObject(mParent, "tpl/plain"), nullptr);
    EXPECT_EQ(log.Errors().size(), 1u);
    // With a pool present, an object that is no pooled instance would be destroyed by this call;
    // without one it must survive the frame.
    Ext::GreenRecycle(mOther);
    Frames(1);
    EXPECT_NE(engine::Ref<engine::SceneObject>(mOther).Get(), nullptr);
}

TEST_F(TemplatePoolTest, AFreeInstanceIdleForMoreThan30sIsDestroyedAtItsPoolsNextVisit) {
    engine::SceneObject* object = Ext::SpawnSceneObject(mParent, "tpl/plain");
    engine::Ref<engine::SceneObject> ref(object);
    Ext::GreenRecycle(object);
    // Seconds() adds one frame: 29 * 4 + 1 = 117 frames, or 29.25 s, just short of the limit. The
    // 11 s below add 45 frames and reach 40.5 s, which leaves room for a 10 s visit after the 30 s
    // mark.
    Seconds(29);
    EXPECT_TRUE(ref) << "not yet idle for 30 s";
    // One pool: visited every 10 s.
    Seconds(11);
    EXPECT_FALSE(ref);
    EXPECT_EQ(FreeCount("tpl/plain"), 0);
    EXPECT_TRUE(Pool().FindCache("tpl/plain")->spawnedObjects.empty());
}

TEST_F(TemplatePoolTest, ATemplateWithoutNewInstancesFor3MinIsDroppedAndReloadedAtTheNextSpawn) {
    ASSERT_NE(Ext::SpawnSceneObject(mParent, "tpl/plain"), nullptr);  // handed out, kept
    // This pointer is used up to the end of the test: dropping the template resets the entry in
    // place, and the next spawn fills the same one.
    TemplatePool::Cache* cache = Pool().FindCache("tpl/plain");
    // A Ref does not keep the template alive, so it can show when the template is really gone.
    engine::Ref<engine::Template> tpl(cache->asset.Get());
    // 701 frames are 175.25 s, still under 3 min. The next 65 bring it to 191.5 s, past 180 s plus
    // one 10 s visit.
    Seconds(175);
    EXPECT_EQ(cache->state, State::Done);
    Seconds(16);
    EXPECT_EQ(cache->state, State::None);
    EXPECT_FALSE(cache->asset);
    Manager::Reset();  // the loader's own caches let go, as a scene switch does
    Manager::Init();
    engine::Resources::UnloadUnusedAssets();
    Frames(1);
    EXPECT_FALSE(tpl) << "gone after the unload";
    ASSERT_NE(Ext::SpawnSceneObject(mParent, "tpl/plain"), nullptr);
    EXPECT_EQ(cache->state, State::Done);
    EXPECT_TRUE(cache->asset);
}

TEST_F(TemplatePoolTest, NothingIsRemovedWhileAssetsAreUnsafe) {
    engine::SceneObject* object = Ext::SpawnSceneObject(mParent, "tpl/plain");
    engine::Ref<engine::SceneObject> ref(object);
    Ext::GreenRecycle(object);
    SceneLoad::mIsLoadScene = true;
    // Twice the idle limit, so the scene load flag is what keeps the instance.
    Seconds(60);
    EXPECT_TRUE(ref);
    SceneLoad::mIsLoadScene = false;
    Manager::UnloadUnusedAssets();  // posted: still unsafe
    Seconds(30);
    EXPECT_TRUE(ref);
    // The unload is still pending, which ties the survival through the last 30 s to it and not to
    // a missed visit.
    ASSERT_TRUE(Manager::UnloadUnusedAssetsPosted());
}

TEST_F(TemplatePoolTest, TheSweepsRules) {
    struct Case {
        std::size_t pools;
        float seconds;
    };
    for (const Case c : {Case{0, 30}, Case{1, 10}, Case{4, 10}, Case{12, 5}, Case{120, 1}}) {
        SCOPED_TRACE(c.pools);
        EXPECT_EQ(TemplateManager::IdleWaitSeconds(c.pools), c.seconds);
    }
    struct Budget {
        std::size_t waiting;
        int perFrame;
    };
    // The values fit one plus a tenth of the waiting loads, rounded down: 39 gives 3 + 1 = 4, and
    // 40 gives 5.
    for (const Budget b : {Budget{1, 1}, Budget{9, 1}, Budget{10, 2}, Budget{25, 3}, Budget{39, 4}, Budget{40, 5}}) {
        SCOPED_TRACE(b.waiting);
        EXPECT_EQ(TemplateManager::AsyncBudget(b.waiting), b.perFrame);
    }
}

// An asynchronous pool whose templates are there already, so that only the manager's
// routine makes the instances.
class PreloadedAsyncPool : public TemplatePool {
public:
    PreloadedAsyncPool() : TemplatePool("AsyncPool") { mIsAsync = true; }

protected:
    // The template is loaded on the spot and held by the entry, so no loading time blurs the
    // per-frame counts.
    CachePtr OnCreateCache(std::string_view name) override {
        CachePtr cache = TemplatePool::OnCreateCache(name);
        cache->asset = engine::StrongRef<engine::Template>(Plumo::AssetBundleManager::Load<engine::Template>(name));
        return cache;
    }
};

TEST_F(TemplatePoolTest, CheckAsyncMakesThreeInstancesPerFrameFor25WaitingLoads) {
    auto* pool = TemplateManager::MakePool<PreloadedAsyncPool>();
    std::vector<TemplateItem*> items;
    // Names differ on purpose: instances of one template share a request, so 25 requests need 25
    // templates.
    for (int i = 0; i < 25; ++i) items.push_back(pool->Spawn("tpl/n" + std::to_string(i), mParent));
    auto made = [&] {
        return std::count_if(items.begin(), items.end(), [](TemplateItem* item) { return item && item->mGo; });
    };
    EXPECT_EQ(made(), 0);
    EXPECT_EQ(TemplateManager::mInstance->requests.size(), 25u);
    // The entry that used up a frame's budget stays until the next frame: 25, 23 and 20
    // waiting give 3 each, 17 give 2.
    const std::vector<int> expected{3, 6, 9, 11};
    for (int total : expected) {
        Frames(1);
        EXPECT_EQ(made(), total);
    }
    // Below ten waiting loads the budget is one per frame, and the last entry needs a further
    // frame to leave the list. About 12 frames would do.
    Frames(20);
    EXPECT_EQ(made(), 25);
    EXPECT_TRUE(TemplateManager::mInstance->requests.empty());
    EXPECT_EQ(pool->FindCache("tpl/n0")->state, State::Done);
    EXPECT_EQ(items[0]->mGo->parent(), items[0]->mRoot.Get());
}

class SharedRecyclePool : public TemplatePool {
public:
    SharedRecyclePool() : TemplatePool("SharedPool") { mIsSharedRecycle = true; }
};

TEST_F(TemplatePoolTest, ASharedRecyclePoolReusesTheRootOfAFreedInstanceForAnotherTemplate) {
    auto* pool = TemplateManager::MakePool<SharedRecyclePool>();
    TemplateItem* first = pool->Spawn("tpl/marked", mParent);
    ASSERT_NE(first, nullptr);
    engine::SceneObject* root = first->mRoot.Get();
    // Root and instance are separate objects here, so the root can outlive the instance and serve
    // another template.
    EXPECT_NE(first->mGo.Get(), root);
    EXPECT_EQ(first->mGo->parent(), root);
    EXPECT_EQ(first->mGo->transform().localScale().x, 2.0f) << "the instance keeps the template's scale";
    first->GreenRecycle();
    Seconds(45);  // idle for more than 30 s, and the pool visited
    // The sweep destroys the idle instance but keeps its emptied root, renamed, for the next spawn
    // of any template in this pool.
    EXPECT_EQ(pool->sharedObjectCount(), 1u);
    EXPECT_EQ(root->name(), "shared");
    EXPECT_EQ(root->childCount(), 0);
    TemplateItem* second = pool->Spawn("tpl/plain", mOther);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mRoot.Get(), root);
    EXPECT_EQ(second->mGo->name(), "plain");
    EXPECT_EQ(pool->sharedObjectCount(), 0u);
}

TEST_F(TemplatePoolTest, ClearDropsTemplatesAndFreeInstancesButLeavesHandedOutOnes) {
    engine::SceneObject* kept = Ext::SpawnSceneObject(mParent, "tpl/plain");
    engine::SceneObject* freed = Ext::SpawnSceneObject(mParent, "tpl/plain");
    engine::Ref<engine::SceneObject> keptRef(kept), freedRef(freed);
    Ext::GreenRecycle(freed);
    TemplateManager::Clear();
    // Lets the deferred destruction of the free instance happen before the Refs are read.
    Frames(1);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(freedRef);
    TemplatePool::Cache* cache = Pool().FindCache("tpl/plain");
    EXPECT_EQ(cache->state, State::None);
    // The handed-out instance stays listed although its template is dropped, so the recycle below
    // can still return it to this entry.
    EXPECT_EQ(cache->spawnedObjects.size(), 1u);
    Ext::GreenRecycle(kept);  // still a pooled instance
    EXPECT_EQ(FreeCount("tpl/plain"), 1);
}

}  // namespace
}  // namespace assettest
