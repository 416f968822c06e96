// The special bubbles' looks on the demo content and the virtual clock (100 frames a
// second): every template with its handler and named children, the sprite set-ups, the ice
// sizing, the cloud's start delays and bob, the colour mine's glow cycle, the copy shine,
// the sleepy spike's blink, the wing depths and the trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolManager.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubblesFooter.h"
#include "board/FlowParticleHandler.h"
#include "elements/BubbleLooks.h"
#include "elements/CloudBubbleHandler.h"
#include "elements/ColorMineHandler.h"
#include "elements/CopyBubbleHandler.h"
#include "elements/GoldBubbleHandler.h"
#include "elements/IceCubeBubbleHandler.h"
#include "elements/ItemBubbleHandler.h"
#include "elements/LightningBubbleHandler.h"
#include "elements/SpikePinkHandler.h"
#include "elements/SpikeSleepyHandler.h"
#include "elements/TailParticleHandler.h"
#include "elements/WaterBalloonHandler.h"
#include "elements/WingBalloonHandler.h"
#include "engine/Animator.h"
#include "engine/AssetBundle.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "engine/UiToolkit.h"
#include "platform/Jux3BundleArchive.h"
#include "support/DemoContent.h"
#include "support/TestSupport.h"
#include "ui/widgets/WimbWidgets.h"

namespace {

// At this rate a frame lasts 0.01 s, so frame counts in the tests read as hundredths of a second:
// 120 frames are 1.2 s.
constexpr int kFps = 100;

// The fixture gives each test the demo content, the managers and one parent object, mBubble, for
// the looks it creates. Time moves only when a test runs frames, so waits and fades can be
// measured to the frame.
class BubbleLooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDemo.Open(mData.path());
        engine::Application::SetTargetFrameRate(kFps);
        // The archive and the component types are installed before the managers start and before a
        // test creates its first look.
        jux::Jux3BundleArchive::Install();
        engine::UiToolkit::Register();
        engine::UiSpriteAnimation::Register();
        engine::ParticleSystem::Register();
        engine::Animator::Register();
        FlowParticleHandler::Register();
        WimbWidgets::Register();
        BubbleLooks::Register();
        // The expected sizes rest on these values: with a width of 60 and a zoom of 1, two bubbles
        // less 10 make the 110 of the triangular ice.
        BubblesFooter::PixelF = 60;
        BubblesFooter::zoom = 1;
        Plumo::AssetBundleManager::Init();
        TemplateManager::Init();
        AssetPoolManager::Init();
        // A fixed seed makes the random waits the same in each run. Tests that need several
        // different waits seed again themselves.
        engine::Random::InitState(7);
        mBubble = engine::SceneObject::Create("bubble");
    }
    void TearDown() override {
        // The managers' objects go before the bundles are unloaded, and the demo content is closed
        // last. Both managers are checked for null, since TearDown also runs after a SetUp that
        // failed part way.
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        if (AssetPoolManager* pools = AssetPoolManager::mInstance())
            engine::Object::DestroyImmediate(&pools->sceneObject());
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Tweens::Reset();
        BubblesFooter::PixelF = 60;
        BubblesFooter::zoom = 1;
        // SetUp does not set this one, so a test that changes it relies on the reset here to keep
        // its value from the next test.
        BubblesFooter::zoomTree = 1;
        mDemo.Close();
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) engine::Runtime::Current()->RunFrame();
    }
    // Frames until `seen` holds, at most `limit`; the number run, or -1 when it never held.
    static int FramesUntil(const std::function<bool()>& seen, int limit) {
        // A frame runs before each check, so a condition that already holds gives 1 and never 0.
        // Callers can therefore take any value above 0 as success.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (seen()) return i;
        }
        return -1;
    }
    static double Seconds(int frames) { return static_cast<double>(frames) / kFps; }

    testsupport::TempDir mData{"bubble-looks"};
    testsupport::DemoContent mDemo;
    engine::SceneObject* mBubble = nullptr;
};

std::string Joined(const testsupport::LogCapture& log) {
    std::string text;
    for (const auto& line : log.Lines()) text += line.text + "\n";
    return text;
}

template <class T>
bool Has(const engine::Ref<T>& ref, const char* name) {
    // An empty reference gives false instead of being followed. The name is that of the object
    // carrying the component, which shows which child the handler picked.
    return ref && ref->sceneObject().name() == name;
}

TEST_F(BubbleLooksTest, EveryLookTemplateHasItsHandlerAndNamedChildren) {
    testsupport::LogCapture log;
    // Several factories return the same handler type, so the shared checks wrap whichever factory
    // is passed in. ASSERT macros need a void function and these return the object; a failed
    // create therefore returns null, and the loop below stops on it.
    const auto gold = [](auto make) -> std::function<engine::SceneObject*(engine::SceneObject*)> {
        return [make](engine::SceneObject* p) -> engine::SceneObject* {
            GoldBubbleHandler* h = make(p);
            if (!h) return nullptr;
            // The prize sprite and its animation are two components on the one child "key".
            EXPECT_TRUE(Has(h->mGoldkey, "key"));
            EXPECT_TRUE(Has(h->mAnimSprite, "key"));
            EXPECT_TRUE(Has(h->mBalloon, "BBL"));
            EXPECT_EQ(h->mTrans, &h->transform());
            return &h->sceneObject();
        };
    };
    const auto item = [](auto make) -> std::function<engine::SceneObject*(engine::SceneObject*)> {
        return [make](engine::SceneObject* p) -> engine::SceneObject* {
            ItemBubbleHandler* h = make(p);
            if (!h) return nullptr;
            EXPECT_TRUE(Has(h->mItem, "key"));
            EXPECT_TRUE(Has(h->mBalloon, "BBL"));
            return &h->sceneObject();
        };
    };
    const auto water = [](auto make) -> std::function<engine::SceneObject*(engine::SceneObject*)> {
        return [make](engine::SceneObject* p) -> engine::SceneObject* {
            WaterBalloonHandler* h = make(p);
            if (!h) return nullptr;
            EXPECT_TRUE(Has(h->mBalloon, "BBL"));
            return &h->sceneObject();
        };
    };
    // The flag tells whether a FlowParticleHandler is expected anywhere in the look. Two looks
    // have one: the water bomb and the copy bubble.
    const struct {
        const char* name;
        std::function<engine::SceneObject*(engine::SceneObject*)> make;
        bool flow;
    } looks[] = {
        {"GoldKeyBubble", gold(&GoldBubbleHandler::Create), false},
        {"SilverKeyBubble", gold(&GoldBubbleHandler::CreateSilverKey), false},
        {"GoldCoinBubble", gold(&GoldBubbleHandler::CreateCoin), false},
        {"FruitBoxBubble", gold(&GoldBubbleHandler::CreateFruitPackbox), false},
        {"JuiceCupBubble", gold(&GoldBubbleHandler::CreateJuiceCup), false},
        {"PS_BombBubble", item(&ItemBubbleHandler::CreateFireBomb), false},
        {"PS_RocketBubble", item(&ItemBubbleHandler::CreateFireRocket), false},
        {"ItemBombBubble", item(&ItemBubbleHandler::CreateBomb), false},
        {"ItemRocketBubble", item(&ItemBubbleHandler::CreateRocket), false},
        {"ItemRainbowBubble", item(&ItemBubbleHandler::CreateRainbow), false},
        {"WaterBalloon", water(&WaterBalloonHandler::Create), false},
        {"WaterBomb", water(&WaterBalloonHandler::CreateWaterBomb), true},
        {"WaterFog", water(&WaterBalloonHandler::CreateWaterFog), false},
        {"IceCubeBubble",
         [](engine::SceneObject* p) -> engine::SceneObject* {
             IceCubeBubbleHandler* h = IceCubeBubbleHandler::Create(p);
             if (!h) return nullptr;
             EXPECT_TRUE(Has(h->mIceCube, "BBL"));
             return &h->sceneObject();
         },
         false},
        {"LightningBubble",
         [](engine::SceneObject* p) -> engine::SceneObject* {
             LightningBubbleHandler* h = LightningBubbleHandler::Create(p);
             if (!h) return nullptr;
             // Here "BBL" holds the flash and its animation, while the balloon is the child
             // "bubble". In the other looks that have a balloon, the balloon itself is "BBL".
             EXPECT_TRUE(Has(h->mLightning, "BBL"));
             EXPECT_TRUE(Has(h->mAnimSprite, "BBL"));
             EXPECT_TRUE(Has(h->mBalloon, "bubble"));
             return &h->sceneObject();
         },
         false},
        {"CloudBubble",
         [](engine::SceneObject* p) -> engine::SceneObject* {
             CloudBubbleHandler* h = CloudBubbleHandler::Create(p);
             if (!h) return nullptr;
             EXPECT_TRUE(Has(h->mCloudSprite, "BBL"));
             return &h->sceneObject();
         },
         false},
        {"ColorMine",
         [](engine::SceneObject* p) -> engine::SceneObject* {
             ColorMineHandler* h = ColorMineHandler::Create(p);
             if (!h) return nullptr;
             EXPECT_TRUE(Has(h->mColorMine, "BBL"));
             EXPECT_TRUE(Has(h->mGlow, "GLOW"));
             // A failed EXPECT lets the test run on, so the glow is checked again before it is
             // used.
             if (h->mGlow) {
                 EXPECT_EQ(h->mGlow->alpha(), 0.0f) << "the glow starts transparent";
             }
             EXPECT_EQ(h->mTransformCache, &h->transform());
             return &h->sceneObject();
         },
         false},
        {"CopyColorBubble",
         [](engine::SceneObject* p) -> engine::SceneObject* {
             CopyBubbleHandler* h = CopyBubbleHandler::Create(p);
             if (!h) return nullptr;
             EXPECT_TRUE(Has(h->mBalloon, "BBL"));
             EXPECT_TRUE(Has(h->mShine, "SHINE"));
             EXPECT_TRUE(Has(h->mShineCtrl, "SHINE"));
             return &h->sceneObject();
         },
         true},
        {"SpikePink",
         [](engine::SceneObject* p) -> engine::SceneObject* {
             SpikePinkHandler* h = SpikePinkHandler::Create(p);
             if (!h) return nullptr;
             EXPECT_TRUE(Has(h->mSpike, "BBL"));
             return &h->sceneObject();
         },
         false},
        {"SpikeSleepy",
         [](engine::SceneObject* p) -> engine::SceneObject* {
             SpikeSleepyHandler* h = SpikeSleepyHandler::Create(p);
             if (!h) return nullptr;
             EXPECT_TRUE(Has(h->mSpike, "BBL"));
             EXPECT_TRUE(Has(h->mSpikeAnim, "blink"));
             EXPECT_TRUE(Has(h->mBlinkSprite, "blink"));
             return &h->sceneObject();
         },
         false},
        {"WingBalloon",
         [](engine::SceneObject* p) -> engine::SceneObject* {
             WingBalloonHandler* h = WingBalloonHandler::CreateWing(p);
             if (!h) return nullptr;
             EXPECT_TRUE(Has(h->mBalloon, "BBL"));
             EXPECT_TRUE(Has(h->wing0, "wing0"));
             EXPECT_TRUE(Has(h->wing1, "wing1"));
             if (h->wing1) {
                 EXPECT_FALSE(h->wing1->sceneObject().activeSelf()) << "the back wing starts hidden";
             }
             engine::Animator* anim = h->sceneObject().GetComponent<engine::Animator>();
             EXPECT_NE(anim, nullptr);
             if (anim) {
                 // The state is read with no frame in between, so Play has to take effect at once.
                 // The name could merely echo the request; the clip shows that the state really
                 // exists.
                 anim->Play("wingIdle", 0, 0);
                 const engine::Animator::StateInfo state = anim->GetCurrentAnimatorStateInfo();
                 EXPECT_EQ(state.name, "wingIdle");
                 EXPECT_NE(state.clip, nullptr) << "the controller has the flap state";
             }
             return &h->sceneObject();
         },
         false},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        // All looks share one parent and are put back at the end of each round, so one look is out
        // at a time. The position check also shows that a look lands on its parent's origin.
        engine::SceneObject* object = look.make(mBubble);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->transform().parent(), &mBubble->transform());
        EXPECT_EQ(object->transform().localPosition(), engine::Vector3(0, 0, 0));
        EXPECT_EQ(object->GetComponentInChildren<FlowParticleHandler>() != nullptr, look.flow);
        TemplatePoolExtensions::GreenRecycle(object);
    }
    // A child that was not found or a template problem may only leave a log line, so the capture
    // opened at the top is searched after all looks are made.
    EXPECT_FALSE(log.Contains("no child")) << Joined(log);
    EXPECT_FALSE(log.Contains("Template")) << Joined(log);
}

TEST_F(BubbleLooksTest, BalloonSpritesTakeTheirNativeSizeButTheWingOnlyItsName) {
    GoldBubbleHandler* coin = GoldBubbleHandler::CreateCoin(mBubble);
    ASSERT_NE(coin, nullptr);
    // An aspect and a size that SetSprite has to undo. After the call the aspect is free and the
    // size is the 36 x 30 of the new picture.
    coin->mBalloon->SetAspect(engine::UiAspect::BasedOnWidth);
    coin->mBalloon->SetDimensions(90, 90);
    coin->SetSprite("BBL-CLOUD");
    EXPECT_EQ(coin->mBalloon->spriteName(), "BBL-CLOUD");
    EXPECT_EQ(coin->mBalloon->aspect(), engine::UiAspect::Free);
    EXPECT_EQ(coin->mBalloon->width(), 36);
    EXPECT_EQ(coin->mBalloon->height(), 30);

    WingBalloonHandler* wing = WingBalloonHandler::CreateWing(mBubble);
    ASSERT_NE(wing, nullptr);
    // The same 90 x 90 as above, but here the width must survive the change of sprite.
    wing->mBalloon->SetDimensions(90, 90);
    wing->SetSprite("BBL-CLOUD");
    EXPECT_EQ(wing->mBalloon->spriteName(), "BBL-CLOUD");
    EXPECT_EQ(wing->mBalloon->width(), 90);

    // The depth given is the balloon's. The front wing goes one above and the back wing one below,
    // so the balloon is drawn between them.
    wing->SetWingDepth(10);
    EXPECT_EQ(wing->mBalloon->depth(), 10);
    EXPECT_EQ(wing->wing0->depth(), 11);
    EXPECT_EQ(wing->wing1->depth(), 9);
}

TEST_F(BubbleLooksTest, PlayRestartsThePrizeAndFlashAnimationsFromTheFirstFrame) {
    GoldBubbleHandler* coin = GoldBubbleHandler::CreateCoin(mBubble);
    LightningBubbleHandler* lightning = LightningBubbleHandler::Create(mBubble);
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(lightning, nullptr);
    Frames(10);  // one frame on at 12 a second
    for (engine::UiSpriteAnimation* anim : {coin->mAnimSprite.Get(), lightning->mAnimSprite.Get()}) {
        ASSERT_NE(anim, nullptr);
        // Paused on frame 1, so both the return to frame 0 and the running state below must come
        // from Play. A tenth of a second at 12 a second is 1.2 frames, hence index 1.
        anim->Pause();
        ASSERT_EQ(anim->frameIndex(), 1);
    }
    coin->Play();
    lightning->Play();
    for (engine::UiSpriteAnimation* anim : {coin->mAnimSprite.Get(), lightning->mAnimSprite.Get()}) {
        EXPECT_EQ(anim->frameIndex(), 0);
        EXPECT_TRUE(anim->isPlaying());
    }
    EXPECT_EQ(coin->mGoldkey->spriteName(), "COIN-GOLD-0");
}

TEST_F(BubbleLooksTest, IceIsSizedByShapeWithFlooredSizesAndWholeOffsets) {
    const struct {
        // The inputs are the shape, the picture's width and height, and the row pitch sizeY; the
        // bubble width is the constant 60 in the call below.
        std::int32_t shape, w, h;
        float sizeY;
        bool placed;
        std::int32_t width, height;
        engine::Vector3 position;
    } cases[] = {
        {0, 120, 100, 51.96f, true, 60, 50, {0, 0, 0}},        // one bubble wide
        {1, 200, 180, 51.96f, true, 110, 99, {0, -25, 0}},     // 2F - 10 wide, half a row down
        {2, 200, 300, 50.0f, true, 100, 150, {30, 0, 0}},      // three rows high: factor 0.5
        {3, 300, 200, 50.0f, true, 150, 100, {0, 0, 0}},       // three rows wide
        {2, 130, 90, 51.96f, true, 225, 155, {30, 0, 0}},      // 155.88 / 90: floored
        {4, 200, 180, 51.96f, false, 0, 0, {0, 0, 0}},
        {-1, 200, 180, 51.96f, false, 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        IceCubeBubbleHandler::Placement p;
        // Place works on numbers alone, so no look has to be created. For a shape outside 0 to 3
        // it returns false, and p is not read after that.
        EXPECT_EQ(IceCubeBubbleHandler::Place(c.shape, c.w, c.h, 60, c.sizeY, p), c.placed);
        if (!c.placed) continue;
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.position, c.position);
    }
}

TEST_F(BubbleLooksTest, TheIceLookLoadsThePictureOfItsShapeAndSizesIt) {
    testsupport::LogCapture log;
    IceCubeBubbleHandler* ice = IceCubeBubbleHandler::Create(mBubble);
    ASSERT_NE(ice, nullptr);
    WimbLazyTexture* tex = ice->mIceCube.Get();
    // A scale other than 1, so the check below shows that SetSprite puts it back.
    tex->transform().SetLocalScale({2, 2, 2});
    // The demo's triangle is 50 x 44: 110 / 50 = 2.2, so 110 x 96, half a row pitch
    // (51.96) down, taken towards zero.
    ice->SetSprite(BubbleData::Bubble{0, 0, 1, 1});
    // The third value of the Bubble is the shape: 1 picks the triangle, 3 the large block, and 7
    // turns up in the log as unmatched.
    EXPECT_EQ(tex->fileUri(), "png/ICE-BIG-TRIANGLE-1");
    EXPECT_EQ(tex->aspect(), engine::UiAspect::Free);
    EXPECT_EQ(tex->width(), 110);
    EXPECT_EQ(tex->height(), 96);
    EXPECT_EQ(tex->transform().localPosition(), engine::Vector3(0, -25, 0));
    EXPECT_EQ(tex->transform().localScale(), engine::Vector3(1, 1, 1));

    // The large block (50 x 44) by its width: 3 x 51.96 / 50.
    ice->SetSprite(BubbleData::Bubble{0, 0, 3, 1});
    EXPECT_EQ(tex->fileUri(), "png/ICE-BIG-LARGE-1");
    // The target width is 155.88, floored to 155. The height comes from the unfloored factor
    // 3.1176: 44 becomes 137.17, then 137.
    EXPECT_EQ(tex->width(), 155);
    EXPECT_EQ(tex->height(), 137);
    EXPECT_EQ(tex->transform().localPosition(), engine::Vector3(0, 0, 0));

    // A shape outside the table has no picture: logged, and the texture stays.
    ice->SetSprite(BubbleData::Bubble{0, 0, 7, 1});
    EXPECT_TRUE(log.Contains("bubble color is not match - 7")) << Joined(log);
    EXPECT_EQ(tex->fileUri(), "png/ICE-BIG-LARGE-1");
    EXPECT_EQ(tex->width(), 155);
}

TEST_F(BubbleLooksTest, CloudsStartBobbingAfterOneOfFiveDelaysAndLoopEveryTwoPointFourSeconds) {
    std::vector<CloudBubbleHandler*> clouds;
    for (int i = 0; i < 30; ++i) {
        CloudBubbleHandler* cloud = CloudBubbleHandler::Create(mBubble);
        ASSERT_NE(cloud, nullptr);
        cloud->SetSprite(BubbleData::Bubble{0, 0, 0, 9});
        clouds.push_back(cloud);
    }
    EXPECT_EQ(clouds[0]->mCloudSprite->spriteName(), "BBL-CLOUD");
    EXPECT_TRUE(clouds[0]->mCloudSprite->sceneObject().activeSelf());
    // Play is called on all clouds before the first frame runs, so their waits count from the same
    // moment and the frame numbers can be compared.
    for (CloudBubbleHandler* cloud : clouds) cloud->Play();
    ASSERT_NE(CloudBubbleHandler::CloudArrayYieldWait[4], nullptr);

    // The frame each cloud's bob began: its tweens exist from then on.
    std::vector<int> started(clouds.size(), -1);
    // 110 frames cover the longest wait of 1 s with room for rounding, so each cloud must have
    // begun by the end.
    for (int frame = 1; frame <= 110; ++frame) {
        Frames(1);
        // Only the first frame with a tween is kept. The id text belongs to the single cloud, so
        // one cloud's bob cannot be taken for another's.
        for (std::size_t i = 0; i < clouds.size(); ++i)
            if (started[i] < 0 && engine::Tweens::IsTweening(clouds[i]->TweenIdText())) started[i] = frame;
    }
    std::set<int> delays;  // in hundredths
    for (int frame : started) {
        ASSERT_GT(frame, 0);
        delays.insert(frame);
    }
    // Each wait ends in the frame its time is reached (or the next, by float rounding).
    std::set<int> expected;
    for (int frame : delays) {
        int nearest = 0;
        // A start at 42 or 43 counts as the 0.42 s delay. The delays lie at least 3 frames apart,
        // so the extra frame cannot make two of them match.
        for (int d : {12, 15, 20, 42, 100})
            if (frame == d || frame == d + 1) nearest = d;
        EXPECT_NE(nearest, 0) << "a start after " << frame << " frames";
        expected.insert(nearest);
    }
    EXPECT_EQ(expected, (std::set<int>{12, 15, 20, 42, 100})) << "30 clouds meet all five delays";

    // One cloud's bob: +5 degrees at the start, -5 at 1.2 s, +5 and unsquashed at 2.4 s.
    CloudBubbleHandler* cloud = clouds[0];
    engine::Transform& t = cloud->mCloudSprite->transform();
    const int at = started[0];
    const auto angle = [&t] {
        // Euler angles are read here as 0 to 360, so a tilt of -5 degrees comes back as 355 and
        // has to be brought below zero.
        float z = t.localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    };
    // The loop above ran 110 frames, so this bob is already 110 - at frames old. One that began at
    // frame 12 is 98 frames in and needs 22 more to reach 1.2 s; one that began at 100 needs 110.
    const int toHalf = 120 - (110 - at);
    Frames(toHalf);
    EXPECT_NEAR(angle(), -5.0f, 0.05f);
    EXPECT_NEAR(t.localScale().y, 1.0f, 0.01f);
    // At 1.8 s, half way through the return swing, the cloud is squashed to 0.92 of its height.
    Frames(60);
    EXPECT_NEAR(t.localScale().y, 0.92f, 0.01f);
    Frames(60);
    EXPECT_NEAR(angle(), 5.0f, 0.05f);
    EXPECT_TRUE(engine::Tweens::IsTweening(cloud->TweenIdText())) << "the loop restarts";

    // Disabling kills the loop; enabling stops a pending start.
    cloud->sceneObject().SetActive(false);
    EXPECT_FALSE(engine::Tweens::IsTweening(cloud->TweenIdText()));
    cloud->sceneObject().SetActive(true);
    // This time the cloud is disabled while its start is still waiting. 150 frames outlast the
    // longest delay of 100, so a wait that survived would show as a tween.
    cloud->Play();
    cloud->sceneObject().SetActive(false);
    cloud->sceneObject().SetActive(true);
    Frames(150);
    EXPECT_FALSE(engine::Tweens::IsTweening(cloud->TweenIdText()));
}

TEST_F(BubbleLooksTest, AColourMineFirstGlowsOneToTwoSecondsAfterEnablingThenAboutEverySixSeconds) {
    ColorMineHandler* mine = ColorMineHandler::Create(mBubble);
    ASSERT_NE(mine, nullptr);
    mine->SetSprite("COLOR-MINE-BLUE");
    EXPECT_EQ(mine->mColorMine->spriteName(), "COLOR-MINE-BLUE");
    EXPECT_EQ(mine->mColorMine->width(), 32);
    engine::UiSprite* glow = mine->mGlow.Get();
    // Any alpha above zero counts as lit, so this catches the first frame of the rise and not the
    // full glow.
    const auto lit = [glow] { return glow->alpha() > 0; };
    const auto dark = [glow] { return glow->alpha() == 0; };

    // The glow starts rising 1 to 2 s after the enable.
    const int first = FramesUntil(lit, 300);
    ASSERT_GT(first, 0);
    EXPECT_GE(Seconds(first), 1.0);
    // The extra 0.05 s allows for the frame in which a wait is noticed and for the first step of
    // the rise.
    EXPECT_LE(Seconds(first), 2.05);
    // Fully lit at 1 s into the shine, still lit at 4 s, dark again at 5 s.
    Frames(100);
    EXPECT_NEAR(glow->alpha(), 1.0f, 0.02f);
    Frames(300);
    EXPECT_NEAR(glow->alpha(), 1.0f, 0.02f);
    const int out = FramesUntil(dark, 120);
    // The glow takes more than 80 frames to go out from here, so it fades over about a second
    // instead of switching off.
    EXPECT_GT(out, 80);
    // The next shine about 6 s after the first.
    const int second = FramesUntil(lit, 300);
    ASSERT_GT(second, 0);
    // The first wait cancels out, which leaves 400 + out + second frames between the two rises.
    // With about 100 frames for each of the last two that is 600, or 6 s; the tolerance is 10
    // frames.
    EXPECT_NEAR(Seconds(first + 400 + out + second) - Seconds(first), 6.0, 0.1);

    // Stopped for good: fades out and never counts again.
    Frames(100);
    mine->StopAnimation();
    ASSERT_GT(FramesUntil(dark, 120), 0);
    // 1000 frames are 10 s, longer than the cycle of about 6 s, so a count that was still running
    // would have lit the glow again.
    EXPECT_EQ(FramesUntil(lit, 1000), -1);
}

TEST_F(BubbleLooksTest, APooledMinePutAwayWhileItShoneGlowsAgainWhenReused) {
    ColorMineHandler* mine = ColorMineHandler::Create(mBubble);
    ASSERT_NE(mine, nullptr);
    engine::UiSprite* glow = mine->mGlow.Get();
    ASSERT_GT(FramesUntil([glow] { return glow->alpha() > 0; }, 300), 0);
    EXPECT_TRUE(mine->mIsAnimation);
    TemplatePoolExtensions::GreenRecycle(&mine->sceneObject());
    // Getting the same pointer back shows that the pool handed out the used mine. With a new one
    // the checks below would say nothing about reuse.
    ASSERT_EQ(ColorMineHandler::Create(mBubble), mine);
    // No frame has run since the reuse, so the flag and the alpha were cleared by putting away and
    // taking out, not by a later update. The wait that follows is a full one of 1 to 2 s.
    EXPECT_FALSE(mine->mIsAnimation);
    EXPECT_EQ(glow->alpha(), 0.0f);
    const int again = FramesUntil([glow] { return glow->alpha() > 0; }, 300);
    EXPECT_GE(Seconds(again), 1.0);
    EXPECT_LE(Seconds(again), 2.05);
}

TEST_F(BubbleLooksTest, APooledMinePutAwayWhileCountingGoesOnFromItsCount) {
    ColorMineHandler* mine = ColorMineHandler::Create(mBubble);
    ASSERT_NE(mine, nullptr);
    engine::UiSprite* glow = mine->mGlow.Get();
    // Long enough to use up part of the first wait, and too short for the glow to begin.
    Frames(60);
    ASSERT_EQ(glow->alpha(), 0.0f);
    TemplatePoolExtensions::GreenRecycle(&mine->sceneObject());
    ASSERT_EQ(ColorMineHandler::Create(mBubble), mine);
    // About 0.4 s of the count is left: the glow comes before the enable's fade-out ends.
    const int again = FramesUntil([glow] { return glow->alpha() > 0; }, 300);
    ASSERT_GT(again, 0);
    // The range lies wholly below the 1 s minimum of a new wait, so a count that began again would
    // fail here.
    EXPECT_GE(Seconds(again), 0.35);
    EXPECT_LE(Seconds(again), 0.5);
}

TEST_F(BubbleLooksTest, ACopyBubbleFirstShinesOneToFiveSecondsAfterPlay) {
    std::set<int> firsts;
    // Twelve seeds give enough draws to meet several of the possible waits. The look is put away
    // at the end of each round.
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        CopyBubbleHandler* copy = CopyBubbleHandler::Create(mBubble);
        ASSERT_NE(copy, nullptr);
        engine::UiSpriteAnimation* shine = copy->mShineCtrl.Get();
        // Paused first, so the change to playing marks the frame in which the routine starts the
        // shine.
        shine->Pause();
        copy->Play();
        const int first = FramesUntil([shine] { return shine->isPlaying(); }, 600);
        ASSERT_GT(first, 0);
        EXPECT_EQ(shine->frameIndex(), 0);
        // Turned into whole seconds, with 5 frames of room for a wait that ends a little early: 98
        // and 103 both give 1.
        firsts.insert((first + 5) / 100);
        // The next one follows 1 s after the shine plus a pause of at least 1 s.
        shine->Pause();
        const int next = FramesUntil([shine] { return shine->isPlaying(); }, 700);
        // One second plus the shortest pause of 1 s is 200 frames; one less is allowed for
        // rounding. A shine that never came gives -1 and fails as well.
        EXPECT_GE(next, 199);
        TemplatePoolExtensions::GreenRecycle(&copy->sceneObject());
    }
    // The waits come from a fixed set without 4, so a plain range check would let a wrong value
    // pass.
    for (int s : firsts) EXPECT_TRUE(s == 1 || s == 2 || s == 3 || s == 5) << s;
    EXPECT_GE(firsts.size(), 3u);
}

TEST_F(BubbleLooksTest, ASleepySpikeSwitchedAwakeBlinksAfterItsShortWaitAndARandomPause) {
    std::set<int> pauses;
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        SpikeSleepyHandler* spike = SpikeSleepyHandler::Create(mBubble);
        ASSERT_NE(spike, nullptr);
        // The eyes are placed two above the body, so 20 gives 22.
        spike->SetSleepyDepth(20);
        EXPECT_EQ(spike->mSpike->depth(), 20);
        EXPECT_EQ(spike->mBlinkSprite->depth(), 22);
        engine::UiSpriteAnimation* eyes = spike->mSpikeAnim.Get();
        engine::SceneObject& blink = eyes->sceneObject();

        // Asleep: the eyes are hidden and nothing blinks.
        spike->SetSprite("BBL-SPIKE-SLEEPY");
        spike->StopAnimation();
        EXPECT_FALSE(blink.activeSelf());
        // 400 frames are longer than the longest wait, 0.12 s + 3 s = 312 frames, so a blink still
        // pending would have shown the eyes by now.
        Frames(400);
        EXPECT_FALSE(blink.activeSelf());

        // Awake: shown and paused at once, the first blink 0.12 s + 0.8 to 3 s later.
        spike->SetSprite("BBL-SPIKE-AWAKE");
        spike->Play();
        EXPECT_TRUE(blink.activeSelf());
        EXPECT_FALSE(eyes->isPlaying());
        const int first = FramesUntil([eyes] { return eyes->isPlaying(); }, 400);
        ASSERT_GT(first, 0);
        EXPECT_EQ(eyes->namePrefix, "eye_");
        EXPECT_EQ(eyes->framesPerSecond, 8);
        EXPECT_FALSE(eyes->loop);
        EXPECT_EQ(eyes->frameIndex(), 0);
        EXPECT_EQ(spike->mBlinkSprite->spriteName(), "eye_0");
        // The fixed 0.12 s is taken off, which leaves the random pause of 80 to 300 frames, with
        // one more allowed for rounding.
        const int pause = first - 12;
        EXPECT_TRUE(pause >= 80 && pause <= 301) << pause;
        // Kept in tenths of a second, rounded: 80 or 81 frames give 8 and 301 give 30.
        pauses.insert((pause + 5) / 10);

        // Hidden again, the routine ends at its next look.
        spike->BlinkHide();
        EXPECT_FALSE(blink.activeSelf());
        TemplatePoolExtensions::GreenRecycle(&spike->sceneObject());
    }
    for (int p : pauses) EXPECT_TRUE(p == 8 || p == 10 || p == 20 || p == 30) << p;
    EXPECT_GE(pauses.size(), 3u);
}

TEST_F(BubbleLooksTest, TheSleepySpikesEditorFlagsScaleItWhenCreatedAndTwinkleWhenEnabled) {
    BubblesFooter::zoomTree = 0.75f;
    engine::SceneObject* object = engine::SceneObject::Create("spike", mBubble);
    // The object is inactive while it is put together, so the component does not wake before its
    // two flags are set. SetActive(true) below then runs the wake-up and the enabling with the
    // flags in place.
    object->SetActive(false);
    // The tree is built by hand, with the eyes under "BScale" and no "BBL" child, which is why
    // mSpike is empty further down.
    engine::SceneObject* scale = engine::SceneObject::Create("BScale", object);
    engine::SceneObject* blink = engine::SceneObject::Create("blink", scale);
    blink->AddComponent<engine::UiSprite>();
    engine::UiSpriteAnimation* eyes = blink->AddComponent<engine::UiSpriteAnimation>();
    SpikeSleepyHandler* spike = object->AddComponent<SpikeSleepyHandler>();
    spike->ScaleOnAwake = true;
    spike->playOnAwake = true;
    object->SetActive(true);
    EXPECT_EQ(object->transform().localScale(), engine::Vector3(0.75f, 0.75f, 0.75f));
    EXPECT_EQ(spike->mSpike.Get(), nullptr);
    spike->SetSprite("BBL-SPIKE-AWAKE");  // no spike: nothing
    // Enabling alone shows the eyes and holds them paused until the first blink, with no call to
    // Play.
    EXPECT_TRUE(blink->activeSelf());
    EXPECT_FALSE(eyes->isPlaying());
    ASSERT_GT(FramesUntil([eyes] { return eyes->isPlaying(); }, 400), 0);
    // Started this way, the blink uses other frames than the "eye_" ones that Play gives.
    EXPECT_EQ(eyes->namePrefix, "rabbit_");
}

TEST_F(BubbleLooksTest, TheTrailMakesNoInstanceAndClearEmptiesItsRenderer) {
    // Create gives null even with a valid parent, so the handler is built by hand for the rest of
    // the test.
    EXPECT_EQ(TailParticleHandler::Create(mBubble), nullptr);
    engine::SceneObject* object = engine::SceneObject::Create("tail", mBubble);
    engine::TrailRenderer* trail = object->AddComponent<engine::TrailRenderer>();
    TailParticleHandler* tail = object->AddComponent<TailParticleHandler>();
    tail->Clear();  // no renderer set yet: nothing
    tail->tr = trail;
    trail->AddPosition({1, 2, 0});
    trail->AddPosition({3, 4, 0});
    tail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // Two Clear calls but one clear counted: the first ran before tr was set and did not reach the
    // renderer.
    EXPECT_EQ(trail->clearCount(), 1u);
}

}  // namespace
