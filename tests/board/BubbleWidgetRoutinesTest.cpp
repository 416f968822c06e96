// The widget's routines as the puzzle's turn sees them: one report each, at the stated
// time and with the stated points; nothing when stopped or replaced by name or when the
// widget went back to its pool during a wait; the record changes of the match, the drop's
// points and creature, and the drop time. And what they show: the sounds, bursts, match
// effects and labels of each pop at its step, the clear pop's jump, the in-place changes
// (morph, spike, ghost, the flowing particles), the creator's flight and the shooter's
// grow-in and shrink-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EffectsRecorder.h"
#include "assets/RoutineToolX.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleComboHandler.h"
#include "board/BubbleType.h"
#include "board/EntityAIHandler.h"
#include "board/MatchAnimationHandler.h"
#include "engine/Animator.h"
#include "engine/Time.h"
#include "engine/UiLabel.h"
#include "support/TestSupport.h"

namespace board_test {
namespace {

using BubbleData::Bubble;

// The routines under test run on this empty component and not on the widget, so a widget that goes
// back to its pool does not take its routine down with it. The routine has to notice that by
// itself, and the recycling test depends on this split.
class Host : public engine::Component {};

// Stands in for a linked creature and counts how often a pop or a fall notifies it. A fresh one
// per case starts at zero, so the tests can tell "told once" from "only unlinked".
class TellingCreature : public EntityAIHandler {
public:
    int told = 0;
    void OnMatchHitted(BubbleWidget*) override { ++told; }
};

// One completion call as it arrived. Tests that only count calls or compare points leave the time
// at zero or push an empty entry.
struct Report {
    BubbleWidget* widget;
    std::int32_t points;
    double at;
};

class BubbleWidgetRoutinesTest : public BoardFixture {
protected:
    // The explosion templates have no components because only their names are compared. The combo
    // template needs its TEXT child with a UiLabel, since Labels() reads the score through the
    // handler's mComboText.
    void MoreResources() override {
        Resource("addons/pembies/MatchAnimation.tpl", R"({"components": [{"type": "MatchAnimationHandler"}]})");
        for (const char* name : {"JuiceExplosion", "BubbleExplosion", "WoodExplosion", "StoneExplosion", "CloudExplosion"})
            Resource(std::string("addons/pembies/") + name + ".tpl", R"({"components": []})");
        Resource("addons/pembies/BubbleCombo.tpl", R"({"components": [{"type": "BubbleComboHandler"}],
            "children": [{"name": "TEXT", "components": [{"type": "UiLabel", "fields": {"text": "0"}}]}]})");
    }
    // The fixture's own setup runs first. The two handler types are then registered because the
    // templates above refer to them by name, and effects, puzzle and sound player are in place
    // before a routine starts.
    void SetUp() override {
        BoardFixture::SetUp();
        MatchAnimationHandler::Register();
        BubbleComboHandler::Register();
        CrossBoard::RegisterBubbleEffects(&mEffects);
        RegisterPuzzle();
        BubbleSound::SetPlayer([this](std::int32_t id) {
            // Sound ids and their times go into two parallel lists, so entry i of one belongs to
            // entry i of the other. Settle() has to clear both together.
            mSounds.push_back(id);
            mSoundTimes.push_back(engine::Time::timeAsDouble());
        });
        mHost = engine::SceneObject::Create("puzzle host")->AddComponent<Host>();
    }

    // What a pop showed so far: the burst entries in order, then each juice colour as
    // "juice N"; and, sorted, the active holders on the effect board and the explosions at
    // the root ("*" and the template's name).
    struct Shown {
        std::vector<std::string> entries;
        std::vector<std::string> scene;
    };
    // Reads the recorder and the live scene at the moment of the call. Effects leave the scene
    // again when their time is up, so the scene half is only meaningful close to the pop; the
    // entries half stays until Settle() clears it.
    Shown Snapshot() const {
        Shown shown;
        for (const EffectsRecorder::Call& c : mEffects.calls) shown.entries.push_back(c.entry);
        // Burst calls and juice colours are recorded in separate lists, so juice is listed last
        // even if it came first. The order between the two kinds is not checked.
        for (std::int32_t color : mEffects.juiceColors) shown.entries.push_back("juice " + std::to_string(color));
        for (int i = 0; i < mPuzzle.effect->childCount(); ++i) {
            const engine::SceneObject* child = mPuzzle.effect->GetChild(i);
            // Holders that went back to the pool can stay as inactive children, so only active
            // ones count as shown.
            if (child->activeSelf()) shown.scene.push_back(child->name());
        }
        engine::Scene& scene = engine::Runtime::Current()->scene();
        for (int i = 0; i < scene.rootCount(); ++i) {
            const engine::SceneObject* o = scene.GetRoot(i);
            const std::string& name = o->name();
            // Widgets, creatures and the host also sit at the root; the name filter leaves just
            // the explosions.
            if (!o->activeSelf() || name.find("Explosion") == std::string::npos) continue;
            // Drops the folder part: "addons/pembies/CloudExplosion" becomes "*CloudExplosion".
            // For a name without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole
            // name is kept.
            shown.scene.push_back("*" + name.substr(name.rfind('/') + 1));
        }
        // Sorting makes the result independent of spawn order. The star sorts before letters, so
        // expected lists put "*CloudExplosion" ahead of "CloudExplosion".
        std::sort(shown.scene.begin(), shown.scene.end());
        return shown;
    }
    // The texts of the active score labels.
    std::vector<std::string> Labels() const {
        std::vector<std::string> texts;
        for (int i = 0; i < mPuzzle.great->childCount(); ++i) {
            engine::SceneObject* child = mPuzzle.great->GetChild(i);
            if (!child->activeSelf() || child->name() != "BubbleCombo") continue;
            auto* label = child->GetComponent<BubbleComboHandler>();
            // A label without its handler or text yields "?", which fails the comparison with a
            // readable value instead of dereferencing null.
            texts.push_back(label && label->mComboText ? label->mComboText->text() : "?");
        }
        return texts;
    }
    // Everything spawned goes back, and the recorders start empty.
    void Settle() {
        // The timings in these tests count 0.01 s a frame, so this is 4 s, enough for earlier
        // effects and labels to leave the scene. The lists are cleared after the wait, because the
        // waiting itself may still record something.
        Frames(400);
        mEffects.calls.clear();
        mEffects.juiceColors.clear();
        mSounds.clear();
        mSoundTimes.clear();
        mReports.clear();
    }

    // Makes a widget at cell (2, 3) with colour code c and type t. The flight test relies on that
    // cell, as the bubble must land there. Every call builds its own Bubble, so changing one
    // widget's data leaves the others alone.
    BubbleWidget* Widget(std::int32_t c, std::int32_t t) {
        BubbleWidget* w = BubbleWidget::Create(nullptr);
        w->SetData(std::make_shared<Bubble>(2, 3, c, t), 0, 0);
        return w;
    }
    // The time is read inside the completion, so it is the moment of the report and not the moment
    // the test looks. The callback captures the fixture, which must outlive the routine.
    BubbleWidget::Completion Record() {
        return [this](BubbleWidget* w, std::int32_t points) {
            mReports.push_back({w, points, engine::Time::timeAsDouble()});
        };
    }
    // Starts the routine as the puzzle does and returns the start time.
    double Start(engine::Routine routine, const std::string& name = "CoAnimationMatch") {
        // The clock is read before the start because a routine runs up to its first wait inside
        // the starting call. The name is the key by which StopRoutine and X_RestartBoostRoutine
        // find the routine again.
        const double at = engine::Time::timeAsDouble();
        RoutineToolX::X_StartBoostRoutine(mHost, name, std::move(routine));
        return at;
    }
    // The creature gets its bubble type through mBubbleParent, so an owner widget of the wanted
    // type is made for it. That is how the drop test tells a Glowworm from an Owl with one
    // creature class.
    TellingCreature* Creature(std::int32_t bubbleType) {
        BubbleWidget* owner = Widget(0, bubbleType);
        auto* creature = engine::SceneObject::Create("creature")->AddComponent<TellingCreature>();
        creature->mBubbleParent = &owner->sceneObject();
        return creature;
    }

    Host* mHost = nullptr;
    std::vector<Report> mReports;
    // Registered by address in SetUp, so it lives in the fixture and not in a local of one test.
    EffectsRecorder mEffects;
    // Start times of the sounds in the fixture's mSounds, index for index.
    std::vector<double> mSoundTimes;
};

// Runs one fresh widget per row and checks four things about its report: that there is exactly
// one, for the right widget, with the right points, inside a narrow time window.
TEST_F(BubbleWidgetRoutinesTest, EveryPopReportsOnceAtItsTimeWithItsPoints) {
    struct Case {
        const char* name;
        std::int32_t t;
        // A factory and not a ready routine, because the widget and the completion exist only once
        // the row runs.
        std::function<engine::Routine(BubbleWidget*, BubbleWidget::Completion)> make;
        // Engine seconds from the start to the report, without the closing frame end.
        double seconds;
        std::int32_t points;
    };
    // The 0.62 s rows are the 0.2 s offset plus 0.42 s for the effect. The short offset asks for
    // 0.01 s but gets the minimum of 0.05 s. Both clear rows take 0.6 + 0.15 + 0.42 = 1.17 s
    // although their clear index is 3 and 0. Water balloons give 10 points with scoring on and 0
    // with it off.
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
        // Even the overgo pop, with no wait of its own, must not report before the starting call
        // returns, so a caller can finish its bookkeeping first.
        EXPECT_TRUE(mReports.empty()) << c.name << ": reported inside the starting call";
        // 1.5 s is longer than the slowest row at 1.17 s, so a second report would still arrive in
        // time to fail the count.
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

// Covers three ways to lose a running pop: stopped by name, replaced by name, and its widget
// recycled. In none of them may the completion run, or the puzzle would count a bubble that is no
// longer there.
TEST_F(BubbleWidgetRoutinesTest, AStoppedRoutineOrARecycledWidgetReportsNothing) {
    BubbleWidget* stopped = Widget(0, BubbleType::Normal);
    Start(stopped->CoAnimationMatch(0.2f, true, 0, Record()), "CoAnimationMatch");
    // Stopped right after the start, so the routine is still in its first wait.
    mHost->StopRoutine("CoAnimationMatch");
    // A pop replaced under its name reports nothing; the one replacing it reports.
    BubbleWidget* replaced = Widget(1, BubbleType::Normal);
    Start(replaced->CoAnimationCloud(0.2f, 1, true, Record()), "CoPop");
    // 0.05 s in, well before the cloud's sound and report at 0.2 s.
    Frames(5);
    BubbleWidget* replacing = Widget(2, BubbleType::Normal);
    // The replacing pop is one that plays no sound, so an empty sound list later proves that the
    // cloud pop did not get as far as its own.
    RoutineToolX::X_RestartBoostRoutine(mHost, "CoPop", replacing->CoAnimationEtc(0.1f, true, Record()));
    Frames(150);
    ASSERT_EQ(mReports.size(), 1u);
    EXPECT_EQ(mReports[0].widget, replacing);
    EXPECT_TRUE(mSounds.empty()) << "the replaced pop never reached its sound";
    mReports.clear();
    BubbleWidget* recycled = Widget(0, BubbleType::Normal);
    // Two routines wait on the same widget under different names, one with a pop completion and
    // one with a plain callback. Both have to give up when the widget is recycled.
    Start(recycled->CoAnimationDrop(0.1f, 0.5f, {}, {}, Record()), "CoAnimationDrop");
    // An empty entry is enough here, because the test only asks whether anything was reported.
    Start(recycled->CoAppearBubble([this] { mReports.push_back({}); }, 1), "CoAppearBubble");
    Frames(5);
    TemplatePoolExtensions::GreenRecycle(&recycled->sceneObject());
    // The same object handed out again is a new bubble to the routine.
    EXPECT_EQ(BubbleWidget::Create(nullptr), recycled);
    Frames(150);
    EXPECT_TRUE(mReports.empty());
}

// A two-colour bubble that is matched loses one colour and stays on the board, and a bubble dyed
// by the bottle stays as well. In the other rows the bubble is gone, and then its creature is told
// once and unlinked.
TEST_F(BubbleWidgetRoutinesTest, AMatchSplitsOnlyTwoColourCodesAndDyesForTheBottle) {
    struct Case {
        const char* name;
        std::int32_t c;
        std::int32_t hitType;  // -1: no hit bubble
        std::int32_t state;
        std::int32_t matchColor;
        // The colour code left in the bubble's data after the pop.
        std::int32_t colourAfter;
        // True when the bubble survives: its state returns to Stay and its creature remains linked
        // and untold.
        bool stays;
    };
    // Code 23 holds colours 1 and 3, so matching on 1 leaves 3 and matching on 3 leaves 1.
    // Lightning and the bomb do not split it, and 17 stays whole because it is not a pair. The
    // bottle row turns 2 into 5, the matchedColor set below.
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
        // The same value in every row, so the split rows also show it being overwritten: "23
        // matched on 1" goes from 5 to 3.
        w->matchedColor = 5;
        w->mBubbleState = c.state;
        // Without a hit type the widget keeps no hit bubble, which the match must accept as well.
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
            // After a split or a dye the matched colour follows the bubble's new colour, so the
            // next match starts from matching values.
            EXPECT_EQ(w->matchedColor, c.colourAfter) << c.name;
        }
        EXPECT_EQ(mReports[0].points, 10) << c.name;
    }
}

// A drop reports in every row, but with points only while the puzzle is playing. Paused or without
// a puzzle it still reports zero, so whoever counts the falling bubbles gets an answer for each.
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
        // Clears the puzzle left by SetUp or the previous row, so the "no puzzle" row really runs
        // without one.
        CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
        if (c.puzzle) RegisterPuzzle();
        mPuzzle.state = c.state;
        BubbleWidget* w = Widget(c.c, c.t);
        // The bubble falls from (1, 2) toward y = -7 after a 0.1 s delay, taking 0.5 s.
        const double start = Start(w->CoAnimationDrop(0.1f, 0.5f, {1, 2, 0}, {0, -7, 0}, Record()));
        // Checked before any frame has passed: the start position is set inside the starting call,
        // not after the delay.
        EXPECT_EQ(w->transform().localPosition(), engine::Vector3(1, 2, 0)) << c.name;
        Frames(100);
        ASSERT_EQ(mReports.size(), 1u) << c.name;
        EXPECT_EQ(mReports[0].points, c.points) << c.name;
        // The points are also kept on the widget, and they are zero there too when the report is
        // zero.
        EXPECT_EQ(w->mDropScore, c.points) << c.name;
        EXPECT_EQ(w->mDropPostion2, -7.0f) << c.name;
        // Delay 0.1 s, fall 0.5 s and another 0.2 s before the report, 0.8 s in all.
        EXPECT_NEAR(mReports[0].at - start, 0.1 + 0.5 + 0.2, 0.025) << c.name;
    }
    // A Glowworm is told of the fall; any other creature is only unlinked.
    for (std::int32_t type : {BubbleType::Glowworm, BubbleType::Owl}) {
        BubbleWidget* w = Widget(1, BubbleType::Normal);
        TellingCreature* creature = Creature(type);
        w->mBossAIObj = creature;
        // A drop without a completion is allowed and must still run to its end and unlink the
        // creature.
        Start(w->CoAnimationDrop(0.05f, 0.1f, {}, {}, nullptr));
        Frames(60);
        EXPECT_FALSE(w->mBossAIObj) << type;
        EXPECT_EQ(creature->told, type == BubbleType::Glowworm ? 1 : 0) << type;
    }
}

// A first pass over the changes that leave the bubble on the board, mostly by their effect on its
// data. Looks and fades have their own tests further down.
TEST_F(BubbleWidgetRoutinesTest, InPlaceChangesAndTheFlight) {
    BubbleWidget* morph = Widget(1, BubbleType::Morph);
    Start(morph->CoChangeMorphBubble(0.1f, 4), "CoChangeMorphBubble");
    // At 0.15 s the delay of 0.1 s is over but the old colour is still there; at 0.25 s the new
    // one is in. The colour changes partway through the animation.
    Frames(15);
    EXPECT_EQ(morph->mBubbleInfo->c, 1);
    Frames(10);
    EXPECT_EQ(morph->mBubbleInfo->c, 4);

    BubbleWidget* w = Widget(0, BubbleType::SpikeEnable);
    // Called directly, without Start: the type has changed by the time the call returns. The ghost
    // change below works the same way.
    w->CoChangeSpikeBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::SpikeDisable);
    w->CoChangeSpikeBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::SpikeEnable);
    w->mBubbleInfo->t = BubbleType::GhostEnable;
    w->CoChangeGhostBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::GhostDisable);
    w->CoChangeGhostBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::GhostEnable);
    // A type that is neither half of a pair must pass through both changes untouched.
    w->mBubbleInfo->t = BubbleType::Normal;
    w->CoChangeGhostBubble();
    w->CoChangeSpikeBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::Normal);

    w->mBubbleState = BubbleState::Fly;
    // Far from the path and from the target cell, so the final position can only come from the
    // flight.
    w->transform().SetLocalPosition({9, 9, 0});
    Start(w->CoFly({{1, 1, 0}, {2, 2, 0}}), "CoFly");
    Frames(80);
    EXPECT_EQ(w->mBubbleState, BubbleState::Stay);
    // The bubble ends on its own cell (2, 3) and not on the last path point (2, 2), so a path that
    // stops short does not leave it off the grid.
    EXPECT_EQ(w->transform().localPosition(), BubblesFooter::coordinate.PuzzleToWorld(BlockPoint(2, 3), true));

    int called = 0;
    Start(w->CoDisappearBubble([&] { ++called; }), "CoDisappearBubble");
    // The shrink lasts 0.3 s: no call at 0.29 s, exactly one by 0.32 s.
    Frames(29);
    EXPECT_EQ(called, 0);
    Frames(3);
    EXPECT_EQ(called, 1);
}

// Each pop's step 2 as the player sees and hears it: the sounds, the bursts, the match
// effect holders and their explosions, the body hidden or not, at the end of the wait; then
// the report, one frame end later (after 0.42 s more where the effect waits).
TEST_F(BubbleWidgetRoutinesTest, EachPopPlaysItsEffectAndSoundAtItsStep) {
    using Make = std::function<engine::Routine(BubbleWidget*, BubbleWidget::Completion)>;
    // Marks a row without a hit bubble. It is negative so that it cannot be mistaken for one of
    // the types used here.
    constexpr std::int32_t kNoHit = -1;
    constexpr std::int32_t kItemHit = -2;  // the balloon item's random hit sound, 630 or 631
    const Make match = [](BubbleWidget* w, auto done) { return w->CoAnimationMatch(0.2f, true, 0, done); };
    const Make special = [](BubbleWidget* w, auto done) { return w->CoAnimationSpecialMatch(0.2f, true, done); };
    const Make overgo = [](BubbleWidget* w, auto done) { return w->CoAnimationOvergo(1, true, done); };
    const Make cover = [](BubbleWidget* w, auto done) { return w->CoAnimationCoverMatch(0.2f, true, done); };
    struct Case {
        const char* name;
        std::int32_t t, c;
        std::int32_t hit;
        std::int32_t state;
        // Builds the routine for the row. The four shared makers above cover the pops that appear
        // in many rows.
        Make make;
        std::vector<std::int32_t> sounds;
        std::vector<std::string> entries;
        // Holders and explosions as Snapshot() lists them, in sorted order.
        std::vector<std::string> scene;
        // Whether the pop has switched the body sprite's object off by the time it reports.
        bool hidden;
        // Seconds from the start at which the sounds and bursts are due, zero for overgo because
        // it has no offset.
        double effectAt;
        double waits;  // after the effect, before the frame end
    };
    using V = std::vector<std::string>;
    // The holder's name depends on how the bubble was popped. A bomb blast on wood or a bubble
    // names it after the explosion, while lightning, rocket, water bomb and plain matches use
    // "MatchAnimation". Hits by an item expect no sound in the match rows; the item's own pop in
    // the special rows carries it.
    const std::vector<Case> cases{
        {"cloud", BubbleType::Cloud, 0, kNoHit, 0,
         [](BubbleWidget* w, auto done) { return w->CoAnimationCloud(0.2f, 5, true, done); }, {601}, {},
         {"*CloudExplosion", "CloudExplosion"}, true, 0.2, 0},
        {"cloud without sound", BubbleType::Cloud, 0, kNoHit, 0,
         [](BubbleWidget* w, auto done) { return w->CoAnimationCloud(0.2f, 0, true, done); }, {}, {},
         {"*CloudExplosion", "CloudExplosion"}, true, 0.2, 0},
        {"leaves", BubbleType::Leaves, 0, kNoHit, 0,
         [](BubbleWidget* w, auto done) { return w->CoAnimationLeaves(0.2f, 1, true, done); }, {633},
         {"LeavesCrash"}, {}, true, 0.2, 0.42},
        {"ice", BubbleType::IceCube, 0, kNoHit, 0,
         [](BubbleWidget* w, auto done) { return w->CoAnimationIceCube(0.2f, 1, true, done); }, {629},
         {"IceCubeCrash"}, {}, false, 0.2, 0},
        {"overgo coin", BubbleType::GoldCoin, 0, kNoHit, 0, overgo, {628}, {"WaterBombPang", "AnimationCoin"}, {},
         true, 0, 0},
        {"overgo juice cup", BubbleType::JuiceCupItem, 0, kNoHit, 0, overgo, {632},
         {"WaterBombPang", "AnimationCoin"}, {}, true, 0, 0},
        {"overgo balloon item", BubbleType::BalloonRocket, 0, kNoHit, 0, overgo, {kItemHit},
         {"WaterBombPang", "AnimationCoin"}, {}, true, 0, 0},
        {"overgo fruit box", BubbleType::FruitPackItem, 0, kNoHit, 0, overgo, {637}, {"FruitBoxEffect"}, {}, true,
         0, 0},
        {"overgo water balloon", BubbleType::Waterballoon, 0, kNoHit, 0, overgo, {635}, {"WaterBombPang"}, {},
         true, 0, 0},
        {"overgo cloud", BubbleType::Cloud, 0, kNoHit, 0, overgo, {601}, {},
         {"*CloudExplosion", "CloudExplosion"}, true, 0, 0},
        {"overgo other", BubbleType::Normal, 2, kNoHit, 0, overgo, {601}, {"WaterBombPang"}, {}, true, 0, 0},
        {"overgo without sound", BubbleType::GoldCoin, 0, kNoHit, 0,
         [](BubbleWidget* w, auto done) { return w->CoAnimationOvergo(0, true, done); }, {},
         {"WaterBombPang", "AnimationCoin"}, {}, true, 0, 0},
        {"special lightning", BubbleType::Lightning, 0, kNoHit, 0, special, {634}, {"LightningCrash"}, {}, false,
         0.2, 0.42},
        {"special bomb", BubbleType::Bomb, 0, kNoHit, 0, special, {683}, {"BurningBig"}, {}, false, 0.2, 0},
        {"special rainbow", BubbleType::Rainbow, 0, kNoHit, 0, special, {601}, {"juice 0"},
         {"*JuiceExplosion", "RainbowExplosion"}, false, 0.2, 0},
        {"special bottle hit by a bubble", BubbleType::ColorBottle, 0, BubbleType::Normal, 0, special, {621},
         {"ColorBottleCrash"}, {}, false, 0.2, 0},
        {"special bottle hit by a rocket", BubbleType::ColorBottle, 0, BubbleType::Rocket, 0, special, {621},
         {"WaterBombPang"}, {}, false, 0.2, 0},
        {"special bottle without a hit", BubbleType::ColorBottle, 0, kNoHit, 0, special, {621}, {"WaterBombPang"},
         {}, false, 0.2, 0},
        {"special mine", BubbleType::ColorMine, 2, kNoHit, 0, special, {636}, {}, {}, false, 0.2, 0},
        {"special water bomb", BubbleType::WaterBomb, 0, kNoHit, 0, special, {682}, {"WaterBombPang"}, {}, false,
         0.2, 0},
        {"special other", BubbleType::Normal, 1, kNoHit, 0, special, {}, {}, {}, false, 0.2, 0},
        {"cover rope", BubbleType::Rope, 0, kNoHit, 0, cover, {}, {}, {}, true, 0.2, 0},
        {"cover wheel", BubbleType::RotaryWheel, 0, kNoHit, 0, cover, {}, {}, {}, true, 0.2, 0},
        {"cover leaves", BubbleType::Leaves, 0, kNoHit, 0, cover, {}, {}, {}, false, 0.2, 0},
        {"etc", BubbleType::Waterballoon, 0, kNoHit, 0,
         [](BubbleWidget* w, auto done) { return w->CoAnimationEtc(0.2f, true, done); }, {}, {}, {}, false, 0.2, 0},
        // The match by its kind, then by the hit bubble.
        {"bomb blast on wood", BubbleType::Wood, 2, BubbleType::Bomb, BubbleState::BombMatch, match, {}, {},
         {"*WoodExplosion", "WoodExplosion"}, false, 0.2, 0},
        {"bomb blast on a bubble", BubbleType::Normal, 4, BubbleType::Bomb, BubbleState::BombMatch, match, {},
         {"juice 4"}, {"*JuiceExplosion", "JuiceExplosion"}, false, 0.2, 0},
        {"bomb blast on a coin", BubbleType::GoldCoin, 0, BubbleType::Bomb, BubbleState::BombMatch, match, {},
         {"WaterBombPang"}, {}, false, 0.2, 0},
        {"bomb blast on a creature cell", BubbleType::BoxingAI, 0, BubbleType::Bomb, BubbleState::BombMatch, match,
         {}, {"WaterBombPang"}, {}, false, 0.2, 0},
        {"bomb blast on a spike", BubbleType::Spike, 0, BubbleType::Bomb, BubbleState::BombMatch, match, {},
         {"BurningSmall"}, {}, false, 0.2, 0},
        {"mine", BubbleType::Normal, 3, BubbleType::ColorMine, BubbleState::ColorMineMatch, match, {},
         {"ColorMineTrail"}, {}, false, 0.2, 0.42},
        {"hit by the bottle itself", BubbleType::Normal, 3, BubbleType::ColorBottle, BubbleState::Match,
         match, {}, {}, {}, false, 0.2, 0},
        {"lightning on a bubble", BubbleType::Normal, 5, BubbleType::Lightning, BubbleState::LightningMatch, match,
         {}, {"juice 5"}, {"*JuiceExplosion", "MatchAnimation"}, false, 0.2, 0},
        {"water bomb on a cloud", BubbleType::Cloud, 0, BubbleType::WaterBomb, BubbleState::WaterBombMatch, match,
         {}, {}, {"*CloudExplosion", "MatchAnimation"}, false, 0.2, 0},
        {"lightning on a coin", BubbleType::GoldCoin, 0, BubbleType::Lightning, BubbleState::LightningMatch, match,
         {}, {}, {"*BubbleExplosion", "MatchAnimation"}, false, 0.2, 0},
        {"rocket on wood", BubbleType::Wood, 1, BubbleType::Rocket, BubbleState::RocketMatch, match, {}, {},
         {"*WoodExplosion", "MatchAnimation"}, false, 0.2, 0},
        {"rocket on a wood placeholder", BubbleType::BoxingWood, 0, BubbleType::Rocket, BubbleState::RocketMatch,
         match, {}, {}, {"*StoneExplosion", "MatchAnimation"}, false, 0.2, 0},
        {"rocket on a bubble", BubbleType::Normal, 2, BubbleType::Rocket, BubbleState::RocketMatch, match, {}, {},
         {"*CloudExplosion", "MatchAnimation"}, false, 0.2, 0},
        {"match of a bubble", BubbleType::Normal, 6, kNoHit, BubbleState::Match, match, {}, {"juice 6"},
         {"*JuiceExplosion", "MatchAnimation"}, false, 0.2, 0},
        {"match of a cloud", BubbleType::Cloud, 0, BubbleType::Normal, BubbleState::Match, match, {601}, {},
         {"*CloudExplosion", "MatchAnimation"}, false, 0.2, 0},
        {"match of another type", BubbleType::Waterballoon, 0, BubbleType::Normal, BubbleState::Match, match, {635},
         {}, {"*BubbleExplosion", "MatchAnimation"}, false, 0.2, 0},
    };
    for (const Case& c : cases) {
        // Effects of the previous row would otherwise still be active and show up in this row's
        // snapshot.
        Settle();
        BubbleWidget* w = Widget(c.c, c.t);
        w->mBubbleState = c.state;
        // Differs from the colour in the rows that burst juice. "juice 4" for a bubble of colour 4
        // shows that the burst uses the bubble's own colour and not this value.
        w->matchedColor = 1;
        if (c.hit != kNoHit) w->mHitBubble = Widget(0, c.hit);
        // Switched on first, so a hidden body at the report is the work of this pop and not a
        // leftover from the widget's earlier use.
        w->mBubbleSprite->sceneObject().SetActive(true);
        Shown atReport;
        bool hiddenAtReport = false;
        // The picture is taken inside the completion, since the effects may be gone once the
        // frames below have run. The callback writes to locals of this loop turn, so it must run
        // within it; 1.5 s covers the longest row at 0.62 s.
        const double start = Start(c.make(w, [&](BubbleWidget* b, std::int32_t points) {
            mReports.push_back({b, points, engine::Time::timeAsDouble()});
            atReport = Snapshot();
            hiddenAtReport = !b->mBubbleSprite->sceneObject().activeSelf();
        }));
        Frames(150);
        ASSERT_EQ(mReports.size(), 1u) << c.name;
        // Has to stop on a mismatch, because the loop below indexes the recorded sounds by the
        // expected ones. It also catches a sound too many.
        ASSERT_EQ(mSounds.size(), c.sounds.size()) << c.name;
        for (std::size_t i = 0; i < c.sounds.size(); ++i) {
            // One of two ids is picked at random, so either is accepted and a repeat run does not
            // fail.
            if (c.sounds[i] == kItemHit)
                EXPECT_TRUE(mSounds[i] == 630 || mSounds[i] == 631) << c.name << ": " << mSounds[i];
            else
                EXPECT_EQ(mSounds[i], c.sounds[i]) << c.name;
            // The tolerance is just over one frame, tighter than for the report, because the
            // effect plays directly after the wait without a frame end in between.
            EXPECT_NEAR(mSoundTimes[i] - start, c.effectAt, 0.0125) << c.name;
        }
        EXPECT_EQ(atReport.entries, V(c.entries)) << c.name;
        EXPECT_EQ(atReport.scene, V(c.scene)) << c.name;
        for (const EffectsRecorder::Call& call : mEffects.calls)
            EXPECT_NEAR(call.at - start, c.effectAt, 0.0125) << c.name << ": " << call.entry;
        EXPECT_EQ(hiddenAtReport, c.hidden) << c.name;
        const double took = mReports[0].at - start;
        EXPECT_GE(took, c.effectAt + c.waits - 1e-6) << c.name;
        EXPECT_LE(took, c.effectAt + c.waits + 0.025) << c.name;
    }
}

// Runs three pops against the same three score cases. A pop reports the widget's mMatchScore only
// if scoring is on, and shows a label only if the result is above zero: 30 scored gives "30", 30
// unscored gives no label and 0 points.
TEST_F(BubbleWidgetRoutinesTest, APopShowsItsPointsOnlyWhenScoredAndAboveZero) {
    struct Case {
        const char* name;
        bool isScore;
        std::int32_t score;
        std::vector<std::string> labels;
        std::int32_t points;
    };
    const Case cases[] = {
        {"scored", true, 30, {"30"}, 30},
        {"not scored", false, 30, {}, 0},
        {"no points", true, 0, {}, 0},
    };
    using Make = std::function<engine::Routine(BubbleWidget*, bool, BubbleWidget::Completion)>;
    // The trailing flag of each maker is passed on as the pop's own scoring switch, so one case
    // table serves all three signatures.
    const std::pair<const char*, Make> routines[] = {
        {"match", [](BubbleWidget* w, bool s, auto done) { return w->CoAnimationMatch(0.05f, s, 0, done); }},
        {"overgo", [](BubbleWidget* w, bool s, auto done) { return w->CoAnimationOvergo(1, s, done); }},
        {"etc", [](BubbleWidget* w, bool s, auto done) { return w->CoAnimationEtc(0.05f, s, done); }},
    };
    for (const auto& [routine, make] : routines) {
        for (const Case& c : cases) {
            Settle();
            BubbleWidget* w = Widget(1, BubbleType::Normal);
            // Set on the widget and not passed to the routine, as the pop reads its score from
            // there.
            w->mMatchScore = c.score;
            std::vector<std::string> labels;
            Start(make(w, c.isScore, [&](BubbleWidget* b, std::int32_t points) {
                mReports.push_back({b, points, 0});
                // Read at the report, while the label is still up.
                labels = Labels();
            }));
            Frames(30);
            ASSERT_EQ(mReports.size(), 1u) << routine << ", " << c.name;
            EXPECT_EQ(mReports[0].points, c.points) << routine << ", " << c.name;
            EXPECT_EQ(labels, c.labels) << routine << ", " << c.name;
        }
    }
    // The label stands at the bubble.
    Settle();
    BubbleWidget* w = Widget(1, BubbleType::Normal);
    // A position away from the origin, so a label left at its default place would fail.
    w->transform().SetPosition({3, 4, 0});
    Start(w->CoAnimationEtc(0.05f, true, Record()));
    Frames(10);
    // Guards the next line, which takes the last child under the parent as the label just spawned.
    ASSERT_EQ(Labels().size(), 1u);
    EXPECT_EQ(mPuzzle.great->GetChild(mPuzzle.great->childCount() - 1)->transform().position(),
              engine::Vector3(3, 4, 0));
}

// Compares only the burst colour. For code 23 a match bursts in the colour that remains, not the
// one that was matched, whereas lightning and a bomb burst in the second colour and leave the code
// unsplit.
TEST_F(BubbleWidgetRoutinesTest, ASplitBurstsInTheRemainingColourAndABlastUsesTheSecond) {
    struct Case {
        const char* name;
        std::int32_t hitType;
        std::int32_t state;
        std::int32_t matchColor;
        std::string juice;
    };
    // 23: first colour 1, second colour 3.
    const Case cases[] = {
        {"matched on its first colour", BubbleType::Normal, BubbleState::Match, 1, "juice 3"},
        {"matched on its second colour", BubbleType::Normal, BubbleState::Match, 3, "juice 1"},
        {"struck by lightning", BubbleType::Lightning, BubbleState::LightningMatch, 1, "juice 3"},
        {"blasted by a bomb", BubbleType::Bomb, BubbleState::BombMatch, 1, "juice 3"},
    };
    for (const Case& c : cases) {
        Settle();
        BubbleWidget* w = Widget(23, BubbleType::Normal);
        w->mBubbleState = c.state;
        w->mHitBubble = Widget(0, c.hitType);
        Start(w->CoAnimationMatch(0.05f, true, c.matchColor, Record()));
        Frames(20);
        ASSERT_EQ(mReports.size(), 1u) << c.name;
        // Taken well after the pop, which is fine because the entries stay in the recorder and the
        // scene part is not compared.
        EXPECT_EQ(Snapshot().entries, std::vector<std::string>{c.juice}) << c.name;
    }
}

// Follows one clear pop along its timeline: scaled to shooter size at 0.3 s, landed and burst at
// 0.6 s, faded by 0.72 s, label at 0.75 s, report 0.42 s after that.
TEST_F(BubbleWidgetRoutinesTest, TheClearPopJumpsFadesBurstsAndShowsItsPoints) {
    // Values other than one, so the jump's width and the target scale are shown to depend on them.
    // With a ratio of 2 the landing point may lie up to 2 * 0.78 = 1.56 to either side.
    BubblesFooter::PixWideRatio = 2;
    BubblesFooter::zoom = 0.5f;
    struct Case {
        const char* name;
        std::int32_t t;
        std::int32_t sound;
        // The rows with index 0 and 7 expect identical times and points, so the index must not
        // delay the pop.
        std::int32_t clearIndex;
        std::string label;
        std::int32_t points;
    };
    const Case cases[] = {
        {"a rocket", BubbleType::Rocket, 611, 0, "2500", 2500},
        {"a bubble", BubbleType::Normal, 0, 0, "500", 500},
        {"a bubble later in the show", BubbleType::Normal, 0, 7, "500", 500},
    };
    for (const Case& c : cases) {
        Settle();
        BubbleWidget* w = Widget(2, c.t);
        // Starts below the landing band of 0.2 to 0.6, so passing the height check requires the
        // jump. The depth of 0.5 must come through unchanged.
        w->transform().SetPosition({0, -1, 0.5f});
        // Both sprites start opaque, so the zero alpha checked later comes from the fade.
        for (engine::UiSprite* s : {w->mBubbleSprite.Get(), w->mBubbleSprite2.Get()}) s->SetAlpha(1);
        const double start = Start(w->CoClearAnimation(c.sound, c.clearIndex, Record()), "CoClearRoutine");
        Frames(30);
        EXPECT_NEAR(w->transform().localScale().x, 0.5f, 1e-5) << c.name << ": the shooter scale at 0.3 s";
        // Frame 61, just past the landing at 0.6 s. The landing point is checked as a range and
        // not as one fixed place.
        Frames(31);
        const engine::Vector3 at = w->transform().position();
        EXPECT_LE(std::abs(at.x), 2 * 0.78f + 1e-5) << c.name;
        EXPECT_GE(at.y, 0.2f - 1e-5) << c.name;
        EXPECT_LE(at.y, 0.6f + 1e-5) << c.name;
        EXPECT_EQ(at.z, 0.5f) << c.name;
        // A sound id of 0 means silence, so the list must stay empty for the bubble rows.
        EXPECT_EQ(mSounds, c.sound > 0 ? std::vector<std::int32_t>{c.sound} : std::vector<std::int32_t>{}) << c.name;
        EXPECT_EQ(Snapshot().scene, (std::vector<std::string>{"*JuiceExplosion", "MatchAnimation"})) << c.name;
        EXPECT_EQ(Snapshot().entries, std::vector<std::string>{"juice 2"}) << c.name;
        // Frame 72: the fade is finished, but the label is not due before 0.75 s. Five frames
        // later, at 0.77 s, it must be there.
        Frames(11);
        EXPECT_EQ(w->mBubbleSprite->alpha(), 0.0f) << c.name;
        EXPECT_EQ(w->mBubbleSprite2->alpha(), 0.0f) << c.name;
        EXPECT_TRUE(Labels().empty()) << c.name;
        Frames(5);
        EXPECT_EQ(Labels(), std::vector<std::string>{c.label}) << c.name;
        Frames(50);
        ASSERT_EQ(mReports.size(), 1u) << c.name;
        EXPECT_EQ(mReports[0].points, c.points) << c.name;
        EXPECT_NEAR(mReports[0].at - start, 0.6 + 0.15 + 0.42, 0.025) << c.name;
    }
    BubblesFooter::PixWideRatio = 1;
}

// Samples the inner sprite at 0.05, 0.16, 0.28 and 0.40 s: waiting, shrinking, growing and done.
// The colour and sprite change between the second and third sample, around the smallest size,
// where the swap is least visible.
TEST_F(BubbleWidgetRoutinesTest, AMorphShrinksTakesItsColourAndGrowsBack) {
    BubbleWidget* w = Widget(1, BubbleType::Morph);
    engine::UiSprite& inner = *w->mBubbleInSpr;
    // A known start sprite makes the change to "BBL-PINK" for colour 4 visible.
    inner.SetSpriteName("BBL-GREEN");
    Start(w->CoChangeMorphBubble(0.1f, 4), "CoChangeMorphBubble");
    Frames(5);
    EXPECT_EQ(inner.transform().localScale().x, 1.0f) << "waiting";
    Frames(11);  // halfway down
    EXPECT_GT(inner.transform().localScale().x, 0.0f);
    EXPECT_LT(inner.transform().localScale().x, 1.0f);
    EXPECT_EQ(w->mBubbleInfo->c, 1);
    EXPECT_EQ(inner.spriteName(), "BBL-GREEN");
    Frames(12);  // halfway up
    EXPECT_GT(inner.transform().localScale().x, 0.0f);
    EXPECT_LT(inner.transform().localScale().x, 1.0f);
    EXPECT_EQ(w->mBubbleInfo->c, 4);
    EXPECT_EQ(inner.spriteName(), "BBL-PINK");
    Frames(12);
    EXPECT_NEAR(inner.transform().localScale().x, 1.0f, 1e-5);

    // A colour without a sprite keeps the one shown and says so.
    testsupport::LogCapture log;
    // Colour 9 has no sprite. The data still takes the 9 and the animation still runs back to full
    // size; only the picture stays, with a log line.
    Start(w->CoChangeMorphBubble(0, 9), "CoChangeMorphBubble");
    Frames(40);
    EXPECT_EQ(w->mBubbleInfo->c, 9);
    EXPECT_EQ(inner.spriteName(), "BBL-PINK");
    EXPECT_TRUE(log.Contains("bubble color is not match - 9"));
    EXPECT_NEAR(inner.transform().localScale().x, 1.0f, 1e-5);
}

// The type swap does not depend on an attached look. With one attached, the effects are told after
// each swap so that the look can follow.
TEST_F(BubbleWidgetRoutinesTest, ASpikeSwapsAndTellsItsLookWhenItHasOne) {
    BubbleWidget* w = Widget(0, BubbleType::SpikeEnable);
    w->CoChangeSpikeBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::SpikeDisable);
    // The type has already changed, so a missing look costs only the notification.
    EXPECT_TRUE(mEffects.calls.empty()) << "no attached look";
    w->mBubbleEtc = engine::SceneObject::Create("spikesleepy", &w->sceneObject());
    w->CoChangeSpikeBubble();
    w->CoChangeSpikeBubble();
    ASSERT_EQ(mEffects.Of("ChangeSpikeLook").size(), 2u);
    // The value passed on is the new type: from SpikeDisable the two calls go to SpikeEnable and
    // back, in that order.
    EXPECT_EQ(mEffects.calls[0].value, BubbleType::SpikeEnable);
    EXPECT_EQ(mEffects.calls[1].value, BubbleType::SpikeDisable);
    w->mBubbleInfo->t = BubbleType::Spike;
    // A plain Spike is neither half of the pair. Even with a look attached, nothing is swapped and
    // no third call is made.
    w->CoChangeSpikeBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::Spike);
    EXPECT_EQ(mEffects.calls.size(), 2u);
}

// The type flips at once while the alpha needs 0.3 s to follow, moving between 1 and 120/255,
// about 0.47.
TEST_F(BubbleWidgetRoutinesTest, AGhostFadesBetweenItsTwoAlphasAndTwoTogglesReturn) {
    BubbleWidget* w = Widget(0, BubbleType::GhostEnable);
    engine::UiSprite& body = *w->mBubbleSprite;
    // Grey on purpose: the toggle resets the tint to white before the fade starts, and a white
    // body would hide that.
    body.SetColor({0.5f, 0.5f, 0.5f, 1});
    w->CoChangeGhostBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::GhostDisable);
    EXPECT_EQ(body.color(), (engine::Color{1, 1, 1, 1})) << "white at once";
    Frames(31);
    EXPECT_NEAR(body.alpha(), 120.0f / 255.0f, 1e-5);
    w->CoChangeGhostBubble();
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::GhostEnable);
    // Right after the second toggle the alpha is unchanged, so the fade back starts from the
    // current value without a jump.
    EXPECT_NEAR(body.alpha(), 120.0f / 255.0f, 1e-5);
    Frames(31);
    EXPECT_NEAR(body.alpha(), 1.0f, 1e-5);
    // A toggle during a fade replaces it.
    w->CoChangeGhostBubble();
    // A third of the way through the fade to 0.47. If that fade kept running beside the new one,
    // the alpha could not be relied on to end at 1.
    Frames(10);
    w->CoChangeGhostBubble();
    Frames(31);
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::GhostEnable);
    EXPECT_NEAR(body.alpha(), 1.0f, 1e-5);
    // Any other type is left as it is.
    w->mBubbleInfo->t = BubbleType::Normal;
    // An alpha that neither fade ends on, so any fade started by mistake would show.
    body.SetAlpha(0.25f);
    w->CoChangeGhostBubble();
    Frames(31);
    EXPECT_EQ(w->mBubbleInfo->t, BubbleType::Normal);
    EXPECT_EQ(body.alpha(), 0.25f);
}

// The particles loop only while the bubble's square overlaps the touch area, measured from the top
// anchor. A bubble outside is played once without looping, and an inactive one is stopped.
TEST_F(BubbleWidgetRoutinesTest, AFlowingSetLoopsOnlyInsideTheVisibleArea) {
    engine::SceneObject* top = engine::SceneObject::Create("top");
    top->transform().SetPosition({100, 200, 0});
    mBoard->TopSticker = top;
    // Relative to the anchor the area spans x 0 to 400 and y -500 to 0. The square is 64 wide: at
    // x = 36.5 its corner is at -63.5 and its right edge at 0.5, inside. At x = 36 the edge is
    // exactly 0, which counts as outside. At y = 201 the corner is at 1, above the area.
    mPuzzle.touch = PuzzleRect{0, -500, 400, 500};
    std::vector<std::string> notes;
    FlowParticleHandler::SetNoteHook([&](const FlowParticleHandler&, std::string_view what) {
        // The text arrives as a view, so it is copied before it is kept.
        notes.emplace_back(what);
    });
    BubbleWidget* w = Widget(0, BubbleType::WaterBomb);
    auto* set = TemplatePoolExtensions::Spawn<FlowParticleHandler>(&w->sceneObject(), "test/FlowSet", {0, 0, 0});
    ASSERT_NE(set, nullptr);
    w->mBubbleEtc = &set->sceneObject();
    struct Case {
        const char* name;
        engine::Vector3 at;  // world
        bool isActive;
        bool loopingBefore;
        bool loops;
        // A set that already loops inside the area is left running and not restarted, so it
        // expects no play note.
        bool plays;  // a Play noted
    };
    const Case cases[] = {
        // In the anchor's space the square's corner is at - (100, 200).
        {"inside", {150, 100, 0}, true, false, true, true},
        {"inside, already looping", {150, 100, 0}, true, true, true, false},
        {"square just reaching in", {36 + 0.5f, 100, 0}, true, false, true, true},
        {"outside, above", {150, 201, 0}, true, true, false, true},
        {"outside, left", {100 - 64, 100, 0}, true, false, false, true},
        {"stopped", {150, 100, 0}, false, true, false, false},
    };
    for (const Case& c : cases) {
        notes.clear();
        set->SetLoop(c.loopingBefore);
        set->Play();
        // The Play() above is only preparation and leaves its own note, so the list is cleared
        // again before the call under test.
        notes.clear();
        w->transform().SetPosition(c.at);
        w->CoChangeFlowParticle(c.isActive);
        EXPECT_EQ(set->mIsLoop, c.loops) << c.name;
        // The flag has to reach the particle system itself and not just the handler.
        EXPECT_EQ(set->array[0]->loop, c.loops) << c.name;
        EXPECT_EQ(notes, c.plays ? std::vector<std::string>{"play"} : std::vector<std::string>{}) << c.name;
        if (!c.isActive) EXPECT_FALSE(set->array[0]->isPlaying()) << c.name;
    }
    // Nothing without a puzzle.
    CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
    // With no puzzle there is no area to compare with, and even a request to stop must leave the
    // loop flag as it was.
    set->SetLoop(true);
    w->CoChangeFlowParticle(false);
    EXPECT_TRUE(set->mIsLoop);
    // The hook refers to the local notes list, so it is removed before that list goes out of
    // scope.
    FlowParticleHandler::SetNoteHook({});
}

// The "fly" flag goes up inside the starting call and comes down when the delay ends: still set at
// 0.36 s, cleared by 0.38 s for a delay of 0.37 s.
TEST_F(BubbleWidgetRoutinesTest, TheCreatorFliesForExactlyItsDelay) {
    BubbleWidget* w = Widget(0, BubbleType::Bee);
    engine::SceneObject* body = engine::SceneObject::Create("creator", &w->sceneObject());
    w->animator = body->AddComponent<engine::Animator>();
    Start(w->CoAnimationMoveCreator(0.37f), "CoAnimationMoveCreator");
    EXPECT_TRUE(w->animator->GetBool("fly"));
    Frames(36);
    EXPECT_TRUE(w->animator->GetBool("fly"));
    Frames(2);
    EXPECT_FALSE(w->animator->GetBool("fly"));
    // Without an animator it only waits.
    w->animator = nullptr;
    bool ended = false;
    // This routine has no completion, so a small outer routine awaits it and raises a flag. The
    // lambda captures nothing and takes the inner routine by value, because parameters live in the
    // coroutine's frame while captures would live in the lambda object.
    auto wrap = [](engine::Routine inner, bool& done) -> engine::Routine {
        co_await std::move(inner);
        done = true;
    };
    Start(wrap(w->CoAnimationMoveCreator(0.2f), ended), "CoAnimationMoveCreator");
    Frames(25);
    EXPECT_TRUE(ended);
}

// Growing in and shrinking out both take 0.3 s and call back once at the end. They run on the same
// widget in turn, so the second starts from the 0.8 the first one reached.
TEST_F(BubbleWidgetRoutinesTest, AShooterGrowsInAndShrinksOut) {
    BubbleWidget* w = Widget(0, BubbleType::Normal);
    // A tilt that the grow-in must reset to none at its start.
    w->transform().SetLocalEulerZ(30);
    int called = 0;
    Start(w->CoAppearBubble([&] { ++called; }, 0.8f), "CoAppearBubble");
    EXPECT_EQ(w->transform().localScale(), (engine::Vector3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(w->transform().localRotation(), engine::Quaternion::Identity());
    // Halfway through, the scale is already above its target of 0.8, which a curve without
    // overshoot would not give.
    Frames(15);
    EXPECT_GT(w->transform().localScale().x, 0.8f) << "out-back overshoots on the way";
    Frames(14);
    EXPECT_EQ(called, 0);
    Frames(3);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(w->transform().localScale().x, 0.8f, 1e-5);
    Start(w->CoDisappearBubble([&] { ++called; }), "CoDisappearBubble");
    Frames(15);
    EXPECT_GT(w->transform().localScale().x, 0.1f);
    EXPECT_LT(w->transform().localScale().x, 0.8f);
    Frames(17);
    // The counter is shared by both callbacks, so 2 means one call from each.
    EXPECT_EQ(called, 2);
    EXPECT_NEAR(w->transform().localScale().x, 0.1f, 1e-5);
}

TEST(BubbleWidgetDropTime, FollowsTheRiseAndTheFall) {
    // The screen height is static and this test has no fixture to reset it, so the old value is
    // put back at the end. The EXPECT checks do not leave the function on failure, so that last
    // line is still reached.
    const float saved = BubblesFooter::Pix2ScrHeight;
    BubblesFooter::Pix2ScrHeight = 0.5f;
    // With an argument of 0 there is still 0.4 s, so the result has a part that does not come from
    // the argument.
    EXPECT_NEAR(BubbleWidget::GetDropTime(0), 0.4f, 1e-6);
    EXPECT_NEAR(BubbleWidget::GetDropTime(1), 1.0155f, 1e-4);
    BubblesFooter::Pix2ScrHeight = 1;
    const float atOne = BubbleWidget::GetDropTime(2);
    BubblesFooter::Pix2ScrHeight = 100;
    // Scaling argument and screen height together by 100 gives the same time: 200 at 100 equals 2
    // at 1. The ratio alone does not decide it, since 1 at 0.5 is also a ratio of 2 and takes
    // 1.0155 s, not 1.3358 s.
    EXPECT_NEAR(BubbleWidget::GetDropTime(200), atOne, 1e-6);
    EXPECT_NEAR(atOne, 1.3358f, 1e-4);
    BubblesFooter::Pix2ScrHeight = saved;
}

}  // namespace
}  // namespace board_test
