// The combo and clear pop-ups, the juice splash and its fruit piece, and the guide marks on
// the demo content and the virtual clock (100 frames a second).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolManager.h"
#include "assets/AssetPoolSprite.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePool_ObjectsPool.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/Coordinate.h"
#include "elements/BubbleEffects.h"
#include "elements/ClearAnimationHandler.h"
#include "elements/GuideAreaHandler.h"
#include "elements/JuiceExplosionHandler.h"
#include "elements/PopupHandlers.h"
#include "elements/Zirk_COMPLIMENT.h"
#include "engine/AssetBundle.h"
#include "engine/ParticleSystem.h"
#include "engine/PooledRef.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "engine/UiToolkit.h"
#include "platform/Jux3BundleArchive.h"
#include "puzzle/IGuideAreaMarker.h"
#include "puzzle/PuzzlePopups.h"
#include "support/DemoContent.h"
#include "support/DemoPools.h"
#include "support/TestSupport.h"
#include "ui/widgets/WimbWidgets.h"

namespace {

using engine::Vector3;

// Steps the pop-up, juice and guide handlers through their effects and reads scale, position,
// alpha and size along the way. One frame is 10 ms, so a frame count reads as hundredths of a
// second. Most tests take a handler from its template, start it, run frames and then watch it go
// back, either through a PooledRef that turns empty or through the count of objects handed out.
// The sizes depend on the static BubblesFooter values that SetUp writes, and the random choices on
// its fixed seed.
constexpr int kFps = 100;

class PopupHandlersTest : public ::testing::Test {
protected:
    // The demo content is opened first and the component types are registered before the pools
    // open, so both are in place by the time a template is instantiated.
    void SetUp() override {
        mDemo.Open(mData.path());
        engine::Application::SetTargetFrameRate(kFps);
        jux::Jux3BundleArchive::Install();
        engine::UiToolkit::Register();
        engine::ParticleSystem::Register();
        WimbWidgets::Register();
        PopupHandlers::Register();
        // These statics feed the expected numbers below. With a sprite scale of 0.8 a ring of 100
        // x 90 becomes 80 x 72, and a juice blot is at most 0.8 in scale.
        BubblesFooter::PixSpriteScale = 0.8f;
        BubblesFooter::PixelSizeF = 64;
        BubblesFooter::PixelF = 60;
        BubblesFooter::zoom = 1;
        testsupport::OpenDemoPools();
        // A fixed seed makes the random pictures, lives and directions repeat from run to run.
        engine::Random::InitState(3);
    }
    // Statics outlive the fixture, so the sprite scale goes back to 1 for whatever test runs next.
    // The pools close before the content they were filled from.
    void TearDown() override {
        testsupport::CloseDemoPools();
        BubblesFooter::PixSpriteScale = 1.0f;
        BubblesFooter::PixelSizeF = 64;
        mDemo.Close();
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) engine::Runtime::Current()->RunFrame();
    }
    // Frames until `held` reads none (its object went back), at most `limit`; -1 when never.
    template <class T>
    static int FramesUntilBack(const engine::PooledRef<T>& held, int limit = 600) {
        // A frame runs before each look, so the smallest result is 1, even for a reference that
        // was empty at the call. The default limit of 600 frames is 6 s. The -1 for a timeout also
        // fails the callers' comparisons, which expect a positive count.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (!held) return i;
        }
        return -1;
    }
    // Counts everything out of the pool, not one kind of object. Tests that leave other objects
    // out compare with an earlier reading instead of zero.
    static std::size_t HandedOut() { return TemplateManager::objectsPool->handedOutCount(); }

    // Members are destroyed in reverse order, so the directory is declared first in order to
    // outlive the content opened in it.
    testsupport::TempDir mData{"popup-handlers"};
    testsupport::DemoContent mDemo;
};

// ---- Pop-ups ------------------------------------------------------------------------------

TEST_F(PopupHandlersTest, EveryTemplateCarriesItsHandlerAndItsParts) {
    // The capture spans the whole test, so the final check also requires that the refused grades
    // and shapes log no error.
    testsupport::LogCapture log;
    for (std::int32_t grade = COMPLIMENT::Good; grade <= COMPLIMENT::Amesome; ++grade) {
        SCOPED_TRACE(grade);
        Zirk_COMPLIMENT* c = Zirk_COMPLIMENT::Create(nullptr, grade);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->mComboTex);
        EXPECT_NE(c->mComboTrans, nullptr);
    }
    for (std::int32_t shape : {0, 1}) EXPECT_NE(Zirk_COMPLIMENT::CreateMovesLeft(nullptr, shape), nullptr);
    // Outside the tables: none, and nothing handed out.
    const std::size_t out = HandedOut();
    EXPECT_EQ(Zirk_COMPLIMENT::Create(nullptr, 6), nullptr);
    EXPECT_EQ(Zirk_COMPLIMENT::Create(nullptr, -1), nullptr);
    EXPECT_EQ(Zirk_COMPLIMENT::CreateMovesLeft(nullptr, 2), nullptr);
    EXPECT_EQ(HandedOut(), out);
    ClearAnimationHandler* clear = ClearAnimationHandler::Create(nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->mGreatTex);
    // The puzzle's factories are filled.
    EXPECT_NE(PuzzlePopups::Compliment(nullptr, COMPLIMENT::Great), nullptr);
    EXPECT_NE(PuzzlePopups::MovesLeft(nullptr, 1), nullptr);
    EXPECT_NE(PuzzlePopups::Clear(nullptr), nullptr);
    EXPECT_NE(IGuideAreaMarker::Create(nullptr), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

// The first 0.6 s scale the text to 1.2 and lift it by 0.05, from 0.2 to 0.25, at full alpha. The
// fade fills the remaining 0.4 s: at frame 80 it is under way, and about 20 frames later the
// object is back.
TEST_F(PopupHandlersTest, TheComplimentPopsRisesFadesAndGoesBackAfterOneSecond) {
    Zirk_COMPLIMENT* c = Zirk_COMPLIMENT::Create(nullptr, COMPLIMENT::Cool);
    ASSERT_NE(c, nullptr);
    const engine::PooledRef<Zirk_COMPLIMENT> held(c);
    c->transform().SetPosition({0.1f, 0.2f, 0});
    // Stands for an alpha left over from an earlier, faded use. Play has to reset it, or a reused
    // pop-up would start half transparent.
    c->mComboTex->SetAlpha(0.3f);
    c->Play();
    EXPECT_FLOAT_EQ(c->mComboTex->alpha(), 1.0f);
    Frames(60);
    EXPECT_NEAR(c->transform().localScale().x, 1.2f, 1e-4f);
    EXPECT_NEAR(c->transform().position().y, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(c->mComboTex->alpha(), 1.0f);
    Frames(20);
    EXPECT_GT(c->mComboTex->alpha(), 0.0f);
    EXPECT_LT(c->mComboTex->alpha(), 1.0f);
    EXPECT_NEAR(FramesUntilBack(held), 20, 1);
}

// The second play restarts the timing but not the position: it lifts by another 0.05 from the
// height reached at 0.35 s. 70 frames after it, 105 have passed since the first play, whose end at
// 100 must not have returned the object. The remaining 30 complete the second play's own second.
TEST_F(PopupHandlersTest, ASecondPlayStartsOverFromWhereTheFirstLeftItAndReturnsOnce) {
    Zirk_COMPLIMENT* c = Zirk_COMPLIMENT::Create(nullptr, COMPLIMENT::Good);
    ASSERT_NE(c, nullptr);
    const engine::PooledRef<Zirk_COMPLIMENT> held(c);
    c->Play();
    Frames(35);
    const float y = c->transform().position().y;
    EXPECT_GT(y, 0.0f);
    c->Play();
    // The first play would have ended here, 1 s after it started: it was killed.
    Frames(70);
    EXPECT_TRUE(held);
    EXPECT_NEAR(c->transform().position().y, y + 0.05f, 1e-4f);
    EXPECT_NEAR(FramesUntilBack(held), 30, 1);
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_F(PopupHandlersTest, WithoutItsTextTheComplimentOnlyScalesAndRises) {
    engine::SceneObject* object = engine::SceneObject::Create("bare compliment");
    auto* c = object->AddComponent<Zirk_COMPLIMENT>();
    EXPECT_EQ(c->TextTransform(), nullptr);
    // A plain Ref is used here because this object came from no pool: it is destroyed at the end,
    // not handed back for reuse.
    const engine::Ref<engine::SceneObject> held(object);
    c->Play();
    // Two frames before the end the scale has settled at 1.2 while the rise is still finishing,
    // hence the looser bound on height. With no text to fade, the end comes at 0.6 s and not at 1
    // s.
    Frames(58);
    EXPECT_NEAR(c->transform().localScale().x, 1.2f, 1e-4f);
    EXPECT_GT(c->transform().position().y, 0.04f);
    // Its end at 0.6 s gives it back; an object from no pool is destroyed.
    Frames(4);
    EXPECT_EQ(held.Get(), nullptr);
}

TEST_F(PopupHandlersTest, PlayOnAwakePlaysOnEveryEnableAndStillReturns) {
    Zirk_COMPLIMENT* c = Zirk_COMPLIMENT::Create(nullptr, COMPLIMENT::Nice);
    ASSERT_NE(c, nullptr);
    // The flag is set after the first enable, so that one did not play. Recycling and creating
    // again provides the enable that does.
    c->playOnAwake = true;
    TemplatePoolExtensions::GreenRecycle(&c->sceneObject());
    // The reuse plays at once on its enable.
    Zirk_COMPLIMENT* again = Zirk_COMPLIMENT::Create(nullptr, COMPLIMENT::Nice);
    ASSERT_EQ(again, c);
    const engine::PooledRef<Zirk_COMPLIMENT> held(again);
    // The tween is looked up by the component's instance id written as text, so the id used by
    // Play and the one here must be built in the same way.
    EXPECT_TRUE(engine::Tweens::IsTweening(engine::TweenId(std::to_string(c->GetInstanceID()))));
    EXPECT_NEAR(FramesUntilBack(held), 100, 1);
    // The instance is back in the pool and keeps its fields, so a flag left on would make its next
    // user play unasked.
    c->playOnAwake = false;
}

// The picture is still invisible at 0.6 s, fully shown by 2.2 s and gone at 3.6 s: 60, 160 and 140
// frames make 360.
TEST_F(PopupHandlersTest, TheClearPopFadesItsPictureInAndGoesBackAfter3Point6Seconds) {
    ClearAnimationHandler* clear = ClearAnimationHandler::Create(nullptr);
    ASSERT_NE(clear, nullptr);
    const engine::PooledRef<ClearAnimationHandler> held(clear);
    WimbLazyTexture* great = clear->mGreatTex.Get();
    clear->PlayHappyPop();
    EXPECT_FLOAT_EQ(great->alpha(), 0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(great->alpha(), 0.0f);
    Frames(160);
    EXPECT_NEAR(great->alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(FramesUntilBack(held), 140, 1);
    EXPECT_EQ(HandedOut(), 0u);
}

// ---- Juice --------------------------------------------------------------------------------

TEST_F(PopupHandlersTest, TheSplashDressesItsBlotAndDropsNudgesItselfAndThrowsOnePiece) {
    // The order is the colour index: 0 is red and 6 is purple. The names are parts of the sprite
    // and material names checked below.
    const std::string colours[] = {"red", "green", "blue", "yellow", "pink", "orange", "purple"};
    BubbleEffects effects;
    for (std::int32_t color = 0; color < 7; ++color) {
        SCOPED_TRACE(color);
        engine::SceneObject* splash = TemplatePoolExtensions::SpawnSceneObject(nullptr, "addons/pembies/JuiceExplosion");
        ASSERT_NE(splash, nullptr);
        auto* h = splash->GetComponent<JuiceExplosionHandler>();
        ASSERT_NE(h, nullptr);
        splash->transform().SetPosition({0.3f, -0.2f, 0.5f});
        // Read after the splash has been spawned, so the one extra object can only be the fruit
        // piece. Splashes from earlier rounds stay out, which is why the count is relative.
        const std::size_t out = HandedOut();
        effects.InitJuiceSplash(*splash, color);
        EXPECT_EQ(HandedOut(), out + 1);  // one piece
        const Vector3 p = splash->transform().position();
        // The nudge has a fixed length of 0.02 and a free direction, so the distance from the
        // start at (0.3, -0.2) is checked and not the coordinates. Depth is flattened from 0.5 to
        // 0.
        EXPECT_NEAR(std::hypot(p.x - 0.3f, p.y + 0.2f), 0.02f, 1e-5f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(h->pr2->spriteName(), "juice1x1-" + colours[color] + ".png");
        const float scale = h->pr2->transform().localScale().x;
        // The blot's scale is the sprite scale of 0.8 times a random factor between 0.8 and 1,
        // which gives 0.64 to 0.8.
        EXPECT_GE(scale, 0.8f * 0.8f - 1e-6f);
        EXPECT_LE(scale, 0.8f + 1e-6f);
        ASSERT_NE(h->pr3->sharedMaterial(), nullptr);
        EXPECT_EQ(h->pr3->sharedMaterial()->name(), "m_fx_piece_down1x1_" + colours[color]);
        EXPECT_GE(h->mLifeFade, 0.8f);
        EXPECT_LE(h->mLifeFade, 1.0f);
    }
}

TEST_F(PopupHandlersTest, TheBlotFadesOverItsLifeAndStops) {
    engine::SceneObject* splash = TemplatePoolExtensions::SpawnSceneObject(nullptr, "addons/pembies/JuiceExplosion");
    auto* h = splash->GetComponent<JuiceExplosionHandler>();
    h->Init(2);
    const float life = h->mLifeFade;
    Frames(static_cast<int>(life * kFps / 2));
    EXPECT_NEAR(h->pr2->color().a, 0.5f, 0.02f);
    // Each half is cut to whole frames, and the two extra frames make up for it. A life of 0.87 s
    // gives 43 and 43, and 88 frames in total pass its end.
    Frames(static_cast<int>(life * kFps / 2) + 2);
    EXPECT_FALSE(h->mDisappear);
    EXPECT_LT(h->pr2->color().a, 0.0001f);
}

TEST_F(PopupHandlersTest, AColourOutsideTheTableDressesNothingThrowsNothingAndSaysSo) {
    testsupport::LogCapture log;
    engine::SceneObject* splash = TemplatePoolExtensions::SpawnSceneObject(nullptr, "addons/pembies/JuiceExplosion");
    auto* h = splash->GetComponent<JuiceExplosionHandler>();
    const std::size_t out = HandedOut();
    // The table covers colours 0 to 6, so 7 is the first value outside it. The handler has to
    // refuse before it takes a piece from the pool.
    h->Init(7);
    EXPECT_EQ(HandedOut(), out);
    EXPECT_EQ(h->pr2->spriteName(), "");
    EXPECT_EQ(h->pr3->sharedMaterial(), nullptr);
    EXPECT_EQ(log.LinesWith("colour 7").size(), 1u);
}

// The last two arguments of Init bound the picture number, with the upper one excluded: 1 and 5
// allow 01 to 04, so 00 is left out. Sixty draws are ample to meet all four. Equal bounds such as
// 3 and 3 leave nothing to choose from and give picture 00.
TEST_F(PopupHandlersTest, APieceIsNeverTheFirstPictureOfItsColour) {
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        JuiceParabolaHandler* piece = JuiceParabolaHandler::Create(nullptr);
        ASSERT_NE(piece, nullptr);
        piece->Init(4, 0.56f, 1, 5);
        seen.insert(piece->mSpriteRenderer->spriteName());
        EXPECT_EQ(piece->mSpriteRenderer->sortingLayerName, "FruitEffect");
        TemplatePoolExtensions::GreenRecycle(&piece->sceneObject());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"piece-pink-01.png", "piece-pink-02.png", "piece-pink-03.png",
                                           "piece-pink-04.png"}));
    JuiceParabolaHandler* piece = JuiceParabolaHandler::Create(nullptr);
    piece->Init(1, 0.56f, 3, 3);
    EXPECT_EQ(piece->mSpriteRenderer->spriteName(), "piece-green-00.png");
}

TEST_F(PopupHandlersTest, AStraightUpPiecePeaksAbove078AtAbout028SecondsAndReturnsOnceFaded) {
    JuiceParabolaHandler* piece = JuiceParabolaHandler::Create(nullptr);
    ASSERT_NE(piece, nullptr);
    const engine::PooledRef<JuiceParabolaHandler> held(piece);
    piece->transform().SetPosition({0, 0.5f, 0});
    piece->mDisappear = true;
    // The fade line lies at the starting height, so the piece stays opaque on its way up and
    // begins to fade once it has fallen below where it started.
    piece->mDropFadeY = 0.5f;
    piece->mDropFall = 2;
    piece->Init(0, 0.56f, 1, 5);
    // Set after Init, which would otherwise leave its own throw in place. With speed 0.56 and a
    // fall of 2 the peak comes at 0.56 / 2 = 0.28 s, at a height of 0.56 squared over 4 = 0.0784.
    piece->mVelocity = {0, 0.56f, 0};  // a = 0
    float top = 0;
    int topFrame = 0;
    // Sixty frames cover the climb and the fall back to the start at about 0.56 s. The strict
    // comparison keeps the first frame that reached the top.
    for (int frame = 1; frame <= 60; ++frame) {
        Frames(1);
        const float y = piece->transform().position().y;
        if (y > top) {
            top = y;
            topFrame = frame;
        }
    }
    // 0.0784 in closed form; the frame steps move before they slow, 0.0812 at 100 frames.
    EXPECT_NEAR(top - 0.5f, 0.078f, 0.005f);
    EXPECT_NEAR(topFrame, 28, 1);
    EXPECT_EQ(piece->transform().position().x, 0.0f);
    // Below the start it fades and goes back to its pool once it is gone.
    const int back = FramesUntilBack(held);
    ASSERT_GT(back, 0);
    // The piece can still be read because it went back to a pool and was not destroyed. Its
    // reference and fade flag are reset so that the next use does not inherit them.
    EXPECT_EQ(piece->mSceneObject.Get(), nullptr);
    EXPECT_FALSE(piece->mDisappear);
}

// ---- Guides -------------------------------------------------------------------------------

struct GuideCase {
    const char* name;
    std::int32_t type, c;
    // The picture's widget size and its object's local position afterwards.
    int width, height;
    Vector3 offset;
};

// Pictures keep their natural proportions: wood 2 grows from 80 x 40 to 140 x 70, both by 1.75.
// The offsets match half a cell: 30 is half of PixelF, and 25 is half of SizeY, 25.98, without its
// fraction.
TEST_F(PopupHandlersTest, TheMarkSizesItsPicturesByTheTables) {
    ASSERT_NEAR(Coordinate::SizeY(), 51.96f, 1e-3f);
    // Natural sizes: ring 100 x 90; wood 40 x 40, 80 x 40, 80 x 70; ice 50 x 44, 100 x 88,
    // 60 x 120. PixelSizeF 64, PixelF 60, SizeY 51.96.
    const GuideCase cases[] = {
        {"ring", BubbleType::Normal, 0, 80, 72, {0, 0, 0}},
        {"large balloon ring", BubbleType::LargeBalloon, 0, 187, 169, {0, -3, 0}},
        {"wood 0", BubbleType::Wood, 0, 80, 80, {0, 0, 0}},
        {"wood 1", BubbleType::Wood, 1, 80, 80, {0, 0, 0}},
        {"wood 2", BubbleType::Wood, 2, 140, 70, {30, 0, 0}},
        {"wood 3", BubbleType::Wood, 3, 136, 119, {0, 25, 0}},
        {"wood 4", BubbleType::Wood, 4, 191, 191, {0, 0, 0}},
        {"ice 0", BubbleType::IceCube, 0, 80, 70, {0, 0, 0}},
        {"ice 1", BubbleType::IceCube, 1, 127, 112, {0, -25, 0}},
        {"ice 2 by height", BubbleType::IceCube, 2, 81, 163, {30, 0, 0}},
        {"ice 3", BubbleType::IceCube, 3, 203, 179, {0, 0, 0}},
    };
    // One mark serves all cases in turn, so a setter must also undo the previous offset: wood 3
    // leaves the picture at y 25, and wood 4 expects it back at 0.
    GuideAreaHandler* mark = GuideAreaHandler::Create(nullptr);
    ASSERT_NE(mark, nullptr);
    for (const GuideCase& g : cases) {
        SCOPED_TRACE(g.name);
        const BubbleData::Bubble bubble(0, 0, g.c, g.type);
        engine::UiWidget* widget = nullptr;
        // Wood and ice share the mBalloon widget, while the ring is drawn in mGuideX, so the
        // widget to measure depends on the type.
        if (g.type == BubbleType::Wood) {
            mark->SetWoodSprite(bubble);
            widget = mark->mBalloon.Get();
        } else if (g.type == BubbleType::IceCube) {
            mark->SetIceCubeSprite(bubble);
            widget = mark->mBalloon.Get();
        } else {
            mark->MakeSprite(bubble);
            widget = mark->mGuideX.Get();
        }
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->width(), g.width);
        EXPECT_EQ(widget->height(), g.height);
        EXPECT_EQ(widget->depth(), GuideAreaHandler::kDepth);
        EXPECT_EQ(widget->transform().localPosition(), g.offset);
        EXPECT_EQ(widget->transform().localScale(), Vector3(1, 1, 1));
    }
    // Shapes outside the tables size nothing.
    const int width = mark->mBalloon->width();
    // The last case, ice 3, left the width at 203. Shape 5 is the first past wood's 0 to 4 and
    // shape 4 the first past ice's 0 to 3, and neither may change that width.
    mark->SetWoodSprite(BubbleData::Bubble(0, 0, 5, BubbleType::Wood));
    mark->SetIceCubeSprite(BubbleData::Bubble(0, 0, 4, BubbleType::IceCube));
    EXPECT_EQ(mark->mBalloon->width(), width);
}

TEST_F(PopupHandlersTest, TheMarkShowsOnePictureAndTurnOffKeepsTheRing) {
    GuideAreaHandler* mark = GuideAreaHandler::Create(nullptr);
    ASSERT_NE(mark, nullptr);
    // Joins the names of all active pictures, so two shown at once would read as "ring area " and
    // fail the comparison.
    const auto shown = [mark] {
        return std::string(mark->mGuideBBL->activeSelf() ? "ring " : "") + (mark->mGuideArea->activeSelf() ? "area " : "") +
               (mark->mGuideAreaEmpty->activeSelf() ? "empty" : "");
    };
    mark->ShowGuideArea(true);
    EXPECT_EQ(shown(), "area ");
    mark->ShowGuideAreaEmpty();
    EXPECT_EQ(shown(), "empty");
    // False does not hide the mark: it swaps the area picture for the ring. TurnOff afterwards
    // leaves that ring active as well.
    mark->ShowGuideArea(false);
    EXPECT_EQ(shown(), "ring ");
    mark->TurnOff();
    EXPECT_EQ(shown(), "ring ");
    EXPECT_EQ(&mark->MarkerObject(), &mark->sceneObject());
}

}  // namespace
