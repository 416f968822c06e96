// The burst handlers on the demo content and the virtual clock (100 frames a second): the
// templates with their handlers, the sub-effect bursts and their waits, the lightning and
// colour-mine beams, the colour bottle's dust, the flames and the rocket shock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolManager.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePool_ObjectsPool.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubblesFooter.h"
#include "elements/BubbleLooks.h"
#include "elements/BurningBigHandler.h"
#include "elements/BurningSmallHandler.h"
#include "elements/BurstEffects.h"
#include "elements/ColorBottleCrashHandler.h"
#include "elements/ColorMineCrashHandler.h"
#include "elements/ItemBubbleHandler.h"
#include "elements/LadybugCrashHandler.h"
#include "elements/LightningCrashHandler.h"
#include "elements/WaterBombPangHandler.h"
#include "engine/Animator.h"
#include "engine/AssetBundle.h"
#include "engine/ParticleSystem.h"
#include "engine/PooledRef.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "engine/UiToolkit.h"
#include "farm/animation/SpriteAnim.h"
#include "platform/Jux3BundleArchive.h"
#include "support/DemoContent.h"
#include "support/TestSupport.h"

namespace {

using engine::Vector3;

// At this rate a frame is 0.01 s, so the frame counts below read as hundredths of a second: 60
// frames are 0.6 s.
constexpr int kFps = 100;

// For positions reached by a move or a rotation, which carry rounding. Values that are simply
// assigned are compared exactly.
bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return Vector3::Distance(a, b) <= eps; }

// Runs the burst handlers without a board: they are made from their templates, put on the scene
// root and followed frame by frame until the pool has them back.
class BurstEffectsTest : public ::testing::Test {
protected:
    // The demo content is opened and the component types are registered before the managers start,
    // so that templates can be loaded with their handlers in place.
    void SetUp() override {
        mDemo.Open(mData.path());
        engine::Application::SetTargetFrameRate(kFps);
        jux::Jux3BundleArchive::Install();
        engine::UiToolkit::Register();
        engine::SpriteRenderer::Register();
        engine::ParticleSystem::Register();
        engine::Animator::Register();
        BubbleLooks::Register();
        BurstEffects::Register();
        // Deliberately not 1, so that the flame test can tell whether the factor is applied.
        // TearDown sets it back because it is a static.
        BubblesFooter::PixSpriteScale = 0.8f;
        Plumo::AssetBundleManager::Init();
        TemplateManager::Init();
        AssetPoolManager::Init();
        // A fixed seed makes the random flame tilts the same on each run.
        engine::Random::InitState(5);
    }
    // Takes things down from the users to their source: the managers' objects first, then the
    // shared animator controller, then the bundles, and the content they were read from last. The
    // statics are reset so that nothing carries over into the next test.
    void TearDown() override {
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        if (AssetPoolManager* pools = AssetPoolManager::mInstance())
            engine::Object::DestroyImmediate(&pools->sceneObject());
        Kestrel::SpriteAnim::mSharedAnimatorController.Reset();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Tweens::Reset();
        BubblesFooter::PixSpriteScale = 1.0f;
        mDemo.Close();
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) engine::Runtime::Current()->RunFrame();
    }
    // Frames until `gone` holds, at most `limit`; the number run, or -1 when it never held.
    static int FramesUntil(const std::function<bool()>& gone, int limit = 400) {
        // A frame is run before each check, so a condition that already holds gives 1 and not 0.
        // The -1 for a timeout falls outside the tolerances used here and fails the comparison.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (gone()) return i;
        }
        return -1;
    }
    template <class T>
    static int FramesUntilBack(const engine::PooledRef<T>& held) {
        // The pooled reference turns empty when its object goes back, so this counts the frames
        // until the return.
        return FramesUntil([&held] { return !held; });
    }
    // Zero at the end of a test means that handlers, beams and effects have all been given back.
    static std::size_t HandedOut() { return TemplateManager::objectsPool->handedOutCount(); }

    // The active scene-root object of that name, or none.
    static engine::SceneObject* Root(const std::string& name) {
        engine::Scene& scene = engine::Runtime::Current()->scene();
        for (int i = 0; i < scene.rootCount(); ++i) {
            engine::SceneObject* o = scene.GetRoot(i);
            // Inactive objects are passed over. With several active ones of the same name the
            // first in root order is returned.
            if (o->activeSelf() && o->name() == name) return o;
        }
        return nullptr;
    }
    // `h` on the scene root at `at`, as its starter puts it.
    template <class T>
    static T* Placed(T* h, Vector3 at) {
        // Null is passed on, so the caller's own assertion reports a handler that couldn't be
        // made.
        if (!h) return nullptr;
        h->transform().SetParent(nullptr, true);
        // Position and scale are written after the change of parent, so they hold whatever that
        // change did to them.
        h->transform().SetPosition(at);
        h->transform().SetLocalScale({1, 1, 1});
        return h;
    }

    // Makes a handler, places it at kAt and plays it.
    template <class T>
    std::function<engine::Component*()> Starter(T* (*create)(engine::SceneObject*), void (T::*play)()) {
        // Creation waits until the returned function is called, so a table can list several
        // starters while just one burst is out at a time. The object is captured for kAt, so the
        // function is only usable within the test.
        return [this, create, play]() -> engine::Component* {
            T* h = Placed(create(nullptr), kAt);
            if (h) (h->*play)();
            return h;
        };
    }

    // Declared before mDemo, which is opened on this path: members are destroyed in reverse order,
    // so the directory outlasts the content.
    testsupport::TempDir mData{"burst-effects"};
    testsupport::DemoContent mDemo;
    // Off the origin in both x and y, so an effect left at 0 or with swapped axes is noticed.
    const Vector3 kAt{0.3f, -0.2f, 0};
};

// Only creates, plays nothing: it shows that each template loads with its handler and the parts
// the code looks up by name.
TEST_F(BurstEffectsTest, EveryBurstTemplateHasItsHandlerAndItsNamedParts) {
    testsupport::LogCapture log;
    // Generic because the big and small flames are different classes with the same fields. A
    // failed ASSERT leaves just this lambda, so the remaining templates are still checked.
    const auto flame = [](auto* h) {
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->mTrans, &h->transform());
        ASSERT_TRUE(h->mSpriteRenderer);
        EXPECT_EQ(h->mSpriteRenderer->sceneObject().name(), "Fireball");
        EXPECT_NE(h->mSpriteRenderer->m_DefaultAnim.Get(), nullptr);
    };
    flame(BurningBigHandler::Create(nullptr));
    flame(BurningBigHandler::CreateBurningCat(nullptr));
    flame(BurningSmallHandler::Create(nullptr));
    EXPECT_NE(LadybugCrashHandler::Create(nullptr), nullptr);
    EXPECT_NE(LadybugCrashHandler::CreateExplosion(nullptr), nullptr);
    EXPECT_NE(WaterBombPangHandler::Create(nullptr), nullptr);
    EXPECT_NE(LightningCrashHandler::Create(nullptr), nullptr);
    EXPECT_NE(ColorMineCrashHandler::Create(nullptr), nullptr);
    EXPECT_NE(ColorBottleCrashHandler::Create(nullptr), nullptr);
    ItemBubbleHandler* shock = ItemBubbleHandler::CreateRocketShock(nullptr);
    ASSERT_NE(shock, nullptr);
    EXPECT_EQ(shock->mTrans, &shock->transform());
    // Both beams' materials are sheet materials: the beams are on.
    for (Zirk_LineBBParticle* beam : {LightningCrashHandler::CreateLightning(nullptr),
                                      ColorMineCrashHandler::CreateLightning(nullptr)}) {
        ASSERT_NE(beam, nullptr);
        EXPECT_TRUE(beam->mLineRenderer);
    }
    engine::SceneObject* dust = ColorBottleCrashHandler::CreateExplosion(0, nullptr);
    ASSERT_NE(dust, nullptr);
    // These two paths are the particle systems that the colour tests below read, so renaming
    // either part in the template breaks the painting.
    EXPECT_NE(dust->Find("Bubble/Burst"), nullptr);
    EXPECT_NE(dust->Find("Bubble/Glow"), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

// The three bursts follow one pattern: playing starts a separate effect at the handler's place,
// the effect returns first, and the handler waits on before going back itself.
TEST_F(BurstEffectsTest, TheLeavesThePangAndTheBloodFillStandTheirSubEffectThenReturn) {
    const struct {
        const char* name;
        std::function<engine::Component*()> play;
        const char* effect;
        // Both count from the start. The leaves' handler therefore stays 80 - 60 = 20 frames after
        // its effect, the pang's 140 - 60 = 80.
        int effectFrames, totalFrames;
    } cases[] = {
        {"leaves", Starter(&LadybugCrashHandler::Create, &LadybugCrashHandler::Play), "LeavesExplosion", 60, 80},
        {"pang", Starter(&WaterBombPangHandler::Create, &WaterBombPangHandler::Play), "BubbleExplosion", 60, 140},
        {"blood fill", Starter(&WaterBombPangHandler::Create, &WaterBombPangHandler::PlayBloodFill), "BloodExplosion",
         60, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Component* h = c.play();
        ASSERT_NE(h, nullptr);
        // The pooled reference is needed because the raw pointer can't tell whether the handler
        // has gone back.
        const engine::PooledRef<engine::SceneObject> handler(&h->sceneObject());
        // Looked up before any frame has run, so the effect has to be started within the play call
        // itself.
        engine::SceneObject* effect = Root(c.effect);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(Near(effect->transform().position(), kAt));
        EXPECT_EQ(effect->transform().localScale(), Vector3(1, 1, 1));
        const engine::PooledRef<engine::SceneObject> held(effect);
        // One frame of tolerance covers which side of a frame boundary the wait ends on.
        EXPECT_NEAR(FramesUntilBack(held), c.effectFrames, 1);
        EXPECT_TRUE(handler);
        EXPECT_NEAR(FramesUntilBack(handler), c.totalFrames - c.effectFrames, 1);
        // Checked in each round, so a leak is pinned to its case and the next one starts from an
        // empty count.
        EXPECT_EQ(HandedOut(), 0u);
    }
    // The blood fill and the pang come from the same template.
    EXPECT_EQ(std::string(WaterBombPangHandler::kTemplate), "addons/pembies/WaterBombPang");
}

// The beam spans x from -1 to 1 at the burst's height: of kAt only y = -0.2 is used and x = 0.3 is
// dropped.
TEST_F(BurstEffectsTest, TheLightningBeamCrossesTheBurstFromXMinusOneToOne) {
    LightningCrashHandler* h = Placed(LightningCrashHandler::Create(nullptr), kAt);
    ASSERT_NE(h, nullptr);
    const engine::PooledRef<LightningCrashHandler> handler(h);
    h->Play();
    engine::SceneObject* trail = Root("LightningTrail");
    ASSERT_NE(trail, nullptr);
    auto* beam = trail->GetComponent<Zirk_LineBBParticle>();
    EXPECT_EQ(beam->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(beam->mStartPos, Vector3(-1, -0.2f, 0));
    EXPECT_EQ(beam->mEndPos, Vector3(1, -0.2f, 0));
    EXPECT_FLOAT_EQ(beam->mInterval, 0.08f);
    // The line's points are read only after one frame has let the beam draw itself.
    Frames(1);
    const std::vector<Vector3>& points = beam->mLineRenderer->positions();
    // The count includes both ends, so nine points make eight pieces.
    ASSERT_EQ(points.size(), 9u);
    EXPECT_EQ(points.front(), Vector3(-1, -0.2f, 0));
    EXPECT_TRUE(Near(points.back(), {1, -0.2f, 0}));
    // The beam's object has moved to the middle of its ends: (-1 + 1) / 2 = 0, at the same height.
    EXPECT_TRUE(Near(beam->transform().position(), {0, -0.2f, 0}));
    const engine::PooledRef<Zirk_LineBBParticle> held(beam);
    // The frame already run above is added, which keeps the number counted from the start of the
    // burst.
    EXPECT_NEAR(1 + FramesUntilBack(held), 60, 1);
    EXPECT_EQ(beam->mLineRenderer->positionCount(), 0) << "a returned beam is cleared";
    // The handler outlasts its beam by 20 frames, 80 in all, the same as the leaves.
    EXPECT_NEAR(FramesUntilBack(handler), 20, 1);
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_F(BurstEffectsTest, AColourTwoBottlePaintsBothDustsAndSendsThemApartForTwoSeconds) {
    ColorBottleCrashHandler* h = Placed(ColorBottleCrashHandler::Create(nullptr), kAt);
    ASSERT_NE(h, nullptr);
    const engine::PooledRef<ColorBottleCrashHandler> handler(h);
    h->Play(2);
    std::vector<engine::SceneObject*> dusts;
    engine::Scene& scene = engine::Runtime::Current()->scene();
    // The dusts are recognised by their glow part and not by name. They are collected in root
    // order, and the checks below rely on the first going left and the second right.
    for (int i = 0; i < scene.rootCount(); ++i)
        if (scene.GetRoot(i)->activeSelf() && scene.GetRoot(i)->Find("Bubble/Glow")) dusts.push_back(scene.GetRoot(i));
    ASSERT_EQ(dusts.size(), 2u);
    // Written as byte values over 255 and compared exactly, so the table must hold the same
    // fractions.
    const engine::Color blue{40 / 255.0f, 70 / 255.0f, 248 / 255.0f, 1};
    for (engine::SceneObject* d : dusts) {
        EXPECT_TRUE(Near(d->transform().position(), kAt));
        for (const char* part : {"Bubble/Burst", "Bubble/Glow"})
            EXPECT_EQ(d->Find(part)->GetComponent<engine::ParticleSystem>()->startColor, blue) << part;
    }
    // At 2 units a second the right one (0.7 units) arrives after 0.35 s, the left one (1.3)
    // after 0.65 s.
    const auto arrived = [&](int i, float x) { return Near(dusts[i]->transform().position(), {x, -0.2f, 0}); };
    // Counted from the start, whereas the next line adds these 35 frames because its own count
    // begins where this one ended.
    EXPECT_NEAR(FramesUntil([&] { return arrived(1, 1); }), 35, 1);
    EXPECT_FALSE(arrived(0, -1));
    EXPECT_NEAR(35 + FramesUntil([&] { return arrived(0, -1); }), 65, 1);
    const engine::PooledRef<engine::SceneObject> first(dusts[0]), second(dusts[1]);
    // Both dusts stay out long after they have arrived, until 2 s from the start.
    EXPECT_NEAR(65 + FramesUntil([&] { return !first && !second; }), 200, 1);
    EXPECT_FALSE(handler) << "back at the end of the frame the dust went back in";
    EXPECT_EQ(HandedOut(), 0u);
}

// A bad colour must be harmless to the dust: its colours stay as they were and a warning is
// written.
TEST_F(BurstEffectsTest, AColourOutsideTheTableKeepsTheDustsColoursAndIsLogged) {
    testsupport::LogCapture log;
    ColorBottleCrashHandler* h = Placed(ColorBottleCrashHandler::Create(nullptr), kAt);
    ASSERT_NE(h, nullptr);
    // Colour 9 lies outside the table too, yet a dust is still made. The count of two warnings
    // below leaves none for this call.
    engine::SceneObject* dust = ColorBottleCrashHandler::CreateExplosion(9, nullptr);
    ASSERT_NE(dust, nullptr);
    const engine::Color before = dust->Find("Bubble/Glow")->GetComponent<engine::ParticleSystem>()->startColor;
    // The values directly outside the table, whose last entry, 6, is painted further down. Each
    // adds one warning.
    for (int color : {-1, 7}) h->PaintColor(dust, color);
    EXPECT_EQ(dust->Find("Bubble/Glow")->GetComponent<engine::ParticleSystem>()->startColor, before);
    EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 2u);
    h->PaintColor(dust, 6);
    EXPECT_EQ(dust->Find("Bubble/Burst")->GetComponent<engine::ParticleSystem>()->startColor,
              engine::Color(158 / 255.0f, 18 / 255.0f, 144 / 255.0f, 1));
}

// The handler is placed at the mine, jumps to the target when played and travels back. The beam
// runs from the target to the handler, so it grows as the handler moves.
TEST_F(BurstEffectsTest, TheMineBeamGrowsWithItsHeadAndGoesBackWhenTheHeadArrives) {
    const Vector3 mine{0.5f, 0.4f, 0};
    ColorMineCrashHandler* h = Placed(ColorMineCrashHandler::Create(nullptr), mine);
    ASSERT_NE(h, nullptr);
    const engine::PooledRef<ColorMineCrashHandler> handler(h);
    h->Play({0, 0.4f, 0}, 2);
    engine::SceneObject* mineBeam = Root("LightningMine");
    ASSERT_NE(mineBeam, nullptr);
    auto* beam = mineBeam->GetComponent<Zirk_LineBBParticle>();
    EXPECT_EQ(beam->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(beam->mStartPos, Vector3(0, 0.4f, 0));
    // Both ends start at the target, so the beam has no length until the handler has moved.
    EXPECT_EQ(beam->mEndPos, Vector3(0, 0.4f, 0));
    EXPECT_EQ(h->transform().position(), Vector3(0, 0.4f, 0));
    const engine::PooledRef<Zirk_LineBBParticle> held(beam);
    Frames(10);
    const Vector3 head = h->transform().position();
    // An even 2 units a second would put x at 0.2 after 0.1 s. The bounds only ask for a place
    // clearly between target and mine.
    EXPECT_GT(head.x, 0.05f);
    EXPECT_LT(head.x, 0.45f);
    EXPECT_EQ(head.y, 0.4f);
    EXPECT_EQ(beam->mEndPos, head) << "the beam's end follows the moving handler";
    EXPECT_NEAR(10 + FramesUntilBack(held), 25, 1) << "0.5 units at 2 a second";
    // The journey ends where the handler was first placed, which must be remembered before the
    // jump to the target.
    EXPECT_TRUE(Near(h->transform().position(), mine));
    // The handler stays out until 0.6 s whatever the distance; the wider tolerance allows for two
    // waits added together.
    EXPECT_NEAR(25 + FramesUntilBack(handler), 60, 2);
    EXPECT_EQ(HandedOut(), 0u);
}

// The reverse case: 3 units at 2 a second need 150 frames, but the handler goes back after 60.
// Beam and movement must both end with it, or they would go on acting on a pooled object.
TEST_F(BurstEffectsTest, AMineBeamStillTravellingGoesBackWithItsHandlerAndTheMoveStops) {
    ColorMineCrashHandler* h = Placed(ColorMineCrashHandler::Create(nullptr), {2, 0, 0});
    ASSERT_NE(h, nullptr);
    const engine::PooledRef<ColorMineCrashHandler> handler(h);
    h->Play({-1, 0, 0}, 2);  // 1.5 s to travel
    const engine::PooledRef<Zirk_LineBBParticle> held(Root("LightningMine")->GetComponent<Zirk_LineBBParticle>());
    EXPECT_NEAR(FramesUntilBack(handler), 60, 1);
    EXPECT_FALSE(held) << "the beam went back with the handler";
    const Vector3 left = h->transform().position();
    // A move left running would still have about 90 frames to go, so 30 are enough to show it.
    Frames(30);
    EXPECT_EQ(h->transform().position(), left) << "a returned handler is not moved on";
    EXPECT_EQ(HandedOut(), 0u);
}

// The end point is the start plus the direction times the last argument: (0.5, 0) + 2 x (-0.6,
// 0.8) = (-0.7, 1.6). The straight-down case needs a half turn, where a rotation from up to the
// aim has no single axis.
TEST_F(BurstEffectsTest, TheRocketShockTurnsUpOntoTheAimAndFliesNumTimesItIn028Seconds) {
    const struct {
        Vector3 from, direction, to;
    } cases[] = {
        {{0, -0.8f, 0}, {0, 1, 0}, {0, 1.2f, 0}},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {{0.5f, 0, 0}, {-0.6f, 0.8f, 0}, {-0.7f, 1.6f, 0}},
        {{0, 1, 0}, {0, -1, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction.x);
        ItemBubbleHandler* h = ItemBubbleHandler::CreateRocketShock(nullptr);
        ASSERT_NE(h, nullptr);
        const engine::PooledRef<ItemBubbleHandler> handler(h);
        // A scale left over from earlier use is imitated here, so the reset to 1 can be seen.
        h->transform().SetLocalScale({3, 3, 3});
        h->PlayRocketShock(c.from, c.direction, 2);
        EXPECT_EQ(h->sceneObject().name(), "RocketShock");
        EXPECT_EQ(h->transform().position(), c.from);
        EXPECT_EQ(h->transform().localScale(), Vector3(1, 1, 1));
        // Turning the local up axis by the rotation gives the way the rocket points. This checks
        // the aim without fixing the angles.
        EXPECT_TRUE(Near(h->transform().localRotation() * Vector3(0, 1, 0), c.direction)) << "pointing along the aim";
        // The flight takes 28 frames: after 26 it must still be short of the end, after 29 it must
        // be there.
        Frames(26);
        EXPECT_FALSE(Near(h->transform().position(), c.to, 1e-3f));
        Frames(3);
        EXPECT_TRUE(Near(h->transform().position(), c.to));
        // The shock stays at its end point until 2 s from the start and only then goes back.
        EXPECT_NEAR(29 + FramesUntilBack(handler), 200, 1);
    }
}

// Flames begun in the same frame must not look alike, so each draws its own tilt: up to 20 degrees
// either way for the small one and 10 for the big one.
TEST_F(BurstEffectsTest, TwoFlamesStartedInOneFrameTiltApartWithinTheirRangeAndReturnAfterTwoSeconds) {
    std::vector<float> small, big;
    std::vector<engine::PooledRef<engine::SceneObject>> held;
    for (int i = 0; i < 4; ++i) {
        BurningSmallHandler* s = BurningSmallHandler::Create(nullptr);
        // Even rounds take the cat's flame and odd ones the plain big flame, so both templates go
        // through the same checks.
        BurningBigHandler* b = i % 2 ? BurningBigHandler::Create(nullptr) : BurningBigHandler::CreateBurningCat(nullptr);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(b, nullptr);
        s->Play();
        b->Play();
        held.emplace_back(&s->sceneObject());
        held.emplace_back(&b->sceneObject());
        for (auto [flame, out] : {std::pair{s->mSpriteRenderer.Get(), &small}, std::pair{b->mSpriteRenderer.Get(), &big}}) {
            float z = flame->transform().localRotation().EulerAngles().z;
            // Angles come back as 0 to 360, so one above 180 is turned into its negative: 350
            // becomes -10 and fits the range check.
            out->push_back(z > 180 ? z - 360 : z);
            EXPECT_EQ(flame->GetCurrentAnimation(), flame->m_DefaultAnim.Get()) << "the default clip replays";
        }
        // The small flame is reduced further: 0.8 x 0.42 = 0.336. The big one keeps the plain
        // factor of 0.8 set in SetUp.
        EXPECT_TRUE(Near(s->mSpriteRenderer->transform().localScale(), Vector3(1, 1, 1) * (0.8f * 0.42f)));
        EXPECT_EQ(b->mSpriteRenderer->transform().localScale(), Vector3(0.8f, 0.8f, 0.8f));
    }
    EXPECT_NE(small[0], small[1]);
    EXPECT_NE(big[0], big[1]);
    for (float a : small) EXPECT_LE(std::abs(a), 20.0f + 1e-3f);
    for (float a : big) EXPECT_LE(std::abs(a), 10.0f + 1e-3f);
    // Only the first flame is waited for. As they all started together, the zero count below shows
    // that the others went back in that same frame.
    EXPECT_NEAR(FramesUntil([&] { return !held.front(); }), 200, 1);
    EXPECT_EQ(HandedOut(), 0u);
}

// The return must not depend on the fireball: a handler without one has nothing to tilt or animate
// but still has to end on time.
TEST_F(BurstEffectsTest, AFlameWithoutItsFireballStillReturnsAfterTwoSeconds) {
    engine::SceneObject* bare = engine::SceneObject::Create("bare flame");
    // Added to a bare object and not made from the template, which is why the sprite reference is
    // empty.
    auto* h = bare->AddComponent<BurningSmallHandler>();
    EXPECT_FALSE(h->mSpriteRenderer);
    h->Play();
    // A plain reference, since this object didn't come from a pool; it turns empty once the object
    // is gone.
    const engine::Ref<engine::SceneObject> alive(bare);
    EXPECT_NEAR(FramesUntil([&] { return !alive; }), 200, 1);
}

}  // namespace
