// The creature base: its owning bubble's type, the turn counter, the damage entry and the
// death sequence on the virtual clock, the reset of a pooled creature and the sprite depths.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EffectsRecorder.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleType.h"
#include "board/TaskReport.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/TweenPresets.h"
#include "engine/Tweens.h"

namespace board_test {
namespace {

// Checks the base behaviour of creatures that live on bubbles: type lookup, turn counting, damage,
// death and reuse. The first two tests need no board and use this empty subclass or the static
// functions. The others run on CreatureBaseTest, where a hit goes through Hitted and the death
// sequence then plays out as frames advance the virtual clock. Effects, sounds and the creature's
// own entries land in one list of timed events, while kill reports are kept apart in mKills. Tests
// compare both with the expected timeline and with the pool's handed-out count.
class Creature : public EntityAIHandler {};

TEST(EntityAIHandler, ReadsTheTypeOfItsOwningBubble) {
    engine::Runtime runtime;
    auto* creature = engine::SceneObject::Create("creature")->AddComponent<Creature>();
    EXPECT_EQ(creature->mTrans, &creature->transform());
    // 3000 is the answer when there is no owning bubble. The last check expects it again after the
    // bubble is destroyed, so a stale owner must count as none.
    EXPECT_EQ(creature->GetIsBubbleType(), 3000);
    engine::SceneObject* bubble = engine::SceneObject::Create("bubble");
    BubbleWidget* widget = bubble->AddComponent<BubbleWidget>();
    widget->mBubbleInfo = std::make_shared<BubbleData::Bubble>(0, 0, 0, BubbleType::Glowworm);
    creature->mBubbleParent = bubble;
    EXPECT_EQ(creature->GetIsBubbleType(), BubbleType::Glowworm);
    // The base accepts a hit by default, and the next two entries must be callable on a creature
    // that does not override them.
    EXPECT_TRUE(creature->WasAttacked());
    creature->OnMatchHitted(widget);
    creature->SpellCast();
    // Destroyed at once rather than at the end of a frame, so the very next read already finds the
    // owner gone.
    engine::Object::DestroyImmediate(bubble);
    EXPECT_EQ(creature->GetIsBubbleType(), 3000);
}

// Each turn adds one to the count and takes the remainder by the period; the turn is due when the
// result is the period minus one. A period of 0 must skip the remainder, which would otherwise
// divide by zero, so the count simply grows from -1 to 8 in nine turns.
TEST(EntityAIHandler, ThePeriodCounterFiresWhenThePeriodIsOneAboveTheCount) {
    struct Case {
        const char* name;
        std::int32_t period;
        std::int32_t start;
        std::vector<int> dueTurns;  // of turns 1 to 9
        std::int32_t after;         // the count after nine turns
    };
    // With period 3 from 2 the counts run 0, 1, 2, so turn 3 is the first one due. From -5 they
    // run -1, 0, 1, 2, which delays the first due turn to 4 and then gives 7.
    const std::vector<Case> cases{
        {"period 3 from 2", 3, 2, {3, 6, 9}, 2},
        {"period 0 never", 0, -1, {}, 8},
        {"period 1 always", 1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {"period -1 resets", -1, 7, {}, 0},
        // The remainder keeps the dividend's sign.
        {"negative count", 3, -5, {4, 7}, 1},
    };
    for (const Case& c : cases) {
        std::int32_t count = c.start;
        std::vector<int> due;
        for (int turn = 1; turn <= 9; ++turn) {
            // The count advances before the check. Checking first would make period 3 from 2 fire
            // on turn 1 instead of turn 3.
            count = EntityAIHandler::AdvanceRound(count, c.period);
            if (EntityAIHandler::IsRoundDue(count, c.period)) due.push_back(turn);
        }
        EXPECT_EQ(due, c.dueTurns) << c.name;
        EXPECT_EQ(count, c.after) << c.name;
    }
    EXPECT_EQ(EntityAIHandler::AdvanceRound(-5, 3), -1);
    EXPECT_EQ(EntityAIHandler::AdvanceRound(7, -1), 0);
}

// The burst effects and the kill reports, stamped with the clock.
class Recorder : public EffectsRecorder {
public:
    // One list for effects, sounds and creature entries, so their times can be compared directly.
    // The two overrides below write here and leave the inherited calls list alone.
    std::vector<std::pair<std::string, double>> events;
    engine::Vector3 burningAt{};

    void BloodFillPang(const EffectPlacement&) override { events.emplace_back("blood", engine::Time::timeAsDouble()); }
    void BurningCat(engine::Vector3 worldPosition) override {
        burningAt = worldPosition;
        events.emplace_back("burning", engine::Time::timeAsDouble());
    }
};

// Routes burst effects, kill reports and sounds into members of the fixture, and supplies helpers
// that place a creature on a bubble, run the clock and search the recorded events.
class CreatureBaseTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        CrossBoard::RegisterBubbleEffects(&mEffects);
        TaskReport::SetBossKillHook([this](std::int32_t type) { mKills.push_back(type); });
        BubbleSound::SetPlayer([this](std::int32_t id) {
            mEffects.events.emplace_back("sound " + std::to_string(id), engine::Time::timeAsDouble());
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be cleared before the fixture is destroyed; a
        // later kill would otherwise write through a dangling pointer.
        TaskReport::SetBossKillHook({});
        BoardFixture::TearDown();
    }

    // A creature on a bubble of `type`, as the bubble widget attaches it.
    TestCreature* OnBubble(std::int32_t type = BubbleType::Dog) {
        BubbleWidget* bubble = BubbleWidget::Create(nullptr);
        bubble->SetData(std::make_shared<BubbleData::Bubble>(0, 0, 0, type), 0, 0);
        // A position away from the origin, so the test can tell that the burning effect was placed
        // at the bubble.
        bubble->transform().SetPosition({3, 4, 0});
        TestCreature* creature = TestCreature::Create(&bubble->sceneObject());
        // Two separate links: sitting under the bubble makes the creature inactive along with it,
        // while mBubbleParent is how the base finds its owner.
        creature->mBubbleParent = &bubble->sceneObject();
        creature->Reset();
        return creature;
    }
    // Runs frames until `seconds` passed, stamping the creature's entries as they appear.
    void RunFor(TestCreature* creature, double seconds) {
        const double end = engine::Time::timeAsDouble() + seconds;
        // Starts at the current size, so entries made before this run get no timestamp.
        std::size_t seen = creature->calls.size();
        while (engine::Time::timeAsDouble() < end) {
            Frames(1);
            // Drains whatever the frame added. The stamp is the time after that frame, which is
            // one reason the checks allow a tolerance.
            for (; seen < creature->calls.size(); ++seen)
                mEffects.events.emplace_back(creature->calls[seen], engine::Time::timeAsDouble());
        }
    }
    // The time of the first event of that name after `start`, or -1.
    double At(const std::string& name, double start) const {
        for (const auto& [event, at] : mEffects.events)
            if (event == name) return at - start;
        // No expected time lies near -1, so a missing event fails a nearness check instead of
        // passing by accident.
        return -1;
    }
    std::size_t CountOf(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& e : mEffects.events) n += e.first == name;
        return n;
    }

    Recorder mEffects;
    std::vector<std::int32_t> mKills;
};

// Life starts at 100. A hit of 30 leaves 70 and a bar at 0.7; the next hit of 500 is clamped to 0
// and starts the death. The kill report and the hidden bar are expected before Hitted returns, the
// rest of the sequence over the following second.
TEST_F(CreatureBaseTest, AHitAboveTheLifeKillsOnceAndTheDeathRunsOnItsTimeline) {
    TestCreature* creature = OnBubble(BubbleType::Dog);
    BubbleWidget* bubble = creature->BubbleParentWidget();
    engine::UiProgressBar* bar = creature->mLifeBar.Get();
    ASSERT_NE(bar, nullptr);
    // Drops the entries made while the creature was set up, so the list compared below holds those
    // of the two hits.
    creature->calls.clear();
    const std::size_t handedOut = HandedOut();
    const double start = engine::Time::timeAsDouble();
    creature->Hitted(30);
    EXPECT_EQ(creature->mLifeValue, 70);
    EXPECT_FLOAT_EQ(bar->value(), 0.7f);
    EXPECT_TRUE(creature->mBeHit);
    creature->Hitted(500);
    EXPECT_EQ(creature->mLifeValue, 0);
    EXPECT_TRUE(creature->IsDead());
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    EXPECT_FALSE(bar->sceneObject().activeSelf());
    EXPECT_EQ(creature->mCastRoundCount, 0);
    EXPECT_EQ(mKills, std::vector<std::int32_t>{BubbleType::Dog});
    // The sequence's first step ran inside the call: the body shakes in red.
    EXPECT_EQ(creature->mSprite->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(engine::Tweens::IsTweening(engine::TweenId(engine::TweenPresets::IdText(creature->mSprite->sceneObject()))));
    // Two entries for each hit, then OnDeadEffect from the step that runs inside the lethal call.
    // OnDead is still missing because it belongs to the end of the sequence.
    EXPECT_EQ(creature->calls, (std::vector<std::string>{"WasAttacked", "OnHitted", "WasAttacked", "OnHitted",
                                                         "OnDeadEffect"}));
    RunFor(creature, 1.5);
    // Blood comes at about 0.2 s, sound and fire together at about 0.62 s, and OnDead at about
    // 1.04 s. Steps can fall on whole frames only, so later events get wider tolerances.
    EXPECT_NEAR(At("blood", start), 0.2, 0.015);
    EXPECT_NEAR(At("sound 802", start), 0.62, 0.025);
    EXPECT_NEAR(At("burning", start), 0.62, 0.025);
    EXPECT_NEAR(At("OnDead", start), 1.04, 0.035);
    EXPECT_EQ(CountOf("OnDead"), 1u);
    EXPECT_EQ(CountOf("blood"), 1u);
    EXPECT_EQ(mEffects.burningAt, (engine::Vector3{3, 4, 0}));
    // The body faded out; the bubble went back with the creature under it.
    EXPECT_FLOAT_EQ(creature->mSprite->alpha(), 0.0f);
    EXPECT_FALSE(bubble->sceneObject().activeSelf());
    // One fewer, not two: the bubble counts as a pooled object, while the creature under it does
    // not count separately.
    EXPECT_EQ(HandedOut(), handedOut - 1);
    EXPECT_EQ(mKills.size(), 1u);
}

// When WasAttacked answers false, Hitted must stop there: no life lost, no hit flag and no
// OnHitted. The clock still runs past the length of a death, so a sequence started by mistake
// would be noticed.
TEST_F(CreatureBaseTest, AHitThatDoesNotTakeChangesNothing) {
    TestCreature* creature = OnBubble();
    creature->attacked = false;
    creature->calls.clear();
    creature->Hitted(500);
    EXPECT_EQ(creature->mLifeValue, 100);
    EXPECT_FALSE(creature->mBeHit);
    EXPECT_FLOAT_EQ(creature->mLifeBar->value(), 1.0f);
    EXPECT_EQ(creature->calls, std::vector<std::string>{"WasAttacked"});
    RunFor(creature, 1.5);
    EXPECT_TRUE(mKills.empty());
    EXPECT_EQ(creature->calls, std::vector<std::string>{"WasAttacked"});
    EXPECT_TRUE(mEffects.events.empty());
}

TEST_F(CreatureBaseTest, AnInactiveCreatureReportsItsDeathButPlaysNoSequence) {
    TestCreature* creature = OnBubble(BubbleType::Spider);
    creature->sceneObject().SetActive(false);
    creature->calls.clear();
    const std::size_t handedOut = HandedOut();
    // Damage equal to the remaining life is already lethal: 100 minus 100 leaves 0.
    creature->Hitted(100);
    EXPECT_EQ(mKills, std::vector<std::int32_t>{BubbleType::Spider});
    EXPECT_FALSE(creature->mLifeBar->sceneObject().activeSelf());
    RunFor(creature, 1.5);
    EXPECT_EQ(creature->calls, (std::vector<std::string>{"WasAttacked", "OnHitted"}));
    EXPECT_EQ(CountOf("sound 802"), 0u);
    // Without the sequence nothing returns the bubble, so the count stays as it was.
    EXPECT_EQ(HandedOut(), handedOut);
}

// With no owner the kill is reported as type 3000 and OnDead still arrives, at about 1.0 s. The
// effects and the return to the pool need a bubble and are left out, so the creature itself stays
// active.
TEST_F(CreatureBaseTest, WithoutABubbleTheDeathSkipsTheBurstAndTheReturn) {
    TestCreature* creature = TestCreature::Create(nullptr);
    creature->Reset();
    creature->calls.clear();
    const std::size_t handedOut = HandedOut();
    const double start = engine::Time::timeAsDouble();
    creature->Hitted(1000);
    EXPECT_EQ(mKills, std::vector<std::int32_t>{3000});
    RunFor(creature, 1.5);
    EXPECT_NEAR(At("OnDead", start), 1.0, 0.025);
    EXPECT_EQ(CountOf("OnDeadEffect"), 0u);
    EXPECT_EQ(CountOf("blood"), 0u);
    EXPECT_EQ(CountOf("sound 802"), 0u);
    EXPECT_EQ(HandedOut(), handedOut);
    EXPECT_TRUE(creature->sceneObject().activeSelf());
}

TEST_F(CreatureBaseTest, TheDeathNeverReturnsABubbleThatWentBackAndOutAgainMeanwhile) {
    // A creature that does not sit under its bubble keeps running when the bubble goes.
    BubbleWidget* bubble = BubbleWidget::Create(nullptr);
    bubble->SetData(std::make_shared<BubbleData::Bubble>(0, 0, 0, BubbleType::Dog), 0, 0);
    TestCreature* creature = TestCreature::Create(nullptr);
    creature->mBubbleParent = &bubble->sceneObject();
    creature->Reset();
    creature->Hitted(1000);
    // Half a second in, the sequence is running but has not reached its end at about one second,
    // where the bubble would be returned.
    RunFor(creature, 0.5);
    TemplatePoolExtensions::GreenRecycle(&bubble->sceneObject());
    // The pool hands out the same object again, so its address cannot show that this is a new use.
    // The pending death must notice the change some other way, or it would take the bubble from
    // its new user.
    ASSERT_EQ(BubbleWidget::Create(nullptr), bubble);
    RunFor(creature, 1.0);
    EXPECT_EQ(CountOf("OnDead"), 1u);
    EXPECT_TRUE(bubble->sceneObject().activeSelf());
}

TEST_F(CreatureBaseTest, AReusedCreatureComesBackWholeAndTheDepthsFollowTheBody) {
    TestCreature* creature = OnBubble();
    engine::UiSprite* body = creature->mSprite.Get();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(creature->mAnimCtrl.Get(), nullptr);
    // The body's offset from the template; Reset must put the body back here rather than at the
    // origin.
    EXPECT_EQ(creature->mRelOffset, (engine::Vector3{0, 12, 0}));
    // Spoil what a reset puts back, then give the creature back and take it out again.
    body->SetColor(engine::Color{1, 0, 0, 0.5f});
    body->transform().SetLocalPosition({5, 5, 0});
    body->transform().SetLocalEulerZ(30);
    creature->mLifeBar->sceneObject().SetActive(false);
    creature->mLifeBar->SetValue(0.2f);
    creature->mAnimCtrl->Play();
    creature->mIsNeighborPark = creature->mIsSpellCast = creature->mBeHit = true;
    TemplatePoolExtensions::GreenRecycle(&creature->sceneObject());
    TestCreature* again = TestCreature::Create(nullptr);
    // The checks below mean something only if the pool returned the spoiled creature and not
    // another one.
    ASSERT_EQ(again, creature);
    again->Reset();
    EXPECT_EQ(body->color(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(body->transform().localPosition(), (engine::Vector3{0, 12, 0}));
    EXPECT_EQ(body->transform().localRotation(), engine::Quaternion::Identity());
    EXPECT_TRUE(again->mLifeBar->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(again->mLifeBar->value(), 1.0f);
    EXPECT_FALSE(again->mAnimCtrl->isPlaying());
    EXPECT_EQ(again->mAnimCtrl->frameIndex(), 0);
    EXPECT_FALSE(again->mIsNeighborPark || again->mIsSpellCast || again->mBeHit);

    again->calls.clear();
    // The bar is layered relative to the body: from depth 10 its background gets 13 and its
    // foreground 14, so it draws over the body.
    again->SetSpriteDepth(10);
    EXPECT_EQ(body->depth(), 10);
    EXPECT_EQ(again->mLifeBar->backgroundWidget->depth(), 13);
    EXPECT_EQ(again->mLifeBar->foregroundWidget->depth(), 14);
    EXPECT_EQ(again->calls, std::vector<std::string>{"OnSetSpriteDepth 10"});
}

// A maximum of zero or less must give a share of 0 instead of a division by zero. Here 20 minus 5
// leaves life, yet the bar reads empty.
TEST_F(CreatureBaseTest, WithoutHealthTheBarShowsNothingLeft) {
    TestCreature* creature = OnBubble();
    creature->HEALTH = 0;
    creature->mLifeValue = 20;
    creature->Hitted(5);
    EXPECT_FLOAT_EQ(creature->mLifeBar->value(), 0.0f);
    EXPECT_FLOAT_EQ(EntityAIHandler::LifeShare(20, -1), 0.0f);
    EXPECT_FLOAT_EQ(EntityAIHandler::LifeShare(25, 100), 0.25f);
}

TEST_F(CreatureBaseTest, TheReachFlagPointsTheBubbleAtTheShotInFlight) {
    TestCreature* creature = OnBubble();
    BubbleWidget* bubble = creature->BubbleParentWidget();
    BubbleWidget* shot = BubbleWidget::Create(nullptr);
    // No running puzzle: no shot to point at.
    creature->SetNeighborPark(true);
    EXPECT_TRUE(creature->mIsNeighborPark);
    EXPECT_EQ(bubble->mHitBubble.Get(), nullptr);
    RegisterPuzzle();
    mPuzzle.shot = shot;
    creature->SetNeighborPark(true);
    EXPECT_EQ(bubble->mHitBubble.Get(), shot);
    // Clearing the flag must also clear the pointer, or the bubble would keep referring to a shot
    // that no longer concerns it.
    creature->SetNeighborPark(false);
    EXPECT_FALSE(creature->mIsNeighborPark);
    EXPECT_EQ(bubble->mHitBubble.Get(), nullptr);
}

}  // namespace
}  // namespace board_test
