// The widget's motion on the virtual clock (100 frames a second): the per-frame parabola
// against a plain Euler step, its start (angles, the walls, the large pieces), the drop
// routine's sound, points and label, the path flight and the shot trail.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EffectsRecorder.h"
#include "assets/RoutineToolX.h"
#include "board/BubbleComboHandler.h"
#include "board/BubbleType.h"
#include "engine/Animator.h"
#include "engine/Time.h"
#include "engine/UiLabel.h"

namespace board_test {
namespace {

using BubbleData::Bubble;

// An empty component that gives the routines an owner to run on, apart from the widgets under
// test.
class Host : public engine::Component {};

// The fixture records effects as the burst tests do, and adds a host that runs the widget's
// coroutines frame by frame. It saves and restores the global state that it changes, since later
// tests share it.
class BubbleWidgetMotionTest : public BoardFixture {
protected:
    void MoreResources() override {
        // The label template mirrors what Labels reads: a BubbleComboHandler on the object and a
        // UiLabel on its TEXT child.
        Resource("addons/pembies/BubbleCombo.tpl", R"({"components": [{"type": "BubbleComboHandler"}],
            "children": [{"name": "TEXT", "components": [{"type": "UiLabel", "fields": {"text": "0"}}]}]})");
    }
    void SetUp() override {
        BoardFixture::SetUp();
        BubbleComboHandler::Register();
        CrossBoard::RegisterBubbleEffects(&mEffects);
        mHost = engine::SceneObject::Create("puzzle host")->AddComponent<Host>();
        // PixWideRatio is static, so the old value is kept here and written back in TearDown.
        mSavedWide = BubblesFooter::PixWideRatio;
        BubblesFooter::PixWideRatio = 1;
    }
    void TearDown() override {
        // The parabola test slows the clock. Resetting it here also covers a test that stops early
        // at a failed ASSERT.
        engine::Time::SetTimeScale(1);
        BubblesFooter::PixWideRatio = mSavedWide;
        BoardFixture::TearDown();
    }

    // Takes the colour first and then the type, in Bubble's own order. The cell is (2, 3), which
    // is where a finished flight must come to rest.
    BubbleWidget* Widget(std::int32_t c, std::int32_t t, engine::SceneObject* parent = nullptr) {
        BubbleWidget* w = BubbleWidget::Create(parent);
        w->SetData(std::make_shared<Bubble>(2, 3, c, t), 0, 0);
        return w;
    }
    void Start(engine::Routine routine, const std::string& name) {
        RoutineToolX::X_StartBoostRoutine(mHost, name, std::move(routine));
    }
    // The labels under the puzzle's label board.
    std::vector<std::string> Labels() const {
        std::vector<std::string> texts;
        for (int i = 0; i < mPuzzle.great->childCount(); ++i) {
            const engine::SceneObject* child = mPuzzle.great->GetChild(i);
            // The name is part of the filter on purpose: the drop test renames the labels of
            // earlier cases so that they no longer count.
            if (!child->activeSelf() || child->name() != "BubbleCombo") continue;
            const BubbleComboHandler* label = child->GetComponent<BubbleComboHandler>();
            // A label without its handler or text yields "?", which matches no expected number, so
            // the comparison fails instead of reading through a null pointer.
            texts.push_back(label && label->mComboText ? label->mComboText->text() : "?");
        }
        return texts;
    }

    EffectsRecorder mEffects;
    Host* mHost = nullptr;
    float mSavedWide = 1;
};

TEST_F(BubbleWidgetMotionTest, TheParabolaIsAnEulerStepOnTheUnscaledClockThatStopsAtTheFloor) {
    // The widget moves only while a puzzle is registered, as the end of this test shows.
    RegisterPuzzle();
    engine::Time::SetTimeScale(0.25f);  // a fall is not slowed
    BubbleWidget* w = Widget(3, BubbleType::Normal);
    // The depth here and in the velocity is not zero, so the test also sees that the step flattens
    // the position's z but leaves the velocity's z alone.
    w->transform().SetLocalPosition({0.3f, 0.5f, 0.4f});
    w->mVelocity = {0.2f, 0.64f, 0.7f};
    // With a rise of 0.64 and a fall of 3.2 the top comes after 0.2 s at about 0.564. From there
    // down to the floor at 0.1 takes some 0.54 s, so the whole flight lasts roughly 74 frames.
    w->mDropFall = 3.2f;
    w->mDropPostion2 = 0.1f;
    w->mParabolaAppear = true;

    // The same step over plain records, frame by frame.
    engine::Vector3 p{0.3f, 0.5f, 0.4f}, v{0.2f, 0.64f, 0.7f};
    int frames = 0;
    bool running = true;
    while (running) {
        // The bound ends the loop if the widget never lands; a correct flight needs far fewer than
        // 200 frames.
        ASSERT_LT(++frames, 200) << "never reached the floor";
        Frames(1);
        // Read after the frame has run, so it is the same time step the widget has just used.
        const float dt = engine::Time::unscaledDeltaTime();
        // The position moves with the old velocity, and gravity is applied afterwards. The other
        // order would give slightly different floats and fail the exact comparisons below.
        p = p + v * dt;
        p.z = 0;
        v.y -= dt * 3.2f;
        // The floor is tested after the move and the position is not pulled back to it, so the
        // widget may rest slightly below 0.1.
        running = p.y > 0.1f;
        ASSERT_EQ(w->transform().localPosition(), p) << "frame " << frames;
        ASSERT_EQ(w->mVelocity, v) << "frame " << frames;
        ASSERT_EQ(w->mParabolaAppear, running) << "frame " << frames;
    }
    // It rose first, and now lies still on its floor.
    EXPECT_GT(frames, 40);
    EXPECT_LE(p.y, 0.1f);
    Frames(10);
    EXPECT_EQ(w->transform().localPosition(), p);

    // Without a running puzzle a falling widget freezes.
    w->mParabolaAppear = true;
    // The floor is moved far down so that reaching it cannot be the reason the widget stands
    // still.
    w->mDropPostion2 = -100;
    CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
    Frames(10);
    EXPECT_EQ(w->transform().localPosition(), p);
    // The flag stays set, which tells a frozen fall from a finished one.
    EXPECT_TRUE(w->mParabolaAppear);
}

TEST_F(BubbleWidgetMotionTest, AThrowLeansAwayFromTheWallsAndLargePiecesGoStraightUp) {
    // The largest sideways speed is that of a 24 degree lean at the throw speed of 2, about 0.813.
    const float maxSide = std::sin(24 * engine::kDeg2Rad) * 2;
    struct Case {
        const char* name;
        std::int32_t c, t;
        float worldX;
        int sign;  // the side's sign every throw has; 0: both sides come
        bool straightUp;
    };
    // The last two rows show that wood is judged by its colour as well: colour 2 goes straight up,
    // while colour 0 leans away from the wall like a Normal.
    const Case cases[] = {
        {"near the left wall", 3, BubbleType::Normal, -0.75f, 1, false},
        {"near the right wall", 3, BubbleType::Normal, 0.75f, -1, false},
        {"in the middle", 3, BubbleType::Normal, 0.5f, 0, false},
        {"a wood placeholder", 0, BubbleType::BoxingWood, -0.75f, 0, true},
        {"a balloon placeholder", 0, BubbleType::BoxingLargeBalloon, 0, 0, true},
        {"an ice placeholder", 0, BubbleType::BoxingIceCube, 0.75f, 0, true},
        {"a large balloon", 2, BubbleType::LargeBalloon, 0.75f, 0, true},
        {"a two-column wood piece", 2, BubbleType::Wood, 0, 0, true},
        {"a one-cell wood block", 0, BubbleType::Wood, 0.75f, -1, false},
    };
    for (const Case& c : cases) {
        BubbleWidget* w = Widget(c.c, c.t);
        w->transform().SetPosition({c.worldX, 1, 0});
        int left = 0, right = 0;
        // The lean varies from throw to throw, so one throw proves nothing about the sides. Sixty
        // make it very unlikely that a free bubble shows just one of them.
        for (int i = 0; i < 60; ++i) {
            // Cleared before each throw, so the assertion below shows that InitParabola itself
            // sets it.
            w->mParabolaAppear = false;
            w->InitParabola(2);
            ASSERT_TRUE(w->mParabolaAppear) << c.name;
            const engine::Vector3 v = w->mVelocity;
            if (c.straightUp) {
                ASSERT_EQ(v, engine::Vector3(0, 2, 0)) << c.name;
                continue;
            }
            // The lean turns the velocity without changing its length, so the speed remains 2 at
            // every angle.
            EXPECT_NEAR(std::hypot(v.x, v.y), 2, 1e-5) << c.name;
            EXPECT_LE(std::abs(v.x), maxSide + 1e-5) << c.name;
            EXPECT_EQ(v.z, 0) << c.name;
            left += v.x < 0;
            right += v.x > 0;
        }
        if (c.straightUp) continue;
        // With sign 1 no throw may go left, with -1 none may go right, and with 0 both counts must
        // be above zero.
        EXPECT_EQ(left > 0, c.sign <= 0) << c.name;
        EXPECT_EQ(right > 0, c.sign >= 0) << c.name;
    }
}

TEST(BubbleWidgetDropTime, AStartBelowTheFloorFallsNoDistance) {
    // Start heights below zero count as zero, so even a huge negative one leaves the fixed 0.4 s
    // and no more.
    EXPECT_FLOAT_EQ(BubbleWidget::GetDropTime(-50), BubbleWidget::GetDropTime(0));
    EXPECT_NEAR(BubbleWidget::GetDropTime(-1e6f), 0.4f, 1e-6);
}

TEST_F(BubbleWidgetMotionTest, AFallThrowsTheBubbleThenSoundsScoresAndLabelsByTypeAndState) {
    struct Case {
        const char* name;
        std::int32_t c, t;
        IPuzzleContext::GAME_STATE state;
        std::int32_t pointsBefore;  // the set-up's points, replaced where stated
        std::int32_t points;
        bool fallSound;
    };
    // A two-colour Normal replaces its 7 points by 20, but OVER and FINAL bring any score down to
    // 0. The sound depends on the type and not on the state: the spike is heard even when the game
    // is over.
    const Case cases[] = {
        {"a Normal in play", 3, BubbleType::Normal, IPuzzleContext::PLAY, 7, 7, false},
        {"a two-colour Normal scores as a Fusion", 23, BubbleType::Normal, IPuzzleContext::PLAY, 7, 20, false},
        {"a large balloon", 2, BubbleType::LargeBalloon, IPuzzleContext::PLAY, 7, 7, false},
        {"a spike", 0, BubbleType::Spike, IPuzzleContext::PLAY, 7, 7, true},
        {"a gold coin", 0, BubbleType::GoldCoin, IPuzzleContext::PLAY, 7, 7, true},
        {"a wood block", 0, BubbleType::Wood, IPuzzleContext::PLAY, 0, 0, true},
        {"a spike when the game is over", 0, BubbleType::Spike, IPuzzleContext::OVER, 7, 0, true},
        {"a two-colour Normal at the end", 23, BubbleType::Normal, IPuzzleContext::FINAL, 7, 0, false},
    };
    RegisterPuzzle();
    engine::SceneObject* anchor = engine::SceneObject::Create("drop anchor");
    for (const Case& c : cases) {
        mSounds.clear();
        mPuzzle.state = c.state;
        // Labels from earlier cases may still hang under the board, so they are renamed to keep
        // them out of Labels.
        for (int i = 0; i < mPuzzle.great->childCount(); ++i) mPuzzle.great->GetChild(i)->SetName("shown before");
        BubbleWidget* w = Widget(c.c, c.t, anchor);
        w->mDropScore = c.pointsBefore;
        std::vector<std::pair<std::int32_t, double>> reports;
        // Taken before the routine starts, so the reported time includes the offset.
        const double start = engine::Time::timeAsDouble();
        Start(w->CoAnimationDrop(0.1f, 0.5f, {0.2f, 1, 0}, {0, 0.1f, 0},
                                 [&](BubbleWidget*, std::int32_t points) {
                                     // The callback refers to locals of this loop pass. That holds
                                     // because the 102 frames run below go past the report at 0.8
                                     // s, before those locals end.
                                     reports.emplace_back(points, engine::Time::timeAsDouble() - start);
                                 }),
              "CoDropRoutine");
        // Starting the routine must not throw yet; the 0.1 s offset comes first.
        EXPECT_FALSE(w->mParabolaAppear) << c.name;
        Frames(12);
        // Thrown upwards after the offset.
        EXPECT_TRUE(w->mParabolaAppear) << c.name;
        // The height passed in is 1, so a greater value two frames after the offset means the
        // bubble went up before falling.
        EXPECT_GT(w->transform().localPosition().y, 1) << c.name;
        EXPECT_EQ(w->mDropFall, BubbleWidget::DropGravity) << c.name;
        EXPECT_TRUE(mSounds.empty()) << c.name;
        // Now at 0.62 s, just past the offset and the fall of 0.5 s. The landing burst is done,
        // but the report, 0.2 s later, is still to come.
        Frames(50);
        // The sound comes with the landing burst, after the fall's time.
        EXPECT_EQ(mSounds, c.fallSound ? std::vector<std::int32_t>{692} : std::vector<std::int32_t>{}) << c.name;
        // Landing also lets go of the animator and the attached look, while the label has to wait
        // for the points.
        EXPECT_FALSE(w->animator) << c.name;
        EXPECT_FALSE(w->mBubbleEtc) << c.name;
        EXPECT_TRUE(Labels().empty()) << c.name;
        Frames(40);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0].first, c.points) << c.name;
        // The margin of 0.025 s allows about two frames of rounding across the routine's waits.
        EXPECT_NEAR(reports[0].second, 0.1 + 0.5 + 0.2, 0.025) << c.name;
        EXPECT_EQ(w->GetDropScore(), c.points) << c.name;
        // Zero points show no label at all, rather than a label reading 0.
        EXPECT_EQ(Labels(), c.points > 0 ? std::vector<std::string>{std::to_string(c.points)}
                                         : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(mSounds.size(), c.fallSound ? 1u : 0u) << c.name;
    }
}

TEST_F(BubbleWidgetMotionTest, AFlightFollowsItsPathAndOnlyAWingTellsItsAnimator) {
    for (const std::int32_t t : {BubbleType::Wing, BubbleType::Normal}) {
        BubbleWidget* w = Widget(1, t);
        engine::Animator* anim = engine::SceneObject::Create("wings", &w->sceneObject())->AddComponent<engine::Animator>();
        w->animator = anim;
        // A non-wing's animator keeps what it had.
        anim->SetBool("fly", t != BubbleType::Wing);
        // Put into Fly by hand, so that Stay at the end proves that the flight resets it.
        w->mBubbleState = BubbleState::Fly;
        w->transform().SetLocalPosition({0, 0, 0});
        Start(w->CoFly({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}), "CoFly");
        // For the wing the flight has just set this; for the Normal it is the value given above,
        // which must last through the flight.
        EXPECT_TRUE(anim->GetBool("fly")) << t;
        // After 0.11 s the widget has not left its start, so the flight begins with a pause.
        Frames(11);
        EXPECT_EQ(w->transform().localPosition(), engine::Vector3(0, 0, 0)) << t;
        // Half way through its time (eased), on the path's second leg.
        Frames(31);
        const engine::Vector3 half = w->transform().localPosition();
        // The path is 6 long with its corner at (3, 0). Having x at 3 and y between 0.5 and 2.5
        // places the widget on the second leg, neither at the corner nor at the end.
        EXPECT_NEAR(half.x, 3, 1e-4) << t;
        EXPECT_GT(half.y, 0.5f) << t;
        EXPECT_LT(half.y, 2.5f) << t;
        Frames(40);
        EXPECT_EQ(w->mBubbleState, BubbleState::Stay) << t;
        // The resting place is worked out from the data's cell (2, 3), not read from the path's
        // last point.
        EXPECT_EQ(w->transform().localPosition(), BubblesFooter::coordinate.PuzzleToWorld(BlockPoint(2, 3), true))
            << t;
        EXPECT_EQ(anim->lastPlayed().name, t == BubbleType::Wing ? "wingIdle" : "") << t;
        // Turned off for the wing alone; the Normal's animator still has the true it was given.
        EXPECT_EQ(anim->GetBool("fly"), t != BubbleType::Wing) << t;
    }
}

TEST_F(BubbleWidgetMotionTest, ATrailComesOnlyFromTheFactory) {
    BubbleWidget* w = Widget(1, BubbleType::Normal);
    // The factory gives none: nothing else happens.
    w->StartTail();
    w->StartShooterComboTail();
    EXPECT_FALSE(w->HasTail());
    // As no trail was kept from the first request, the second start asks again.
    EXPECT_EQ(mEffects.Of("CreateTail").size(), 2u);
    EXPECT_EQ(mEffects.Of("CreateTail")[0].parent, &w->sceneObject());
    EXPECT_TRUE(mEffects.Of("ClearTail").empty());
    // Stopping without a trail has to be harmless.
    w->StopTail();
    EXPECT_FALSE(w->HasTail());

    // A trail: named, placed on the widget at unit scale, and cleared at every start.
    engine::SceneObject* tail = engine::SceneObject::Create("made", &w->sceneObject());
    // The odd place and scale make the reset to the origin and to unit scale visible.
    tail->transform().SetLocalPosition({4, 4, 0});
    tail->transform().SetLocalScale({3, 3, 3});
    mEffects.tail = tail;
    mEffects.calls.clear();
    w->StartTail();
    w->StartTail();
    ASSERT_TRUE(w->HasTail());
    EXPECT_EQ(tail->name(), "Tail");
    EXPECT_EQ(tail->transform().localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(tail->transform().localScale(), engine::Vector3(1, 1, 1));
    // The second start reuses the trail instead of making another, but clears it again, so there
    // are two clears for one creation.
    EXPECT_EQ(mEffects.Of("CreateTail").size(), 1u);
    EXPECT_EQ(mEffects.Of("ClearTail").size(), 2u);
    // The combo trail keeps a trail there is.
    w->StartShooterComboTail();
    EXPECT_EQ(mEffects.Of("CreateTail").size(), 1u);
    // The reference turns false once its object is destroyed, which shows that StopTail destroys
    // the trail and does not merely forget it. The check comes a frame later.
    const engine::Ref<engine::SceneObject> held(tail);
    w->StopTail();
    EXPECT_FALSE(w->HasTail());
    Frames(1);
    EXPECT_FALSE(held);

    // The combo trail on a shot without one grows to twice its size, uncleared.
    BubbleWidget* shot = Widget(2, BubbleType::Normal);
    engine::SceneObject* combo = engine::SceneObject::Create("made", &shot->sceneObject());
    mEffects.tail = combo;
    mEffects.calls.clear();
    shot->StartShooterComboTail();
    ASSERT_TRUE(shot->HasTail());
    EXPECT_EQ(combo->name(), "Tail");
    // The growth is gradual: after 25 frames the scale lies between 1.2 and 1.8, and by frame 55
    // it has settled at exactly 2.
    Frames(25);
    EXPECT_GT(combo->transform().localScale().x, 1.2f);
    EXPECT_LT(combo->transform().localScale().x, 1.8f);
    Frames(30);
    EXPECT_EQ(combo->transform().localScale(), engine::Vector3(2, 2, 2));
    EXPECT_TRUE(mEffects.Of("ClearTail").empty());
}

}  // namespace
}  // namespace board_test
