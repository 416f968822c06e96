// The flights of the board elements over the demo content, on the virtual clock (100 frames
// a second): the booster slot's looks, the coin and shape flights with their star flow, the
// result stars, and the fruit box's reward flight.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BubbleSetupFixture.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleType.h"
#include "board/TaskReport.h"
#include "elements/BubbleEffects.h"
#include "elements/FruitBoxEffectHandler.h"
#include "elements/ItemStateHandler.h"
#include "elements/StarEffectHandler.h"
#include "elements/Zirk_CoinRouteeHandler.h"
#include "engine/PooledRef.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "support/TestSupport.h"
#include "ui/tools/Zirk_CoinRouteeHandler.h"

namespace elements_test {
namespace {

using engine::Vector3;
using Coin = elements::Zirk_CoinRouteeHandler;

// Plays the flights of coins, shapes, result stars and the fruit box, and times them by when their
// objects go back to the pools. A pooled reference reads none once its object is returned:
// SecondsUntilBack steps frames until that happens, while HandedOut is compared before and after a
// flight to find anything still out. The derived fixtures replace single templates through
// MoreResources or spawn the panel or box that their tests play. The tolerance of 0.015 s on the
// measured times is one and a half frames.
class FlightEffectsTest : public BubbleSetupFixture {
protected:
    void MoreResources() override {
        BubbleSetupFixture::MoreResources();
        // Each texture is stored under its path relative to Resources, such as
        // addons/textures/..., because that is how the templates and the checks name it.
        const std::filesystem::path demo = std::filesystem::path(TARVEL_DEMO_CONTENT) / "Resources";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(demo / "addons" / "textures"))
            Resource(std::filesystem::relative(entry.path(), demo).string(), board_test::ReadFile(entry.path()));
        // The plain gold bubble of the scene-object tweens lies in a bundle of the demo.
        Resource("addons/pembies/BubbleGold.tpl", R"({"name": "BubbleGold"})");
    }
    void SetUp() override {
        BubbleSetupFixture::SetUp();
        // The component types are registered before a test spawns a template that uses them.
        engine::SpriteRenderer::Register();
        BubbleEffects::Register();
        mOwner = RegisterPuzzle();
    }

    // The seconds until `held` reads none, stepping frames for at most `limit` seconds;
    // -1 when it still reads.
    template <class T>
    double SecondsUntilBack(const engine::PooledRef<T>& held, double limit) {
        // The clock moves only while frames run, so the result is in steps of one frame; a
        // reference that is already empty gives 0.
        const double start = engine::Time::timeAsDouble();
        while (held && engine::Time::timeAsDouble() - start < limit) Frames(1);
        // -1 is far from every time the tests expect, so an object that never comes back fails the
        // comparison.
        return held ? -1 : engine::Time::timeAsDouble() - start;
    }

    // The active root object named `name`, none when there is none.
    engine::SceneObject* RootNamed(const std::string& name) const {
        // Only objects at the root of the scene are searched, which is where the star flow and the
        // box's bursts are. Children are not looked at, and of several matches the first is given.
        engine::Scene& scene = mRuntime->scene();
        for (int i = 0; i < scene.rootCount(); ++i)
            if (scene.GetRoot(i)->activeSelf() && scene.GetRoot(i)->name() == name) return scene.GetRoot(i);
        return nullptr;
    }

    engine::SceneObject* mOwner = nullptr;
};

TEST_F(FlightEffectsTest, TheSlotShowsItsFourLooks) {
    engine::SceneObject* slot = TemplatePoolExtensions::SpawnSceneObject(mOwner, "addons/pembies/ItemSlot");
    ASSERT_NE(slot, nullptr);
    auto* view = slot->GetComponent<ItemStateHandler>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->mCountText.Get(), nullptr);
    EXPECT_EQ(view->mCountText->text(), "") << "emptied when made";
    EXPECT_TRUE(view->mItemLock->activeSelf()) << "made locked";

    struct Case {
        const char* name;
        bool unlock, unlimit;
        std::int32_t type, count;
        bool lock, mark, glow, plus, badge;
        const char* icon;
        const char* text;  // the count label after the call
    };
    // The rows run in this order on one view. With none left the badge is hidden and its label is
    // not rewritten, so the last row still reads the 3 of the row before it.
    const Case cases[] = {
        {"locked", false, false, 7, 5, true, false, false, false, false, "", ""},
        {"unlimited", true, true, 12, 0, false, true, true, false, false, "BBL-ITEM-ROCKET", ""},
        {"counted", true, false, 8, 3, false, false, false, false, true, "BBL-ITEM-RAINBOW", "3"},
        {"none left", true, false, 7, 0, false, false, false, true, false, "BBL-ITEM-BOMB", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the call, since the name alone cannot show a redraw when the icon stays the
        // same.
        const auto changes = view->mPopItem->changeCount();
        // Called through the interface, as a caller that knows only IItemStateView would do it.
        static_cast<IItemStateView*>(view)->SetData(false, c.unlock, c.unlimit, c.type, c.count);
        EXPECT_EQ(view->mItemLock->activeSelf(), c.lock);
        EXPECT_EQ(view->mItemUnlimit->activeSelf(), c.mark);
        EXPECT_EQ(view->mGlowItem->activeSelf(), c.glow);
        EXPECT_EQ(view->mItemPlus->activeSelf(), c.plus);
        EXPECT_EQ(view->mItemCount->activeSelf(), c.badge);
        EXPECT_EQ(view->mPopItem->spriteName(), c.icon);
        EXPECT_GT(view->mPopItem->changeCount(), changes) << "the icon redraws";
        EXPECT_EQ(view->mCountText->text(), c.text);
    }
    // isActive changes nothing.
    view->SetData(true, true, false, 8, 3);
    const std::string shownTrue = view->mPopItem->spriteName() + view->mCountText->text();
    view->SetData(false, true, false, 8, 3);
    EXPECT_EQ(view->mPopItem->spriteName() + view->mCountText->text(), shownTrue);
}

TEST_F(FlightEffectsTest, ACoinFliesBackToItsPoolBeforeItsCallbackAndItsStarFlowFadesOut) {
    std::vector<std::int32_t> arrived;
    bool coinBackFirst = false;
    engine::PooledRef<engine::SceneObject> coin;
    // The callback reads `coin`, which is filled in only after this call returns. That works
    // because a coin that can be made arrives on a later frame.
    Coin::AnimationCoin(mPuzzle.effect, 0, {0, 0, 0}, {1, 1, 0}, 0.8f, BubbleType::GoldCoin,
                        [&](std::int32_t type) {
                            coinBackFirst = !coin;
                            arrived.push_back(type);
                        });
    ASSERT_EQ(mPuzzle.effect->childCount(), 1);
    coin = engine::PooledRef<engine::SceneObject>(mPuzzle.effect->GetChild(0));
    EXPECT_EQ(coin->name(), "CoinShape");
    // The middle point of the path is not the plain midpoint (0.5, 0.5) but lies 0.05 further in x
    // and 0.05 lower in y, which bends the flight.
    EXPECT_EQ(Coin::Vector3ArrayPath[1], Vector3(0.55f, 0.45f, 0));
    const engine::PooledRef<engine::SceneObject> flow(RootNamed("StarFlow"));
    ASSERT_TRUE(flow);

    // 0.4 s is half of the 0.8 s flight.
    Frames(40);
    const Vector3 coinHalfway = coin->transform().position();
    EXPECT_EQ(flow->transform().position(), coinHalfway) << "the flow follows the same points in the same time";
    // Half-way in time, an in-sine curve has covered 1 - cos(45°), about 0.29 of the way, well
    // short of the middle point.
    EXPECT_LT(coinHalfway.x, 0.55f) << "in-sine: slow at first";
    EXPECT_NEAR(SecondsUntilBack(coin, 1), 0.4, 0.015);
    EXPECT_EQ(arrived, std::vector<std::int32_t>{BubbleType::GoldCoin});
    // The reference was already empty inside the callback, so a callback may start a new flight
    // from the pool at once.
    EXPECT_TRUE(coinBackFirst);
    EXPECT_NEAR(SecondsUntilBack(flow, 5), 4.0, 0.015) << "4 s after its path";
}

TEST_F(FlightEffectsTest, ANullCallbackFliesAndReturnsAndACoinThatCannotBeMadeArrivesAtOnce) {
    const std::size_t before = HandedOut();
    Coin::AnimationCoin(mPuzzle.effect, 2, {0, 0, 0}, {1, 0, 0}, 0.8f, BubbleType::BalloonBomb, nullptr);
    ASSERT_EQ(mPuzzle.effect->childCount(), 1);
    EXPECT_EQ(mPuzzle.effect->GetChild(0)->name(), "BombShape");
    EXPECT_EQ(HandedOut(), before + 2) << "the shape and its star flow";
    // Five seconds cover the 0.8 s flight and the 4 s that the star flow stays after its path.
    Frames(500);
    EXPECT_EQ(HandedOut(), before);

    testsupport::LogCapture log;
    // One below and one above the valid shapes 0 to 4.
    for (const std::int32_t shape : {-1, 5}) {
        std::vector<std::int32_t> arrived;
        Coin::AnimationCoin(mPuzzle.effect, shape, {0, 0, 0}, {1, 0, 0}, 0.8f, 99,
                            [&](std::int32_t type) { arrived.push_back(type); });
        // No frame has run since the call, so the callback came from inside it, still with the
        // type it was given. A caller that counts arrivals is not left waiting.
        EXPECT_EQ(arrived, std::vector<std::int32_t>{99}) << shape;
        EXPECT_EQ(HandedOut(), before) << "no flight and no star flow";
    }
    EXPECT_EQ(log.LinesWith("no flight shape").size(), 2u);
    Frames(100);
}

TEST_F(FlightEffectsTest, TheShapeTablesDifferOnlyForTheGoldBubble) {
    const char* shapes[] = {"CoinShape", "RocketShape", "BombShape", "RainbowShape", "JuiceCupShape"};
    for (std::int32_t i = 0; i < 5; ++i) {
        engine::SceneObject* coin = Coin::CreateCoin(mOwner, i);
        engine::SceneObject* shape = Coin::CreateShape(mOwner, i);
        ASSERT_NE(coin, nullptr);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(coin->name(), shapes[i]);
        // Only index 0 differs: CreateCoin makes the coin there and CreateShape the gold bubble.
        EXPECT_EQ(shape->name(), i == 0 ? "BubbleGold" : shapes[i]);
    }
    // Five is one past the end of the table and gives none.
    EXPECT_EQ(Coin::CreateShape(mOwner, 5), nullptr);
    // The scene-object tweens' coin flight takes these forms.
    engine::SceneObject* ui = ::Zirk_CoinRouteeHandler::CreateShape(mOwner, 0);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->name(), "BubbleGold");
}

class PlainStarFlowTest : public FlightEffectsTest {
protected:
    void MoreResources() override {
        FlightEffectsTest::MoreResources();
        // Stored after the base resources under the same path, so this bare object takes the place
        // of the flow with particles.
        Resource("addons/pembies/StarFlow.tpl", R"({"name": "StarFlow"})");
    }
};

TEST_F(PlainStarFlowTest, AStarFlowWithoutParticlesGoesBackAtTheEndOfItsPath) {
    const Coin::Path path{Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{2, 0, 0}};
    Coin::AnimationStarFlow(path, 0.5f, false);
    const engine::PooledRef<engine::SceneObject> flow(RootNamed("StarFlow"));
    ASSERT_TRUE(flow);
    // With no particles to fade there is no 4 s wait, and the flow goes back as soon as its 0.5 s
    // path ends.
    EXPECT_NEAR(SecondsUntilBack(flow, 2), 0.5, 0.015);
}

class ResultStarsTest : public FlightEffectsTest {
protected:
    void SetUp() override {
        FlightEffectsTest::SetUp();
        mPanel = TemplatePoolExtensions::SpawnSceneObject(mOwner, "addons/pembies/ResultStars");
        ASSERT_NE(mPanel, nullptr);
        mStars = mPanel->GetComponent<StarEffectHandler>();
        ASSERT_NE(mStars, nullptr);
        // Drops whatever was recorded while the panel was being set up, so each test sees only the
        // sounds of its own play.
        mSounds.clear();
    }
    std::vector<std::string> Slots() const {
        return {mStars->mStar1Tex->fileUri(), mStars->mStar2Tex->fileUri(), mStars->mStar3Tex->fileUri()};
    }
    // Plays `n` stars through the puzzle's interface and gives the seconds until every
    // star is back in its pool.
    double PlayUntilAllBack(std::int32_t n) {
        // Counted after the panel was spawned, so the panel is part of the base and only the stars
        // make a difference.
        const std::size_t before = HandedOut();
        static_cast<IGainStarsEffect*>(mStars)->Play(n);
        const double start = engine::Time::timeAsDouble();
        // If nothing is out straight after Play the answer is 0 and the loop is skipped. Otherwise
        // it runs for at most 2 s, enough for three stars at 1.26 s.
        double back = HandedOut() == before ? 0 : -1;
        while (back < 0 && engine::Time::timeAsDouble() - start < 2) {
            Frames(1);
            if (HandedOut() == before) back = engine::Time::timeAsDouble() - start;
        }
        return back;
    }

    engine::SceneObject* mPanel = nullptr;
    StarEffectHandler* mStars = nullptr;
};

TEST_F(ResultStarsTest, EachStarFliesOntoItsSlotWithItsSoundAndLastsFortyTwoHundredths) {
    const std::string gold = "addons/textures/BIGSTAR-01";
    const std::string grey = "addons/textures/BIGSTAR-02";
    ASSERT_NE(mStars->mStar3Tex.Get(), nullptr);

    EXPECT_EQ(PlayUntilAllBack(0), 0) << "nothing spawned";
    EXPECT_TRUE(mSounds.empty());
    EXPECT_EQ(Slots(), (std::vector<std::string>{grey, grey, grey}));

    // The stars fly one after another and not together: 2 * 0.42 s = 0.84 s.
    EXPECT_NEAR(PlayUntilAllBack(2), 0.84, 0.015);
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{664, 665}));
    EXPECT_EQ(Slots(), (std::vector<std::string>{gold, gold, grey}));
    const Vector3 slot1 = mStars->kStar1->transform().position();
    // The first of each pair is where the star's flight starts. Star 1 comes from 0.3 to the left
    // of and above its slot, star 3 from 0.3 to the right and above.
    EXPECT_EQ(mStars->pos[0].first, slot1 + Vector3(-0.3f, 0.3f, 0));
    EXPECT_EQ(mStars->pos[2].first, mStars->kStar3->transform().position() + Vector3(0.3f, 0.3f, 0));

    mSounds.clear();
    // Five is cut to the three slots there are, and 3 * 0.42 s = 1.26 s.
    EXPECT_NEAR(PlayUntilAllBack(5), 1.26, 0.015) << "as three";
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{664, 665, 666}));
    EXPECT_EQ(Slots(), (std::vector<std::string>{gold, gold, gold}));
}

TEST_F(ResultStarsTest, AStarFliesFromTenTimesItsSizeOntoItsSlotInATenth) {
    engine::SceneObject* star = StarEffectHandler::CreateStar(nullptr);
    ASSERT_NE(star, nullptr);
    StarEffectHandler::StarFly({0, 0.3f, 0}, {0, 0, 0}, *star);
    // The large scale is set by the call itself, before a frame has run.
    EXPECT_EQ(star->transform().localScale(), Vector3(10, 10, 10));
    // 0.11 s, one frame past the tenth, so the end values can be compared exactly.
    Frames(11);
    EXPECT_EQ(star->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(star->transform().position(), Vector3(0, 0, 0));
}

class MissingStarTest : public ResultStarsTest {
protected:
    void MoreResources() override {
        ResultStarsTest::MoreResources();
        // This text does not parse as a template, so no star can be made from it.
        Resource("addons/pembies/Star_05_Anim.tpl", "not a template");
    }
};

TEST_F(MissingStarTest, AStarThatCannotBeMadeIsSkippedAndItsSlotAndSoundStillPlay) {
    testsupport::LogCapture log;
    // No star is ever handed out, so the count is level at once and this says nothing yet about
    // the slot or the sound.
    EXPECT_NEAR(PlayUntilAllBack(1), 0, 0.015);
    // Half a second is longer than one star's 0.42 s turn, which gives the slot and the sound time
    // to come.
    Frames(50);
    EXPECT_EQ(mSounds, std::vector<std::int32_t>{664});
    EXPECT_EQ(Slots()[0], "addons/textures/BIGSTAR-01");
}

class FruitBoxTest : public FlightEffectsTest {
protected:
    FruitBoxEffectHandler* Play(Vector3 at) {
        FruitBoxEffectHandler* box = FruitBoxEffectHandler::Create(mPuzzle.effect);
        if (!box) return nullptr;
        // The box is stopped and placed before it is played, so its path starts at `at`. The tests
        // that read the path rely on this order.
        box->StopEffect();
        box->transform().SetPosition(at);
        box->PlayEffect();
        return box;
    }
};

TEST_F(FruitBoxTest, WithoutAPuzzleTheBoxDropsInASmallArcThatBendsWithA) {
    // Draws until every a of -1, 0 and 1 has come.
    bool seen[3] = {};
    const Vector3 from{0.1f, 0.2f, 0};
    for (int i = 0; i < 30 && !(seen[0] && seen[1] && seen[2]); ++i) {
        FruitBoxEffectHandler* box = Play(from);
        ASSERT_NE(box, nullptr);
        // The path array is static and shared by all boxes, so it is read before another box is
        // played.
        const auto& p = FruitBoxEffectHandler::Vector3PathArray;
        // Works `a` back out of the end point, whose x offset is 0.12 * a. An end at x = 0.22 from
        // a start at 0.1 gives 1, and rounding removes the float error.
        const float a = std::round((p[2].x - p[0].x) / 0.12f);
        ASSERT_GE(a, -1);
        ASSERT_LE(a, 1);
        // Adding 1 maps -1, 0 and 1 to the indices 0, 1 and 2, which the two asserts above keep in
        // range.
        seen[static_cast<int>(a) + 1] = true;
        EXPECT_EQ(p[0], from);
        EXPECT_LT(Vector3::Distance(p[2], from + Vector3(0.12f * a, -0.2f, 0)), 1e-6f);
        // For a = 1 the path ends at (0.22, 0), the mean of both ends is (0.16, 0.1), and the
        // middle point is (0.24, 0.3). For a = 0 it lies straight above the start, at (0.1, 0.3).
        EXPECT_LT(Vector3::Distance(p[1], (p[0] + p[2]) * 0.5f + Vector3(0.08f * a, 0.2f, 0)), 1e-6f) << a;
        box->StopEffect();
        // Stopping alone does not return a box, so each one is recycled by hand before the next
        // draw.
        box->GreenRecycle();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(FruitBoxTest, TheBoxPopsBurstsFadesAndGoesBackAt112) {
    const std::size_t before = HandedOut();
    FruitBoxEffectHandler* box = Play({0, 0, 0});
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->pr2.Get(), nullptr);
    const engine::PooledRef<FruitBoxEffectHandler> held(box);
    // One frame past 0.8 s, when the pop has reached its full size and both bursts are out.
    Frames(81);
    EXPECT_NEAR(box->transform().localScale().x, 1.2f, 0.01f) << "popped by 0.8 s";
    engine::SceneObject* confetti = RootNamed("PS_Confetti2DEffect");
    engine::SceneObject* sparkle = RootNamed("PS_GetFruitBox");
    ASSERT_NE(confetti, nullptr);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(confetti->transform().position(), box->transform().position());
    Frames(20);
    // At 1.01 s the box has shrunk from 1.2 to half size, but it has not gone back yet.
    EXPECT_NEAR(box->transform().localScale().x, 0.5f, 1e-4f);
    EXPECT_LT(box->pr2->color().a, 1.0f) << "fading from 0.92 s";
    // 1.01 s have already run, so the remaining 0.11 s bring the return to 1.12 s.
    EXPECT_NEAR(SecondsUntilBack(held, 1), 0.11, 0.015);
    Frames(400);
    EXPECT_EQ(HandedOut(), before) << "the bursts back after 2 and 4 s";
}

TEST_F(FruitBoxTest, AStoppedBoxStaysWhereItIsAndIsNotReturned) {
    FruitBoxEffectHandler* box = Play({0, 0, 0});
    ASSERT_NE(box, nullptr);
    const engine::PooledRef<FruitBoxEffectHandler> held(box);
    // 0.3 s is in the middle of the effect, before the pop at 0.8 s.
    Frames(30);
    box->StopEffect();
    const Vector3 at = box->transform().position();
    const auto turn = box->pr2->transform().localRotation();
    // Three seconds go far beyond the 1.12 s of a full run, so a tween or a timed return that
    // survived the stop would show here.
    Frames(300);
    EXPECT_TRUE(held);
    EXPECT_EQ(box->transform().position(), at);
    EXPECT_EQ(box->pr2->transform().localRotation(), turn) << "the wobble stopped too";
}

}  // namespace
}  // namespace elements_test
