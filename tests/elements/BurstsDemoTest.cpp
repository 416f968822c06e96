// Every burst of a bubble on the demo content: a widget of the showcase level (elements
// level 2) on a board under a puzzle double, the burst effects and the burst handlers
// registered as the player registers them. Each burst is started on the virtual clock and
// checked for the object it spawns (its name and world position), the time its handler goes
// back to its pool, and the pool count once everything it spawned is back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BubbleSetupFixture.h"
#include "assets/AssetPoolManager.h"
#include "board/BubbleComboHandler.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/MatchAnimationHandler.h"
#include "board/TaskReport.h"
#include "elements/BubbleEffects.h"
#include "elements/BurstEffects.h"
#include "elements/IceCubeBubbleHandler.h"
#include "elements/PopupHandlers.h"
#include "engine/PooledRef.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "farm/animation/SpriteAnim.h"
#include "support/TestSupport.h"

namespace elements_test {
namespace {

using engine::Vector3;

// Both tests share one stage: SetUp fills a board from the demo level and BuildShowcase keeps one
// ice cube and one stone to burst. Each test then reads HandedOut() before an effect, runs frames,
// and expects the same number again, so a leaked or late object shows up as a difference in the
// count.
class BurstsDemoTest : public BubbleSetupFixture {
protected:
    void MoreResources() override {
        BubbleSetupFixture::MoreResources();
        const std::filesystem::path demo = std::filesystem::path(TARVEL_DEMO_CONTENT) / "Resources";
        // Keys are relative to the demo's Resources folder, so a file under Resources/SpritesList
        // gets a key starting with "SpritesList". The directory iterator throws when a folder is
        // missing, which fails the test in setup rather than at a later lookup.
        for (const char* folder : {"gl-shader", "SpritesList"})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(demo / folder))
                if (entry.is_regular_file())
                    Resource(std::filesystem::relative(entry.path(), demo).string(), board_test::ReadFile(entry.path()));
        // The controller lies directly in Resources, outside the two folders walked above, so it
        // needs its own entry.
        Resource("SpriteAnimController.controller", board_test::ReadFile(demo / "SpriteAnimController.controller"));
    }
    void SetUp() override {
        BubbleSetupFixture::SetUp();
        engine::SpriteRenderer::Register();
        BurstEffects::Register();
        MatchAnimationHandler::Register();
        BubbleComboHandler::Register();
        BubbleEffects::Register();
        PopupHandlers::Register();
        AssetPoolManager::Init();
        // The hook captures this and writes to mSteps, so it must not outlive the fixture;
        // TearDown clears it first.
        TaskReport::SetStepValueHook([this](std::int32_t id, std::int32_t value) { mSteps.push_back({id, value}); });
        RegisterPuzzle();
        // The effect board is moved off the origin so that local and world positions of its
        // children differ. A burst that took a world position as a local one would then miss the
        // 1e-4 position check.
        mPuzzle.effect->transform().SetPosition({0.1f, 0.05f, 0});
        BuildShowcase();
    }
    void TearDown() override {
        TaskReport::SetStepValueHook({});
        // The pool manager goes while the base fixture is still up, and the null check covers a
        // test in which no instance exists.
        if (AssetPoolManager* pools = AssetPoolManager::mInstance())
            engine::Object::DestroyImmediate(&pools->sceneObject());
        // The shared animator controller is static and would otherwise carry over into the next
        // test.
        Kestrel::SpriteAnim::mSharedAnimatorController.Reset();
        BubbleSetupFixture::TearDown();
    }

    void BuildShowcase() {
        const std::filesystem::path file =
            std::filesystem::path(TARVEL_DEMO_CONTENT) / "Resources" / "bubble-package" / "elements_package.json";
        // Index 1 is the second level of the package, since the array counts from 0.
        const nlohmann::json level = nlohmann::json::parse(board_test::ReadFile(file))["target"][1];
        const std::vector<std::int32_t> colors = level["boardCondition"]["color"].get<std::vector<std::int32_t>>();
        std::int32_t highest = 0;
        // The highest row has to be known before any widget is created, because each Create call
        // below takes the distance from it. Hence the separate pass, which also makes the order of
        // the records irrelevant.
        for (const auto& b : level["bubbles"]) highest = std::max(highest, b["y"].get<std::int32_t>());
        mBoard->Init();
        for (const auto& b : level["bubbles"]) {
            const BubbleData::Bubble record(b["x"], b["y"], b["c"], b["t"]);
            // The last argument counts rows down from the highest: with a highest y of 9, a record
            // at y 2 passes 7 and one at y 9 passes 0.
            BubbleWidget* w = mBoard->Create(record, colors, false, 0, highest - record.y);
            // Only the first match is kept. If the level holds no such bubble the pointer stays
            // null, and the burst test stops at its opening asserts.
            if (!mIce && record.t == BubbleType::IceCube && record.c == 2) mIce = w;
            if (!mStone && record.t == BubbleType::Wood && record.c == 0) mStone = w;
        }
    }

    // The active object named `name` (or, for a kept template name, holding it) under the
    // effect board or at the scene root; none when there is none.
    engine::SceneObject* Spawned(const std::string& name) const {
        // Direct children of the effect board come before the scene roots, so they win when both
        // hold a match. Deeper descendants are not searched.
        std::vector<engine::SceneObject*> candidates;
        for (int i = 0; i < mPuzzle.effect->childCount(); ++i) candidates.push_back(mPuzzle.effect->GetChild(i));
        engine::Scene& scene = mRuntime->scene();
        for (int i = 0; i < scene.rootCount(); ++i) candidates.push_back(scene.GetRoot(i));
        for (engine::SceneObject* o : candidates)
            if (o->activeSelf() && o->name() == name) return o;
        // The looser match runs only after every candidate has failed the exact one, so an object
        // whose name merely contains the text cannot hide the one that is named exactly so.
        for (engine::SceneObject* o : candidates)
            if (o->activeSelf() && o->name().find(name) != std::string::npos) return o;
        return nullptr;
    }

    BubbleWidget* mIce = nullptr;
    BubbleWidget* mStone = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> mSteps;
};

TEST_F(BurstsDemoTest, EveryBurstSpawnsItsNamedObjectInPlaceAndEverythingGoesBackOnTime) {
    ASSERT_NE(mIce, nullptr);
    ASSERT_NE(mStone, nullptr);
    const auto* look = mIce->mBubbleEtc ? mIce->mBubbleEtc->GetComponent<IceCubeBubbleHandler>() : nullptr;
    ASSERT_NE(look, nullptr);
    const Vector3 widget = mIce->transform().position();
    const Vector3 ice = look->mIceCube->transform().position();
    const Vector3 body = mIce->mBubbleSprite->transform().position();
    // This keeps the position checks meaningful: they allow 1e-4, so a burst placed on the cell
    // instead of on the ice texture fails only if the two points are further apart than that.
    ASSERT_GT(Vector3::Distance(ice, widget), 0.001f) << "the diamond's texture sits off the cell";
    const Vector3 stoneBody = mStone->mBubbleSprite->transform().position();
    mIce->matchedColor = 2;

    struct Case {
        const char* name;  // the spawned object's name
        std::function<void()> start;
        Vector3 at;
        double handlerBack;  // seconds until the named object goes back
        double allBack;      // seconds until the pool count is back where it was
    };
    BubbleWidget& w = *mIce;
    // Two rows can share a name and still differ in timing: WoodExplosion is back after 0.8 s for
    // the ice cube but after 3.0 s for the stone. Where the two times differ, as 0.8 and 1.0 for
    // the cloud, something else the burst took out stays longer than the named object. The rows
    // run in order on the same widget, and the last one sets it to the Copy state.
    const Case cases[] = {
        {"LightningCrash", [&w] { w.AnimationLightningCrash(); }, widget, 0.8, 0.8},
        {"WaterBombPang", [&w] { w.AnimationWaterBombPang(); }, widget, 1.4, 1.4},
        {"BloodFillPang", [&w] { w.AnimationBloodFillPang(); }, widget, 1.4, 1.4},
        {"ColorBottleCrash", [&w] { w.AnimationColorBottleCrash(); }, widget, 2.01, 2.01},
        {"BurningBig", [&w] { w.AnimationBurningBig(); }, widget, 2.0, 2.0},
        {"BurningSmall", [&w] { w.AnimationBurningSmall(); }, widget, 2.0, 2.0},
        {"ColorMineCrash", [&w] { w.AnimationColorMineTrail(); }, widget, 0.6, 0.6},
        {"LadybugCrash", [&w] { w.AnimationLeavesCrash(); }, widget, 0.8, 0.8},
        {"IceCubeCrash", [&w] { w.AnimationIceCube(); }, ice, 1.4, 1.4},
        {"IceStorm", [&w] { w.AnimationStorm(); }, ice, 1.4, 1.4},
        {"CloudExplosion", [&w] { w.AnimationCloudSmall(); }, widget, 0.8, 1.0},
        {"JuiceExplosion", [&w] { w.AnimationJuiceSmall(); }, widget, 3.0, 3.0},
        {"WoodExplosion", [&w] { w.AnimationWood(); }, body, 0.8, 1.0},
        {"WoodExplosion", [this] { mStone->AnimationWood(); }, stoneBody, 3.0, 3.0},  // the stone
        {"RainbowExplosion", [&w] { w.AnimationRainbow(); }, body, 3.0, 3.0},
        {"RocketShock", [this, widget] { CrossBoard::BE()->RocketShock(mPuzzle.effect, widget, {0, 1, 0}, 2); },
         widget, 2.0, 2.0},
        {"BurningCat", [widget] { CrossBoard::BE()->BurningCat(widget); }, widget, 2.0, 2.0},
        {"CopyColorCracker", [&w] { w.SetData(w.mBubbleInfo, BubbleState::Copy, 0); }, widget, 0.8, 0.8},
    };
    // Capturing starts before the loop, so an error logged by any of the cases fails the check at
    // the end.
    testsupport::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = HandedOut();
        const double start = engine::Time::timeAsDouble();
        c.start();
        // No frame has run since the start call, so the object must be spawned within the call
        // itself.
        engine::SceneObject* spawned = Spawned(c.name);
        ASSERT_NE(spawned, nullptr);
        EXPECT_LT(Vector3::Distance(spawned->transform().position(), c.at), 1e-4f);
        // Without this, a burst that took nothing from a pool would count as fully returned on the
        // first frame.
        EXPECT_GT(HandedOut(), before);
        // The raw pointer stays non-null after the object goes back, so the return is read from
        // this reference turning empty.
        const engine::PooledRef<engine::SceneObject> held(spawned);
        double handlerBack = -1, allBack = -1;
        // The window of 3.3 s leaves room beyond the longest expected time, 3.0 s. Each time is
        // stored once, at the first frame that shows the return; a return that does not happen
        // leaves -1 and fails the comparison.
        while (engine::Time::timeAsDouble() - start < 3.3) {
            Frames(1);
            const double t = engine::Time::timeAsDouble() - start;
            if (handlerBack < 0 && !held) handlerBack = t;
            if (allBack < 0 && HandedOut() == before) allBack = t;
        }
        // Frames are 0.01 s apart, so the tolerance is one and a half frames: for 0.8 s the return
        // must be seen between 0.785 and 0.815.
        EXPECT_NEAR(handlerBack, c.handlerBack, 0.015);
        EXPECT_NEAR(allBack, c.allBack, 0.015);
        // allBack holds only the first moment the count matched, so the count is compared again at
        // the end of the window. This also gives the next case a level start.
        EXPECT_EQ(HandedOut(), before);
    }
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());
}

TEST_F(BurstsDemoTest, ItemsArriveAfterTheirFlightAndTheFruitBoxFliesAndCountsItsStep) {
    BubbleWidget* coin = nullptr;
    BubbleWidget* box = nullptr;
    for (const auto& cell : mBoard->grid)
        if (BubbleWidget* w = cell.Get()) {
            if (!coin && w->mBubbleInfo->t == BubbleType::GoldCoin) coin = w;
            if (!box && w->mBubbleInfo->t == BubbleType::FruitPackItem) box = w;
        }
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(box, nullptr);
    const std::size_t before = HandedOut();
    coin->AnimationItemCrash();
    EXPECT_NE(Spawned("CoinShape"), nullptr);
    EXPECT_TRUE(mPuzzle.events.empty()) << "not before the 0.8 s flight";
    box->AnimationFruitBoxEffect();
    // The step is reported inside the call, before any frame. Comparing the whole list also shows
    // that the coin's crash reported none.
    EXPECT_EQ(mSteps, (std::vector<std::pair<std::int32_t, std::int32_t>>{{TaskReport::TASK_FRUIT_BASKET, 1}}));
    engine::SceneObject* flight = Spawned("PS_FruitBoxEffect");
    ASSERT_NE(flight, nullptr);
    EXPECT_LT(Vector3::Distance(flight->transform().position(), box->transform().position()), 1e-4f);
    // 79 frames end at 0.79 s, just short of the 0.8 s flight, and the two that follow reach 0.81
    // s. The event is thereby pinned to a narrow span around the arrival.
    Frames(79);
    EXPECT_TRUE(mPuzzle.events.empty());
    Frames(2);
    EXPECT_EQ(mPuzzle.events, std::vector<std::string>{"ZANDOR_ADD_COINS"});
    // The star flow 4 s after its path, the confetti 4 s after the pop.
    Frames(500);
    EXPECT_EQ(HandedOut(), before);
    // The shell is created after the count was compared, so it cannot disturb that check.
    engine::SceneObject* shell = BubbleWidget::CreateShell(mPuzzle.effect);
    ASSERT_NE(shell, nullptr);
    EXPECT_NE(shell->Find("Shell"), nullptr);
}

}  // namespace
}  // namespace elements_test
