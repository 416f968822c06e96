// The animation-clip pool's play queue (with a recording animator) and the sprite atlas
// cache (with a small test sheet), on the virtual clock.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "AssetPoolFixture.h"
#include "assets/AssetPoolSprite.h"
#include "engine/AnimationClip.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/SpriteSheet.h"
#include "support/TestSupport.h"

namespace assettest {
namespace {

// Stands in for a real animator and writes down what the pool plays on it, so that the order and
// speed of the plays can be compared as a list.
class RecordingAnimator : public AssetPool_SpriteAnim::Animator {
public:
    std::vector<std::pair<std::string, float>> played;
    // Copies the name out of the clip, so the record stays readable after the clip has been
    // unloaded.
    void Play(engine::AnimationClip* clip, float speed) override { played.push_back({clip->name(), speed}); }
};

// Sprites "a" and "b"; "boom" throws, as a broken sheet may.
class TestSheet : public engine::SpriteSheet {
public:
    const engine::Sprite* GetSprite(std::string_view name) override {
        if (name == "boom") throw std::runtime_error("broken sheet");
        // The loop variable must be a reference: the address handed out is that of the element in
        // mSprites, which lives as long as the sheet. The address of a copy would dangle.
        for (const engine::Sprite& s : mSprites)
            if (s.name == name) return &s;
        // An unknown name gives null without throwing. The cache treats the two failures
        // differently, so the sheet has to offer both.
        return nullptr;
    }
    std::vector<engine::Sprite> mSprites{{"a", {}, 0, 0, 4, 4}, {"b", {}, 4, 0, 4, 4}};
};

using Played = std::vector<std::pair<std::string, float>>;

class ClipPoolTest : public AssetPoolFixture {
protected:
    void SetUp() override {
        AssetPoolFixture::SetUp();
        // The pool puts SpritesList/ before a bare clip name, so a play of "walk" looks for
        // SpritesList/walk. Clips stored elsewhere would not be found.
        Bundle(Update() / "clips.bytes", {{"Assets/Data/SpritesList/walk.anim", R"({"frames": ["w1"]})"},
                                          {"Assets/Data/SpritesList/run.anim", R"({"frames": ["r1"]})"}});
        StartPools();
    }
    // Fetched from the pools on each call, so that no test holds on to a reference across a reset.
    AssetPool_SpriteAnim& clips() { return *Pools::mSpritesAnimPool; }
    RecordingAnimator* Animator(std::int32_t charId) {
        // Every animator gets a scene object of its own, so destroying one leaves the others
        // alone. The character id set below becomes part of the pool's key.
        auto* animator = engine::SceneObject::Create("animator")->AddComponent<RecordingAnimator>();
        animator->mCharID = charId;
        return animator;
    }
};

TEST_F(ClipPoolTest, APlayWaitsForItsClipAndALaterPlayWaitsBehindItEvenWhenItsClipIsLoaded) {
    RecordingAnimator* first = Animator(1);
    // Loading: the play waits.
    ASSERT_TRUE(clips().Play(first, "walk", 2.0f));
    EXPECT_TRUE(first->played.empty());
    EXPECT_TRUE(first->HaveAnimationRequest());
    EXPECT_GE(first->mAniRequestsList.capacity(), 5u);
    ASSERT_TRUE(FramesUntil([&] { return !first->HaveAnimationRequest(); }));
    EXPECT_EQ(first->played, (Played{{"walk", 2.0f}}));
    // The pool's own list of waiting animators is emptied by a later tick than the one that played
    // the last request, so one more frame is needed.
    Frame();
    EXPECT_TRUE(clips().mSpritesList.empty());

    // Loaded, nothing waiting: at once.
    ASSERT_TRUE(clips().Play(first, "walk", 1.0f));
    EXPECT_EQ(first->played.size(), 2u);

    // "run" loads; "walk", loaded, still waits behind it.
    ASSERT_TRUE(clips().Play(first, "run", 3.0f));
    // Played at once, "walk" would be replaced as soon as the older "run" had loaded, and the
    // animator would end on the wrong clip. Waiting keeps the order in which the plays were asked
    // for.
    ASSERT_TRUE(clips().Play(first, "walk", 4.0f));
    EXPECT_EQ(first->played.size(), 2u);
    EXPECT_EQ(first->mAniRequestsList.size(), 2u);
    ASSERT_TRUE(FramesUntil([&] { return !first->HaveAnimationRequest(); }));
    EXPECT_EQ(first->played, (Played{{"walk", 2.0f}, {"walk", 1.0f}, {"run", 3.0f}, {"walk", 4.0f}}));
    // The request records went back to the spare cache, their entries cleared.
    EXPECT_GE(clips().mFreeRequests.size(), 2u);
    // A spare record that still pointed to a cache entry would tie it to a request that is over.
    for (const auto& spare : clips().mFreeRequests) EXPECT_EQ(spare->mCache, nullptr);

    // Synchronous loads give the clip, or none for a missing one.
    ASSERT_NE(clips().Load(first, "run"), nullptr);
    EXPECT_EQ(clips().Load(first, "run")->name(), "run");
    EXPECT_EQ(clips().Load(first, "none"), nullptr);
}

// The key is made of a name number and a character id, while the loaded clip is shared: "walk" for
// characters 1 and 2 gives the keys (1, 1) and (1, 2) over a single entry.
TEST_F(ClipPoolTest, TwoCharactersHaveTwoKeysOverOneEntryAndAMissingClipIsLoggedOncePerCharacter) {
    testsupport::LogCapture log;
    RecordingAnimator* a = Animator(1);
    RecordingAnimator* b = Animator(2);
    ASSERT_TRUE(clips().Play(a, "walk", 1.0f));
    ASSERT_TRUE(clips().Play(b, "walk", 1.0f));
    EXPECT_EQ(clips().mCachesDic.size(), 2u);
    EXPECT_EQ(clips().mCachesDic.at(AssetPool_SpriteAnim::Key(1, 1)), clips().mCachesDic.at(AssetPool_SpriteAnim::Key(1, 2)));
    EXPECT_EQ(clips().mCacheList.size(), 1u);
    EXPECT_EQ(clips().mAniNamesDic.at("walk"), 1u);

    EXPECT_FALSE(clips().Play(a, "none", 1.0f));
    EXPECT_FALSE(clips().Play(a, "none", 1.0f));
    EXPECT_FALSE(clips().Play(b, "none", 1.0f));
    // Three failed plays give two errors. The second play for "a" finds its key already marked as
    // missing and stays quiet; "b" has another key and logs once more.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"没有找到动画, none目录=>SpritesList/none",
                                                      "没有找到动画, none目录=>SpritesList/none"}));
    // A name gets its number before its clip is looked for, so a missing clip uses one up as well.
    EXPECT_EQ(clips().mAniNamesDic.at("none"), 2u);
    EXPECT_EQ(clips().GetUri("walk"), "SpritesList/walk");
}

TEST_F(ClipPoolTest, ADestroyedAnimatorIsDroppedAtTheNextTickAndClearedRequestsGoBack) {
    RecordingAnimator* gone = Animator(1);
    RecordingAnimator* cleared = Animator(2);
    ASSERT_TRUE(clips().Play(gone, "walk", 1.0f));
    ASSERT_TRUE(clips().Play(cleared, "walk", 1.0f));
    ASSERT_EQ(clips().mSpritesList.size(), 2u);
    // Takes the animator down together with its scene object, so "gone" must not be used after
    // this line. Its request is still in the pool's queue at this point.
    engine::Object::DestroyImmediate(&gone->sceneObject());
    clips().ClearRequestsList(cleared);
    EXPECT_FALSE(cleared->HaveAnimationRequest());
    // One record is back, that of the cleared animator. The destroyed animator's request is found
    // at the tick, not here.
    EXPECT_EQ(clips().mFreeRequests.size(), 1u);
    clips().Tick();
    EXPECT_TRUE(clips().mSpritesList.empty());
    // Lets the load run to its end, since a cleared request that was still linked to the clip
    // would be played at that moment.
    ASSERT_TRUE(FramesUntil([&] { return clips().Find("SpritesList/walk")->IsDone(); }));
    EXPECT_TRUE(cleared->played.empty());
}

// A key that added the name number to 1024 times the character id would give 1025 for (1025, 0)
// and for (1, 1) alike. Character 1 would then read the missing clip of character 0.
TEST_F(ClipPoolTest, TheKeyOfThe1025thNameDoesNotMeetAnotherCharactersFirstName) {
    RecordingAnimator* first = Animator(0);
    ASSERT_TRUE(clips().Play(first, "walk", 1.0f));  // name 1
    // "walk" has number 1 and these names take 2 to 1024, so the next new name gets 1025.
    for (int i = 2; i <= 1024; ++i) clips().NameNumber("filler" + std::to_string(i));
    EXPECT_FALSE(clips().Play(first, "none", 1.0f));  // name 1025, missing, for character 0
    EXPECT_EQ(clips().mAniNamesDic.at("none"), 1025u);
    // Character 1's "walk" (name 1) must not read character 0's missing "none".
    RecordingAnimator* other = Animator(1);
    EXPECT_TRUE(clips().Play(other, "walk", 1.0f));
    EXPECT_NE(AssetPool_SpriteAnim::Key(1025, 0), AssetPool_SpriteAnim::Key(1, 1));
    // As 32-bit values, -1 and 0x7FFFFFFF differ in the top bit alone. A key that lost the sign
    // bit would take them for the same character.
    EXPECT_NE(AssetPool_SpriteAnim::Key(1, -1), AssetPool_SpriteAnim::Key(1, 0x7FFFFFFF));
}

TEST_F(ClipPoolTest, ResetEmptiesTheQueueTheSparesAndTheKeys) {
    RecordingAnimator* a = Animator(1);
    ASSERT_TRUE(clips().Play(a, "walk", 1.0f));
    ASSERT_TRUE(FramesUntil([&] { return !a->HaveAnimationRequest(); }));
    // Not waited for, so the reset meets one clip that was played and one that is still loading.
    ASSERT_TRUE(clips().Play(a, "run", 1.0f));
    Pools::ResetPool();
    EXPECT_TRUE(clips().mSpritesList.empty());
    EXPECT_TRUE(clips().mFreeRequests.empty());
    EXPECT_TRUE(clips().mCachesDic.empty());
    EXPECT_TRUE(clips().mCacheList.empty());
}

class SpriteCacheTest : public AssetPoolFixture {
protected:
    void SetUp() override {
        AssetPoolFixture::SetUp();
        // The templates below name their component "TestSheet" as text. This entry lets the engine
        // turn that name into the class, so it has to be made before a template is loaded.
        engine::FieldTable::RegisterComponent<TestSheet>("TestSheet");
        for (const char* name : {"JUICES", "GOODS", "CARS"})
            Resource(std::string("addons/atlas/") + name + ".tpl",
                     std::string(R"({"name": ")") + name + R"(", "components": [{"type": "TestSheet"}]})");
        StartPools();
        AssetPoolSprite::Init();
    }
    static AssetPoolSprite& cache() { return *AssetPoolSprite::mInstance; }
    // Walks the records without calling GetAtlas, because asking for an atlas counts as a use and
    // would start its idle time again.
    static bool Has(const std::string& name) {
        for (const auto& [n, data] : cache().mTPSpritesDic)
            if (n == name) return true;
        return false;
    }
};

TEST_F(SpriteCacheTest, InitMakesOneCacheThatGoesWithItsObject) {
    AssetPoolSprite* made = AssetPoolSprite::mInstance;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject().name(), "AssetPoolSprite");
    EXPECT_EQ(made->mFramesLifeCache, 200000);
    AssetPoolSprite::Init();
    EXPECT_EQ(AssetPoolSprite::mInstance, made);
    engine::Object::DestroyImmediate(&made->sceneObject());
    EXPECT_EQ(AssetPoolSprite::mInstance, nullptr);
    // With the instance gone, the static call must give null and not reach for the destroyed
    // cache.
    EXPECT_EQ(AssetPoolSprite::GetSprite("JUICES", "a"), nullptr);
}

TEST_F(SpriteCacheTest, SpritesComeFromTheSheetAndMissingOnesAreWarnedAbout) {
    testsupport::LogCapture log;
    const engine::Sprite* a = AssetPoolSprite::GetSprite("JUICES", "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "a");
    // The sheet answered properly that it has no such sprite, and that passes quietly. A warning
    // is kept for a sheet that threw or is not there.
    EXPECT_EQ(AssetPoolSprite::GetSprite("JUICES", "zz"), nullptr);
    EXPECT_TRUE(log.Texts(engine::LogType::Warning).empty());
    EXPECT_EQ(AssetPoolSprite::GetSprite("JUICES", "boom"), nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Warning),
              (std::vector<std::string>{"GetAtlas[JUICES] try sprite boom is not found!"}));

    // A sheet that does not exist: both warnings, and its record is kept.
    EXPECT_EQ(AssetPoolSprite::GetSprite("NOPE", "a"), nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Warning),
              (std::vector<std::string>{"GetAtlas[JUICES] try sprite boom is not found!", "GetAtlas[NOPE] is not found!",
                                        "GetAtlas[NOPE] try sprite a is not found!"}));
    EXPECT_TRUE(Has("NOPE"));
    // One record for JUICES and one for NOPE. A sheet that failed to load counts too.
    EXPECT_EQ(cache().mTPSpritesDic.size(), 2u);

    // A sheet whose object went is loaded again.
    engine::SceneObject* sheet = &cache().GetAtlas("JUICES")->sceneObject();
    // Destroys the sheet behind the cache's back. The record stays, so GetAtlas has to notice that
    // its sheet is dead and load it again into the same record, which keeps the count at 2.
    engine::Object::DestroyImmediate(sheet);
    ASSERT_NE(cache().GetAtlas("JUICES"), nullptr);
    EXPECT_EQ(cache().mTPSpritesDic.size(), 2u);
}

TEST_F(SpriteCacheTest, AnAtlasInUseStaysAndIdleOnesGoOneA33SecondStepAfter200Seconds) {
    ASSERT_NE(cache().GetAtlas("JUICES"), nullptr);
    ASSERT_NE(cache().GetAtlas("GOODS"), nullptr);
    ASSERT_NE(cache().GetAtlas("CARS"), nullptr);
    EXPECT_EQ(cache().GetAtlas("NOPE"), nullptr);
    // Steps at 33, 66, ... 198, 231, 264 s; "GOODS" (first idle in the walk) goes at 231,
    // "CARS" at 264; "JUICES", asked for every 10 s, and "NOPE", without a sheet, stay.
    for (int t = 10; t <= 230; t += 10) {
        Seconds(10);
        cache().GetAtlas("JUICES");
    }
    // At 230 s the last step was the one at 198 s, when no atlas had been idle for 200 s, so all
    // four records are still there.
    EXPECT_EQ(cache().mTPSpritesDic.size(), 4u);
    // Moves the clock to 232 s, past the step at 231. Both idle atlases are old enough by then,
    // but one step removes one of them.
    Seconds(2);
    EXPECT_FALSE(Has("GOODS"));
    EXPECT_TRUE(Has("CARS"));
    // Four rounds of 10 s take the clock from 232 to 272 s, past the step at 264 that removes the
    // second idle atlas.
    for (int t = 240; t <= 270; t += 10) {
        Seconds(10);
        cache().GetAtlas("JUICES");
    }
    EXPECT_FALSE(Has("CARS"));
    EXPECT_TRUE(Has("JUICES"));
    EXPECT_TRUE(Has("NOPE"));
}

}  // namespace
}  // namespace assettest
