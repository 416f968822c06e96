// The asset pools' entries: synchronous and asynchronous loads, adoption, failures, the
// requests they take and give back, the idle slice and Clear.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AssetPoolFixture.h"
#include "engine/Assets.h"
#include "engine/Material.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"

namespace assettest {
namespace {

using Done = Plumo::AssetBundleManager::RequestDone;

class AssetPoolTest : public AssetPoolFixture {
protected:
    // A tick count `ms` before `tick`, wrapping.
    static std::int32_t Earlier(std::int32_t tick, std::uint32_t ms) {
        // The subtraction is done unsigned because signed overflow is undefined. From tick 50000,
        // going back 200000 ms gives -150000, and the difference between the two is still 200000.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(tick) - ms);
    }
};

TEST_F(AssetPoolTest, AnUnknownNameFailsOnceAndLaterCallsGiveNullWithoutAskingTheManager) {
    StartPools();
    AssetPool& pool = *Pools::mSoundsPool;
    testsupport::LogCapture log;
    EXPECT_EQ(pool.Load("snd/none"), nullptr);
    ASSERT_NE(pool.Find("snd/none"), nullptr);
    EXPECT_TRUE(pool.Find("snd/none")->IsFail());

    // Taken after the first failure, so an unchanged count shows that the Fail entry itself
    // answers the next three calls and the manager is not asked.
    const std::int32_t loads = Manager::mLoadCount;
    EXPECT_EQ(pool.Load("snd/none"), nullptr);
    EXPECT_EQ(pool.LoadAsync("snd/none"), nullptr);
    EXPECT_FALSE(pool.Find("snd/none")->Load());
    EXPECT_EQ(Manager::mLoadCount, loads);
    EXPECT_EQ(Manager::RequestCount(), 0);
    EXPECT_TRUE(pools().mRequestsList.empty());
    int failures = 0;
    // Only an exact match adds 1, so a repeated failure message from the later calls would show up
    // as 2.
    for (const std::string& error : log.Errors()) failures += error == "[AssetPool] failed load asset snd/none";
    EXPECT_EQ(failures, 1);

    // The asynchronous road fails too, without the synchronous road's log line.
    log.Clear();
    // A fresh name is needed, since snd/none is already marked failed. The failure is not known
    // yet at this point, so the caller gets a pending entry and not null.
    Cache* pending = pool.LoadAsync("snd/none2");
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(pending->IsAsync());
    // The wait is for the end of the Async state; waiting for IsDone would run out, as this entry
    // ends in Fail.
    ASSERT_TRUE(FramesUntil([&] { return !pending->IsAsync(); }));
    EXPECT_TRUE(pending->IsFail());
    EXPECT_FALSE(log.Contains("[AssetPool] failed load asset"));
    EXPECT_EQ(pool.LoadAsync("snd/none2"), nullptr);
    EXPECT_EQ(pool.Load("snd/none2"), nullptr);
    EXPECT_EQ(Manager::RequestCount(), 0);
}

TEST_F(AssetPoolTest, TwoAsyncLoadsInOneFrameShareOneEntryAndOneRequestThatIsReleasedAtCompletion) {
    StartPools();
    AssetPool& pool = *Pools::mSoundsPool;
    Cache* first = pool.LoadAsync("snd/a");
    Cache* second = pool.LoadAsync("snd/a");
    // Counted while the request is in use, so its return to the spares at completion raises the
    // number by exactly one.
    const std::size_t spares = Spares<BundleRequest>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->IsAsync());
    // The use time is stamped at completion, not when the load is asked for, so a pending entry
    // still shows 0.
    EXPECT_EQ(first->tick, 0);
    EXPECT_EQ(pool.mCacheList.size(), 1u);
    EXPECT_EQ(Manager::RequestCount(), 1);
    ASSERT_EQ(pools().mRequestsList.size(), 1u);
    // The second call joined the pending entry without taking a reference of its own. A count of 2
    // would outlast the single release made at completion.
    EXPECT_EQ(pools().mRequestsList[0]->request->RefCount, 1);

    ASSERT_TRUE(FramesUntil([&] { return first->IsDone(); }));
    EXPECT_NE(first->asset<engine::AudioClip>(), nullptr);
    EXPECT_EQ(first->tick, engine::Time::SystemTickCount());
    EXPECT_TRUE(pools().mRequestsList.empty());
    ASSERT_EQ(pools().mFreeRequests.size(), 1u);
    const auto& spare = *pools().mFreeRequests[0];
    // A spare record must point at nothing, or it would keep a stale pool, entry or request until
    // its next use.
    EXPECT_EQ(spare.pool, nullptr);
    EXPECT_EQ(spare.cache, nullptr);
    EXPECT_FALSE(spare.request);
    EXPECT_EQ(Spares<BundleRequest>(), spares + 1);

    // Done now: the same entry, stamped, no request.
    Frame();
    EXPECT_EQ(pool.LoadAsync("snd/a"), first);
    // The frame run just before moved the clock on by 100 ms, so equality here means the call
    // stamped the entry anew and did not keep the completion's tick.
    EXPECT_EQ(first->tick, engine::Time::SystemTickCount());
    EXPECT_EQ(Manager::RequestCount(), 0);
}

TEST_F(AssetPoolTest, ARequestDoneAtOnceIsReadAndReleasedAtOnce) {
    StartPools();
    AssetPool& pool = *Pools::mSoundsPool;
    testsupport::LogCapture log;
    // Once the manager has recorded the failure, an asynchronous request for the name is answered
    // with one that is already done.
    ASSERT_FALSE(Manager::Load("snd/gone"));  // the record fails outside the pool
    Manager::LoadAsync("snd/gone").Release();  // a spare done answer stands ready
    const std::size_t spares = Spares<Done>();
    ASSERT_GE(spares, 1u);
    EXPECT_EQ(pool.LoadAsync("snd/gone"), nullptr);
    EXPECT_TRUE(pool.Find("snd/gone")->IsFail());
    EXPECT_TRUE(pools().mRequestsList.empty());
    // The pool took the spare answer and gave it back within the one call, so the count is
    // unchanged and nothing was queued for a later frame.
    EXPECT_EQ(Spares<Done>(), spares);
}

TEST_F(AssetPoolTest, WithoutAnyRequestTheEntryStaysNoneAndALaterCallAsksAgain) {
    Manager::Init();  // no asset worker yet: the manager gives no request
    Pools::Init();
    AssetPool& pool = *Pools::mSoundsPool;
    EXPECT_EQ(pool.LoadAsync("snd/a"), nullptr);
    ASSERT_NE(pool.Find("snd/a"), nullptr);
    // None and not Fail: a failed entry would answer null from then on, and the call made after
    // the worker starts could not succeed.
    EXPECT_EQ(pool.Find("snd/a")->mIsState, CacheState::None);

    Worker::Init();
    Cache* cache = pool.LoadAsync("snd/a");
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->IsAsync());
    ASSERT_TRUE(FramesUntil([&] { return cache->IsDone(); }));
}

TEST_F(AssetPoolTest, LoadsAdoptWhatTheManagerHoldsAndKeepOnlyEngineObjects) {
    WritePackage("p.jux3", {{"pkg/raw", "bytes"}});
    StartPools();
    // The clip is loaded outside the pools first, so that the pool finds it already held. The load
    // count taken next must then stay the same.
    engine::Object* held = Manager::Load("snd/b").object();
    ASSERT_NE(held, nullptr);
    const std::int32_t loads = Manager::mLoadCount;
    Cache* sync = Pools::mSoundsPool->Load("snd/b");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->asset(), held);
    EXPECT_EQ(sync->tick, engine::Time::SystemTickCount());
    EXPECT_EQ(Manager::mLoadCount, loads);

    // Adopted on the asynchronous road: Done at once, its use time left at 0.
    Cache* adopted = Pools::mMatrlsPool->LoadAsync("snd/b");
    ASSERT_NE(adopted, nullptr);
    EXPECT_TRUE(adopted->IsDone());
    EXPECT_EQ(adopted->asset(), held);
    EXPECT_EQ(adopted->tick, 0);

    // A raw package entry is no engine object: the entry fails.
    testsupport::LogCapture log;
    EXPECT_EQ(Pools::mSoundsPool->Load("pkg/raw"), nullptr);
    EXPECT_TRUE(Pools::mSoundsPool->Find("pkg/raw")->IsFail());
    EXPECT_TRUE(log.Contains("[AssetPool] failed load asset pkg/raw"));

    EXPECT_NE(Pools::mTexturesPool->LoadAsset<engine::Texture2D>("tex/t"), nullptr);
    // The type is checked when the asset is read: the texture's entry loads, but asking for it as
    // a Material gives null.
    EXPECT_EQ(Pools::mTexturesPool->LoadAsset<engine::Material>("tex/t"), nullptr);
}

TEST_F(AssetPoolTest, ASyncLoadOfAPendingEntryFinishesItAndTheRequestStillCompletes) {
    StartPools();
    AssetPool& pool = *Pools::mSoundsPool;
    Cache* cache = pool.LoadAsync("snd/a");
    ASSERT_TRUE(cache && cache->IsAsync());
    // The synchronous load completes the entry in place and leaves the request queued. That
    // request finishes some frames later and must not disturb an entry that is already Done.
    EXPECT_EQ(pool.Load("snd/a"), cache);
    EXPECT_TRUE(cache->IsDone());
    EXPECT_NE(cache->asset(), nullptr);
    // The entry is Done already, so waiting on it would return at once. The empty request list is
    // what shows that the late completion has run.
    ASSERT_TRUE(FramesUntil([&] { return pools().mRequestsList.empty(); }));
    EXPECT_TRUE(cache->IsDone());
    EXPECT_NE(cache->asset<engine::AudioClip>(), nullptr);
}

TEST_F(AssetPoolTest, ADoneEntryWhoseAssetWasDestroyedLoadsAgain) {
    StartPools();
    AssetPool& pool = *Pools::mSoundsPool;
    Cache* cache = pool.Load("snd/a");
    ASSERT_NE(cache, nullptr);
    // Destroying the asset behind the pool's back leaves the entry without an object, so a Done
    // state alone is not enough to answer from; a load has to look at the asset too.
    engine::Assets::Destroy(cache->asset<engine::Asset>());
    EXPECT_EQ(cache->asset(), nullptr);

    EXPECT_EQ(pool.LoadAsync("snd/a"), cache);
    EXPECT_TRUE(cache->IsAsync());
    ASSERT_TRUE(FramesUntil([&] { return cache->IsDone(); }));
    EXPECT_NE(cache->asset<engine::AudioClip>(), nullptr);

    engine::Assets::Destroy(cache->asset<engine::Asset>());
    EXPECT_EQ(pool.Load("snd/a"), cache);
    EXPECT_NE(cache->asset<engine::AudioClip>(), nullptr);
}

TEST_F(AssetPoolTest, AnEntrySurvivesUpToItsLifeAndExpiresAfterIt) {
    StartPools();
    SceneLoad::mIsLoadScene = true;  // the scan stands still; the slices are run here
    struct Case {
        AssetPool* pool;
        const char* uri;
        std::int32_t life;
    };
    for (const Case& c : {Case{Pools::mSoundsPool, "snd/a", 120000}, Case{Pools::mTexturesPool, "tex/t", 100000}}) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(c.pool->mAssetLife, c.life);
        Cache* cache = c.pool->Load(c.uri);
        ASSERT_NE(cache, nullptr);
        while (engine::Time::SystemTickCount() - cache->tick < c.life) Frame();
        // The loop lands exactly on the life because a frame is 100 ms: 1200 frames for the sound,
        // 1000 for the texture. A frame length that does not divide the life would overshoot and
        // stop the test here.
        ASSERT_EQ(engine::Time::SystemTickCount() - cache->tick, c.life);
        // An age equal to the life is still allowed. The slice returns -1 when it reaches the end
        // of the list without removing anything.
        EXPECT_EQ(c.pool->Mgr_CheckIdle(0), -1);
        EXPECT_TRUE(cache->IsDone());
        Frame();  // age > life
        // An expiry ends the slice, which returns the index to go on from: entry 0 expired, so 1.
        EXPECT_EQ(c.pool->Mgr_CheckIdle(0), 1);
        EXPECT_EQ(cache->mIsState, CacheState::None);
        EXPECT_EQ(cache->asset(), nullptr);
        EXPECT_EQ(c.pool->Load(c.uri), cache);
        EXPECT_TRUE(cache->IsDone());
        EXPECT_NE(cache->asset(), nullptr);
    }
}

TEST_F(AssetPoolTest, TheIdleSliceLooksAt21EntriesExpiresOneAndDropsAFailedEntryFromTheListOnly) {
    for (int i = 0; i < 25; ++i) Resource("many/s" + std::to_string(i) + ".ogg", "s");
    StartPools();
    SceneLoad::mIsLoadScene = true;
    AssetPool& pool = *Pools::mSoundsPool;
    for (int i = 0; i < 25; ++i) ASSERT_NE(pool.Load("many/s" + std::to_string(i)), nullptr) << i;
    // The first slice covers indexes 0 to 20 and returns 21, where the next one starts. That one
    // covers 21 to 24 and meets the end, and a start equal to the size, 25, is accepted too.
    EXPECT_EQ(pool.Mgr_CheckIdle(0), 21);
    EXPECT_EQ(pool.Mgr_CheckIdle(21), -1);
    EXPECT_EQ(pool.Mgr_CheckIdle(25), -1);

    // Two entries idle too long: one a slice.
    for (int i : {3, 5}) pool.mCacheList[i]->tick = Earlier(pool.mCacheList[i]->tick, 200000);
    // Both aged entries are past 120000, but the slice stops at the first: index 3 expires, 4 is
    // returned, and index 5 waits for the slice that starts at 4.
    EXPECT_EQ(pool.Mgr_CheckIdle(0), 4);
    EXPECT_EQ(pool.mCacheList[3]->mIsState, CacheState::None);
    EXPECT_TRUE(pool.mCacheList[5]->IsDone());
    EXPECT_EQ(pool.Mgr_CheckIdle(4), 6);
    EXPECT_EQ(pool.mCacheList[5]->mIsState, CacheState::None);

    // A failed entry leaves the list where it stands and keeps answering null.
    Cache* failed = pool.mCacheList[7];
    failed->SetFail();
    // The slice passes entry 6 and removes entry 7, then returns 7 and not 8. Removal moves the
    // following entry into index 7, and going on from 8 would skip it.
    EXPECT_EQ(pool.Mgr_CheckIdle(6), 7);
    EXPECT_EQ(pool.mCacheList.size(), 24u);
    EXPECT_NE(pool.mCacheList[7], failed);
    EXPECT_EQ(pool.Find(failed->fileUri), failed);
    EXPECT_EQ(pool.Load(failed->fileUri), nullptr);
    EXPECT_EQ(pool.LoadAsync(failed->fileUri), nullptr);
    // Asking for the failed name again must not put its entry back in the list, or the scan would
    // drop it over and over.
    EXPECT_EQ(pool.mCacheList.size(), 24u);
}

TEST_F(AssetPoolTest, ClearDropsDoneAssetsAndKeepsTheEntries) {
    StartPools();
    AssetPool& pool = *Pools::mSoundsPool;
    Cache* done = pool.Load("snd/a");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(pool.Load("snd/none"), nullptr);
    Cache* pending = pool.LoadAsync("snd/b");
    ASSERT_TRUE(pending && pending->IsAsync());
    pool.Clear();
    EXPECT_EQ(done->mIsState, CacheState::None);
    EXPECT_EQ(done->asset(), nullptr);
    // Clear touches only finished entries. The failed one goes on refusing loads, the pending one
    // still awaits its request, and all three stay listed.
    EXPECT_TRUE(pool.Find("snd/none")->IsFail());
    EXPECT_TRUE(pending->IsAsync());
    EXPECT_EQ(pool.mCacheList.size(), 3u);
    EXPECT_EQ(pool.Load("snd/a"), done);
    EXPECT_TRUE(done->IsDone());
}

}  // namespace
}  // namespace assettest
