// The pool manager: its object and five pools, the idle scan's pace and its unload, the
// unsafe window, Clear and ResetPool.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AssetPoolFixture.h"
#include "engine/AnimationClip.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/Texture2D.h"

namespace assettest {
namespace {

// Entries of these pools expire at the first slice that meets them.
void ExpireAtOnce(const std::vector<AssetPool*>& pools) {
    // An entry goes once its age exceeds the pool's life, so with a life of 0 it still survives
    // within the tick that stamped it and is due from the next tick on.
    for (AssetPool* pool : pools) pool->mAssetLife = 0;
}

class AssetPoolManagerTest : public AssetPoolFixture {
protected:
    void NothingIsRemovedWhileUnsafe(bool byLoadingFlag);
};

TEST_F(AssetPoolManagerTest, InitMakesTheManagerOnceWithItsFivePoolsInOrder) {
    StartPools();
    Pools* manager = Pools::mInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->sceneObject().name(), "AssetPoolManager");
    EXPECT_EQ(AssetPool::mOwnerMgr(), manager);
    const std::vector<AssetPool*> expected = {Pools::mTemplatePool, Pools::mMatrlsPool, Pools::mSoundsPool,
                                              Pools::mTexturesPool, Pools::mSpritesAnimPool};
    // The order matters as well as the membership: the idle scan visits the pools in list order,
    // and the timings in the tests below count on sounds being third and textures fourth.
    EXPECT_EQ(manager->mPoolsList, expected);
    const std::vector<std::string> names = {"Template", "Material", "AudioClip", "Texture2D", "AnimationClip"};
    ASSERT_EQ(manager->sceneObject().childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        AssetPool& pool = *expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(pool.mPoolName, names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(pool.mPoolParent.Get(), manager->sceneObject().GetChild(i));
        EXPECT_EQ(manager->sceneObject().GetChild(i)->name(), names[static_cast<std::size_t>(i)]);
        // Lives are in milliseconds, so textures may idle for 100 s and the other four kinds for
        // 120 s.
        EXPECT_EQ(pool.mAssetLife, &pool == Pools::mTexturesPool ? 100000 : 120000);
    }
    EXPECT_NE(Pools::mTemplatePool->LoadAsset<engine::Template>("tpl/plain"), nullptr);
    EXPECT_NE(Pools::mMatrlsPool->LoadAsset<engine::Material>("mat/m"), nullptr);
    EXPECT_NE(Pools::mSoundsPool->LoadAsset<engine::AudioClip>("snd/a"), nullptr);
    EXPECT_NE(Pools::mTexturesPool->LoadAsset<engine::Texture2D>("tex/t"), nullptr);
    EXPECT_NE(Pools::mSpritesAnimPool->LoadAsset<engine::AnimationClip>("anim/walk"), nullptr);

    // A second Init must change nothing. Were it to build the pools again, the list and the child
    // count would grow past five.
    Pools::Init();
    EXPECT_EQ(Pools::mInstance(), manager);
    EXPECT_EQ(manager->mPoolsList.size(), 5u);
    EXPECT_EQ(manager->sceneObject().childCount(), 5);
}

TEST_F(AssetPoolManagerTest, APoolMadeBeforeTheManagerIsLoggedAndLeftUnregistered) {
    testsupport::LogCapture log;
    // The pool looks for its manager while it is constructed, so it has to be made before
    // StartPools. The later Init does not pick it up, which is why the list still holds five.
    AssetPoolX<engine::AudioClip> early;
    EXPECT_TRUE(log.Contains("[AssetPool] no pool manager for the pool AudioClip"));
    EXPECT_EQ(early.mPoolName, "AudioClip");
    EXPECT_FALSE(early.mPoolParent);
    StartPools();
    EXPECT_EQ(pools().mPoolsList.size(), 5u);
    EXPECT_NE(early.Load("snd/a"), nullptr);  // synchronous use still works
    EXPECT_EQ(early.LoadAsync("snd/b"), nullptr);  // nobody would finish a request
    // The refused request leaves the entry at None. Async would leave it waiting for a completion
    // that cannot come, and Fail would refuse every later load.
    EXPECT_EQ(early.Find("snd/b")->mIsState, CacheState::None);
}

TEST_F(AssetPoolManagerTest, TheWaitBetweenPoolsIsSixtySecondsSharedOutWithinOneToTen) {
    struct Case {
        std::size_t pools;
        float seconds;
    };
    // The wait is 60 / pools, held between 1 and 10. Five pools would give 12 and are cut to 10,
    // 12 pools give 5, 40 give 1.5, and 80 would give 0.75 and are raised to 1.
    for (const Case& c : {Case{1, 10}, Case{5, 10}, Case{6, 10}, Case{12, 5}, Case{40, 1.5f}, Case{60, 1},
                          Case{80, 1}, Case{120, 1}})
        EXPECT_FLOAT_EQ(Pools::PoolWait(c.pools), c.seconds) << c.pools;
}

TEST_F(AssetPoolManagerTest, TheScanWaits30SecondsThenTenSecondsBetweenTheFivePoolsThenUnloads) {
    StartPools();
    // Only these two pools expire at once. The others keep their long lives, so each state change
    // below can be tied to one visit.
    ExpireAtOnce({Pools::mSoundsPool, Pools::mTexturesPool});
    Cache* sound = Pools::mSoundsPool->Load("snd/a");
    Cache* texture = Pools::mTexturesPool->Load("tex/t");
    ASSERT_TRUE(sound && texture);
    // Visits: templates at 30 s, materials 40, sounds 50, textures 60, clips 70; unload at 80.
    Seconds(49);
    // Each check falls a second or so to one side of a visit. The running total is 49, 51, 61, 79,
    // 81, and the sound goes between 49 and 51, the texture between 51 and 61.
    EXPECT_TRUE(sound->IsDone());
    Seconds(2);  // 51
    EXPECT_EQ(sound->mIsState, CacheState::None);
    EXPECT_TRUE(texture->IsDone());
    Seconds(10);  // 61
    EXPECT_EQ(texture->mIsState, CacheState::None);
    Seconds(18);  // 79
    EXPECT_EQ(mCollections, 0);
    Seconds(2);  // 81
    EXPECT_EQ(mCollections, 1);
    // The next round starts at once with the first pool, without the 30 s wait.
    ASSERT_NE(Pools::mSoundsPool->Load("snd/a"), nullptr);
    // With the second round starting at about 81 s, templates come first, materials at about 91
    // and sounds at about 101. Another 30 s wait would put the sounds near 131, and the check at
    // 103 would fail.
    Seconds(19);  // 100: sounds were visited again at about 101
    EXPECT_TRUE(sound->IsDone());
    Seconds(3);
    EXPECT_EQ(sound->mIsState, CacheState::None);
}

TEST_F(AssetPoolManagerTest, WithEightyPoolsTheScanWaitsOneSecondBetweenPools) {
    StartPools();
    std::vector<std::unique_ptr<AssetPoolX<engine::AudioClip>>> extra;
    // A pool made while the manager exists adds itself to the list, so 75 more on top of the five
    // give 80.
    for (int i = 0; i < 75; ++i) extra.push_back(std::make_unique<AssetPoolX<engine::AudioClip>>());
    ASSERT_EQ(pools().mPoolsList.size(), 80u);
    AssetPool& last = *extra.back();
    ExpireAtOnce({&last});
    Cache* sound = last.Load("snd/a");
    ASSERT_NE(sound, nullptr);
    // The last pool comes after 30 s and 79 waits of 1 s (a frame more at most each).
    Seconds(108.5);
    // The earliest visit is at 30 + 79 = 109 s, just after this point. If each of the 79 waits
    // runs one frame of 0.1 s over, it slips by 7.9 s to 116.9, still inside the 118.5 s reached
    // next.
    EXPECT_TRUE(sound->IsDone());
    Seconds(10);
    EXPECT_EQ(sound->mIsState, CacheState::None);

    // A pool let go leaves the list and takes its container with it.
    const engine::Ref<engine::SceneObject> container = last.mPoolParent;
    extra.pop_back();
    EXPECT_EQ(pools().mPoolsList.size(), 79u);
    Frame();
    EXPECT_FALSE(container);
}

// Without an asset worker, so that nothing serves a posted unload.
void AssetPoolManagerTest::NothingIsRemovedWhileUnsafe(bool byLoadingFlag) {
    Manager::Init();
    Pools::Init();
    ExpireAtOnce({Pools::mSoundsPool});
    Cache* sound = Pools::mSoundsPool->Load("snd/a");
    ASSERT_NE(sound, nullptr);
    // The failed load leaves a second entry in the list. A scan would drop it too, so it shows
    // that failed entries are also left alone during the unsafe window.
    EXPECT_EQ(Pools::mSoundsPool->Load("snd/none"), nullptr);
    if (byLoadingFlag)
        SceneLoad::mIsLoadScene = true;
    else
        Manager::UnloadUnusedAssets();
    ASSERT_TRUE(SceneLoad::IsAssetUnsafe());
    // Sounds would normally be visited at 50 s, so 200 s is ample for both entries to go if the
    // unsafe state did not hold the scan back.
    Seconds(200);
    EXPECT_TRUE(sound->IsDone());
    EXPECT_EQ(Pools::mSoundsPool->mCacheList.size(), 2u);

    // Both causes are cleared whichever one was set, since the helper serves two tests. The posted
    // flag has to be reset by hand because no worker is there to serve it.
    SceneLoad::mIsLoadScene = false;
    Manager::mPostUnloadUnusedAssets = false;
    Seconds(100);
    // The two entries end differently: the expired one drops its asset but stays listed as None,
    // while the failed one leaves the list, taking its size from 2 to 1.
    EXPECT_EQ(sound->mIsState, CacheState::None);
    EXPECT_EQ(Pools::mSoundsPool->mCacheList.size(), 1u);
}

TEST_F(AssetPoolManagerTest, NothingIsRemovedWhileASceneLoads) { NothingIsRemovedWhileUnsafe(true); }

TEST_F(AssetPoolManagerTest, NothingIsRemovedWhileAnUnloadIsPosted) { NothingIsRemovedWhileUnsafe(false); }

TEST_F(AssetPoolManagerTest, AnEntryKeepsItsAssetThroughTheScansUnload) {
    StartPools();
    Cache* pooled = Pools::mSoundsPool->Load("snd/a");
    ASSERT_NE(pooled, nullptr);
    // The control case: this clip is loaded through the manager alone, and the Ref merely watches
    // it, so nothing here keeps it from the unload at 80 s.
    engine::Ref<engine::Object> loose(Manager::Load("snd/b").object());
    ASSERT_TRUE(loose);
    // 85 s is past the unload at 80 s but short of the sound pool's 120 s life, so the pooled clip
    // cannot have expired by age.
    Seconds(85);
    ASSERT_EQ(mCollections, 1);
    EXPECT_FALSE(loose);
    EXPECT_TRUE(pooled->IsDone());
    EXPECT_NE(pooled->asset<engine::AudioClip>(), nullptr);
}

TEST_F(AssetPoolManagerTest, ClearLeavesTheTemplateAndClipPoolsAlone) {
    StartPools();
    Cache* entries[] = {Pools::mTemplatePool->Load("tpl/plain"), Pools::mMatrlsPool->Load("mat/m"),
                        Pools::mSoundsPool->Load("snd/a"), Pools::mTexturesPool->Load("tex/t"),
                        Pools::mSpritesAnimPool->Load("anim/walk")};
    for (Cache* entry : entries) ASSERT_NE(entry, nullptr);
    Pools::Clear();
    // Listed in the same order as the entries above: template, material, sound, texture, clip. The
    // three middle pools fall back to None.
    const CacheState expected[] = {CacheState::Done, CacheState::None, CacheState::None, CacheState::None,
                                   CacheState::Done};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(entries[i]->mIsState, expected[i]) << i;
}

TEST_F(AssetPoolManagerTest, ResetPoolEmptiesTheListsRenewsTheContainersAndDropsPendingLoads) {
    StartPools();
    Cache* done = Pools::mSoundsPool->Load("snd/a");
    Cache* pending = Pools::mTexturesPool->LoadAsync("tex/t");
    ASSERT_TRUE(done && pending && pending->IsAsync());
    // A watching reference to the present container, kept so that its destruction can be told from
    // a mere change of mPoolParent.
    const engine::Ref<engine::SceneObject> oldContainer = Pools::mSoundsPool->mPoolParent;
    Pools::ResetPool();

    EXPECT_TRUE(Pools::mSoundsPool->mCacheList.empty());
    // The list and the lookup by name are separate. ResetPool empties only the list, so a finished
    // entry can still be found and keeps its state.
    EXPECT_EQ(Pools::mSoundsPool->Find("snd/a"), done);
    EXPECT_TRUE(done->IsDone());
    EXPECT_FALSE(oldContainer);
    ASSERT_NE(Pools::mSoundsPool->mPoolParent.Get(), nullptr);
    EXPECT_EQ(Pools::mSoundsPool->mPoolParent->name(), "AudioClip");
    EXPECT_EQ(Pools::mSoundsPool->mPoolParent->parent(), &pools().sceneObject());
    // Still five: each new container replaces an old one that is already gone, with no frame
    // needed in between.
    EXPECT_EQ(pools().sceneObject().childCount(), 5);
    EXPECT_TRUE(pools().mRequestsList.empty());
    EXPECT_TRUE(pools().mFreeRequests.empty());

    // The dropped load was released and its entry asks again.
    EXPECT_EQ(pending->mIsState, CacheState::None);
    // The manager may need some frames to let a released request go, so its count is awaited
    // before the texture is asked for again.
    ASSERT_TRUE(FramesUntil([] { return Manager::RequestCount() == 0; }));
    EXPECT_EQ(Pools::mTexturesPool->LoadAsync("tex/t"), pending);
    ASSERT_TRUE(FramesUntil([&] { return pending->IsDone(); }));
    EXPECT_NE(pending->asset<engine::Texture2D>(), nullptr);
}

}  // namespace
}  // namespace assettest
