// The widget's routines as the puzzle's turn sees them: one report each, at the stated
// time and with the stated points; nothing when stopped by name or when the widget went
// back to its pool during a wait; the record changes of the match, the drop's points and
// creature, and the drop time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleType.h"
#include "board/EntityAIHandler.h"
#include "engine/Time.h"

namespace board_test {
namespace {

using BubbleData::Bubble;

class Host : public engine::Component {};

class TellingCreature : public EntityAIHandler {
public:
    int told = 0;
    void OnMatchHitted(BubbleWidget*) override { ++told; }
};

struct Report {
    BubbleWidget* widget;
    std::int32_t points;
    double at;
};

class BubbleWidgetRoutinesTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        mHost = engine::SceneObject::Create("puzzle host")->AddComponent<Host>();
    }

    BubbleWidget* Widget(std::int32_t c, std::int32_t t) {
        BubbleWidget* w = BubbleWidget::Create(nullptr);
        w->SetData(std::make_shared<Bubble>(2, 3, c, t), 0, 0);
        return w;
    }
    BubbleWidget::Completion Record() {
        return [this](BubbleWidget* w, std::int32_t points) {
            mReports.push_back({w, points, engine::Time::timeAsDouble()});
        };
    }
    // Starts the routine as the puzzle does and returns the start time.
    double Start(engine::Routine routine, const std::string& name = "CoAnimationMatch") {
        const double at = engine::Time::timeAsDouble();
        RoutineToolX::X_StartBoostRoutine(mHost, name, std::move(routine));
        return at;
    }
    TellingCreature* Creature(std::int32_t bubbleType) {
        BubbleWidget* owner = Widget(0, bubbleType);
        auto* creature = engine::SceneObject::Create("creature")->AddComponent<TellingCreature>();
        creature->mBubbleParent = &owner->sceneObject();
        return creature;
    }

    Host* mHost = nullptr;
    std::vector<Report> mReports;
};

TEST_F(BubbleWidgetRoutinesTest, EveryPopReportsOnceAtItsTimeWithItsPoints) {
    struct Case {
        const char* name;
        std::int32_t t;
        std::function<engine::Routine(BubbleWidget*, BubbleWidget::Completion)> make;
        double seconds;
        std::int32_t points;
    };
    const std::vector<Case> cases{
        {"match", BubbleType::Normal,
         [](BubbleWidget* w, auto done) { return w->CoAnimationMatch(0.2f, true, 1, done); }, 0.2, 10},
        {"special", BubbleType::Bomb,
         [](BubbleWidget* w, auto done) { return w->CoAnimationSpecialMatch(0.2f, true, done); }, 0.2, 0},
        {"lightning", BubbleType::Lightning,
         [](BubbleWidget* w, auto done) { return w->CoAnimationSpecialMatch(0.2f, true, done); }, 0.62, 10},
        {"cloud", BubbleType::Cloud,
         [](BubbleWidget* w, auto done) { return w->CoAnimationCloud(0.2f, 5, true, done); }, 0.2, 50},
        {"leaves", BubbleType::Leaves,
         [](BubbleWidget* w, auto done) { return w->CoAnimationLeaves(0.2f, 0, true, done); }, 0.62, 0},
        {"ice", BubbleType::IceCube,
         [](BubbleWidget* w, auto done) { return w->CoAnimationIceCube(0.2f, 1, true, done); }, 0.2, 50},
        {"overgo", BubbleType::GoldCoin,
         [](BubbleWidget* w, auto done) { return w->CoAnimationOvergo(1, true, done); }, 0.0, 0},
        {"cover", BubbleType::Rope,
         [](BubbleWidget* w, auto done) { return w->CoAnimationCoverMatch(0.2f, true, done); }, 0.2, 0},
        {"etc", BubbleType::Waterballoon,
         [](BubbleWidget* w, auto done) { return w->CoAnimationEtc(0.2f, true, done); }, 0.2, 10},
        {"etc without score", BubbleType::Waterballoon,
         [](BubbleWidget* w, auto done) { return w->CoAnimationEtc(0.2f, false, done); }, 0.2, 0},
        {"short offset", BubbleType::Normal,
         [](BubbleWidget* w, auto done) { return w->CoAnimationMatch(0.01f, true, 0, done); }, 0.05, 10},
        {"clear", BubbleType::Normal,
         [](BubbleWidget* w, auto done) { return w->CoClearAnimation(611, 3, done); }, 1.17, 500},
        {"clear item", BubbleType::Rocket,
         [](BubbleWidget* w, auto done) { return w->CoClearAnimation(0, 0, done); }, 1.17, 2500},
    };
    for (const Case& c : cases) {
        mReports.clear();
        BubbleWidget* w = Widget(0, c.t);
        const double start = Start(c.make(w, Record()));
        EXPECT_TRUE(mReports.empty()) << c.name << ": reported inside the starting call";
        Frames(150);
        ASSERT_EQ(mReports.size(), 1u) << c.name;
        EXPECT_EQ(mReports[0].widget, w) << c.name;
        EXPECT_EQ(mReports[0].points, c.points) << c.name;
        const double took = mReports[0].at - start;
        // The waits end on frame boundaries; the last step waits for one frame end.
        EXPECT_GE(took, c.seconds - 1e-6) << c.name;
        EXPECT_LE(took, c.seconds + 0.025) << c.name;
    }
}

TEST_F(BubbleWidgetRoutinesTest, AStoppedRoutineOrARecycledWidgetReportsNothing) {
    BubbleWidget* stopped = Widget(0, BubbleType::Normal);
    Start(stopped->CoAnimationMatch(0.2f, true, 0, Record()), "CoAnimationMatch");
    mHost->StopRoutine("CoAnimationMatch");
    BubbleWidget* recycled = Widget(0, BubbleType::Normal);
    Start(recycled->CoAnimationDrop(0.1f, 0.5f, {}, {}, Record()), "CoAnimationDrop");
    Start(recycled->CoAppearBubble([this] { mReports.push_back({}); }, 1), "CoAppearBubble");
    Frames(5);
    TemplatePoolExtensions::GreenRecycle(&recycled->sceneObject());
    // The same object handed out again is a new bubble to the routine.
    EXPECT_EQ(BubbleWidget::Create(nullptr), recycled);
    Frames(150);
    EXPECT_TRUE(mReports.empty());
}

TEST_F(BubbleWidgetRoutinesTest, AMatchSplitsOnlyTwoColourCodesAndDyesForTheBottle) {
    struct Case {
        const char* name;
        std::int32_t c;
        std::int32_t hitType;  // -1: no hit bubble
        std::int32_t state;
        std::int32_t matchColor;
        std::int32_t colourAfter;
        bool stays;
    };
    const Case cases[] = {
        {"23 matched on 1", 23, BubbleType::Normal, BubbleState::Match, 1, 3, true},
        {"23 matched on 3", 23, -1, BubbleState::Match, 3, 1, true},
        {"23 hit by a rainbow", 23, BubbleType::Rainbow, BubbleState::Match, 1, 3, true},
        {"23 hit by lightning", 23, BubbleType::Lightning, BubbleState::LightningMatch, 1, 23, false},
        {"23 hit by a bomb", 23, BubbleType::Bomb, BubbleState::BombMatch, 1, 23, false},
        {"17 is no colour pair", 17, BubbleType::Normal, BubbleState::Match, 0, 17, false},
        {"dyed by the bottle", 2, BubbleType::ColorBottle, BubbleState::ColorBottleMatch, 0, 5, true},
        {"one colour", 4, BubbleType::Normal, BubbleState::Match, 4, 4, false},
    };
    for (const Case& c : cases) {
        mReports.clear();
        BubbleWidget* w = Widget(c.c, BubbleType::Normal);
        w->matchedColor = 5;
        w->mBubbleState = c.state;
        if (c.hitType >= 0) w->mHitBubble = Widget(0, c.hitType);
        TellingCreature* creature = Creature(BubbleType::Owl);
        w->mBossAIObj = creature;
        Start(w->CoAnimationMatch(0.05f, true, c.matchColor, Record()));
        Frames(20);
        ASSERT_EQ(mReports.size(), 1u) << c.name;
        EXPECT_EQ(w->mBubbleInfo->c, c.colourAfter) << c.name;
        EXPECT_EQ(creature->told, c.stays ? 0 : 1) << c.name;
        EXPECT_EQ(static_cast<bool>(w->mBossAIObj), c.stays) << c.name;
        if (c.stays) {
            EXPECT_EQ(w->mBubbleState, BubbleState::Stay) << c.name;
            EXPECT_EQ(w->matchedColor, c.colourAfter) << c.name;
        }
        EXPECT_EQ(mReports[0].points, 10) << c.name;
    }
}

TEST_F(BubbleWidgetRoutinesTest, ADropReportsItsPointsOnlyDuringPlayAndUnlinksItsCreature) {
    struct Case {
        const char* name;
        bool puzzle;
        IPuzzleContext::GAME_STATE state;
        std::int32_t c, t;
        std::int32_t points;
    };
    const Case cases[] = {
        {"in play", true, IPuzzleContext::PLAY, 3, BubbleType::Normal, 20},
        {"two colours in play", true, IPuzzleContext::PLAY, 23, BubbleType::Normal, 20},
        {"a copy in play", true, IPuzzleContext::PLAY, 0, BubbleType::Copy, 50},
        {"paused", true, IPuzzleContext::PAUSE, 3, BubbleType::Normal, 0},
        {"no puzzle", false, IPuzzleContext::PLAY, 3, BubbleType::Normal, 0},
    };
    for (const Case& c : cases) {
        mReports.clear();
        CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
        if (c.puzzle) RegisterPuzzle();
        mPuzzle.state = c.state;
        BubbleWidget* w = Widget(c.c, c.t);
        const double start = Start(w->CoAnimationDrop(0.1f, 0.5f, {1, 2, 0}, {0, -7, 0}, Record()));
        EXPECT_EQ(w->transform().localPosition(), engine::Vector3(1, 2, 0)) << c.name;
        Frames(100);
        ASSERT_EQ(mReports.size(), 1u) << c.name;
        EXPECT_EQ(mReports[0].points, c.points) << c.name;
        EXPECT_EQ(w->mDropScore, c.points) << c.name;
        EXPECT_EQ(w->mDropPostion2, -7.0f) << c.name;
        EXPECT_NEAR(mReports[0].at - start, 0.1 + 0.5 + 0.2, 0.025) << c.name;
    }
    // A Glowworm is told of the fall; any other creature is only unlinked.
    for (std::int32_t type : {BubbleType::Glowworm, BubbleType::Owl}) {
        BubbleWidget* w = Widget(1, BubbleType::Normal);
        TellingCreature* creature = Creature(type);
        w->mBossAIObj = creature;
        Start(w->CoAnimationDrop(0.05f, 0.1f, {}, {}, nullptr));
        Frames(60);
        EXPECT_FALSE(w->mBossAIObj) << type;
        EXPECT_EQ(creature->told, type == BubbleType::Glowworm ? 1 : 0) << type;
    }
}

TEST_F(BubbleWidgetRoutinesTest, InPlaceChangesAndTheFlight) {
    BubbleWidget* morph = Widget(1, BubbleType::Morph);
    Start(morph->CoChangeMorphBubble(0.1f, 4), "CoChangeMorphBubble");
    Frames(15);
    EXPECT_EQ(morph->mBubbleInfo->c, 1);
    Frames(10);
    EXPECT_EQ(morph->mBubbleInfo->c, 4);

    BubbleWidget* w = Widget(0, BubbleType::SpikeEnable);
    w->CoChangeSpikeBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::SpikeDisable);
    w->CoChangeSpikeBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::SpikeEnable);
    w->mBubbleInfo->t = BubbleType::GhostEnable;
    w->CoChangeGhostBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::GhostDisable);
    w->CoChangeGhostBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::GhostEnable);
    w->mBubbleInfo->t = BubbleType::Normal;
    w->CoChangeGhostBubble();
    w->CoChangeSpikeBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::Normal);

    w->mBubbleState = BubbleState::Fly;
    w->transform().SetLocalPosition({9, 9, 0});
    Start(w->CoFly({{1, 1, 0}, {2, 2, 0}}), "CoFly");
    Frames(80);
    EXPECT_EQ(w->mBubbleState, BubbleState::Stay);
    EXPECT_EQ(w->transform().localPosition(), BubblesFooter::coordinate.PuzzleToWorld(BlockPoint(2, 3), true));

    int called = 0;
    Start(w->CoDisappearBubble([&] { ++called; }), "CoDisappearBubble");
    Frames(29);
    EXPECT_EQ(called, 0);
    Frames(3);
    EXPECT_EQ(called, 1);
}

TEST(BubbleWidgetDropTime, FollowsTheRiseAndTheFall) {
    const float saved = BubblesFooter::Pix2ScrHeight;
    BubblesFooter::Pix2ScrHeight = 0.5f;
    EXPECT_NEAR(BubbleWidget::GetDropTime(0), 0.4f, 1e-6);
    EXPECT_NEAR(BubbleWidget::GetDropTime(1), 1.0155f, 1e-4);
    BubblesFooter::Pix2ScrHeight = 1;
    const float atOne = BubbleWidget::GetDropTime(2);
    BubblesFooter::Pix2ScrHeight = 100;
    EXPECT_NEAR(BubbleWidget::GetDropTime(200), atOne, 1e-6);
    EXPECT_NEAR(atOne, 1.3358f, 1e-4);
    BubblesFooter::Pix2ScrHeight = saved;
}

}  // namespace
}  // namespace board_test
