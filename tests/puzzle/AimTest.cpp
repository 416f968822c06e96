// Touch control and aiming: the aim angle, the listener, the release and the flick, and
// the guide dots.
#include <cmath>

#include "puzzle/AimFixture.h"

namespace puzzle_test {
namespace {

using Action = engine::InputEvent::Action;

class AimTest : public AimFixture {
protected:
    void SetUp() override {
        AimFixture::SetUp();
        Level1();
        Shooters();
    }
    // The number of shown dots.
    std::int32_t Shown() const {
        std::int32_t n = 0;
        for (const auto& dot : pc->mLeadDirections)
            if (dot && dot->activeSelf()) ++n;
        return n;
    }
    void ExpectAim(float degrees) const {
        EXPECT_NEAR(pc->mShooterDirection.x, std::cos(degrees * engine::kDeg2Rad), 1e-5);
        EXPECT_NEAR(pc->mShooterDirection.y, std::sin(degrees * engine::kDeg2Rad), 1e-5);
    }
};

TEST_F(AimTest, TouchAnglesAreClampedAndTouchesBelowKeepTheAim) {
    struct Case {
        float touch;
        float aim;
    };
    const Case cases[] = {{-5, 10}, {3, 10}, {45, 45}, {175, 170}, {-175, 170}, {-90, 170}, {-30, 170}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touch);
        Aim(c.touch);
        ExpectAim(c.aim);
    }
}

TEST_F(AimTest, ADragAimsAndAReleaseArmsTheShot) {
    Touch(0, Action::Began, AimPoint(60));
    Frames(1);
    ExpectAim(60);
    EXPECT_GT(Shown(), 0);
    EXPECT_EQ(pc->mDirectionCount, Shown());
    EXPECT_FALSE(pc->mLeadMovePath.empty());
    Touch(0, Action::Ended, AimPoint(60));
    Frames(1);
    EXPECT_EQ(pc->mShooterState, ShooterState::Move);
    EXPECT_EQ(Shown(), 0);
    Frames(1);  // the next frame shoots
    EXPECT_EQ(pc->mShooterState, ShooterState::None);
    EXPECT_EQ(Count(BubbleSound::LAUNCH_BUBBLE), 1);
}

// The dispatcher's object exists before the controller's, so in every frame the listener
// has the frame's touches before the controller's update runs.
TEST_F(AimTest, TheTouchDispatcherUpdatesBeforeTheController) {
    std::vector<std::int32_t> seen;
    mProbe->onUpdate = [&] { seen.push_back(pc->mTouchCtrl->mTouchIndex); };
    Touch(0, Action::Began, AimPoint(60));
    Touch(0, Action::Ended, AimPoint(60), 2);
    Frames(3);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, -1, -1}));
}

TEST_F(AimTest, AFlickCancelsTheShotAndAnEarlierAimFires) {
    struct Case {
        float first;
        float last;
        bool fires;
    };
    for (const Case& c : {Case{45, 90, false}, Case{70, 90, true}}) {
        SCOPED_TRACE(c.first);
        pc->prevShooterDirection = pc->prev2ShooterDirection = {0, 0, 0};
        pc->mShooterState = ShooterState::Stay;
        Touch(0, Action::Began, AimPoint(c.first));
        Touch(0, Action::Moved, AimPoint(c.last), 2);
        Touch(0, Action::Ended, AimPoint(c.last), 3);
        Frames(3);
        EXPECT_EQ(pc->remainCount, 3);
        if (c.fires) {
            EXPECT_EQ(pc->mShooterState, ShooterState::Move);
            ExpectAim(c.first);
        } else {
            EXPECT_EQ(pc->mShooterState, ShooterState::Stay);
            EXPECT_EQ(Shown(), 0);
            Frames(2);
            EXPECT_EQ(pc->mShooterState, ShooterState::Stay);
        }
    }
}

TEST_F(AimTest, ASecondFingerDoesNotAimButItsReleaseResetsTheTouchTime) {
    Touch(0, Action::Began, AimPoint(60));
    Frames(1);
    pc->mTouchTime = 5;
    Touch(1, Action::Began, AimPoint(120));
    Frames(1);
    EXPECT_EQ(pc->mTouchCtrl->mTouchIndex, 0);
    ExpectAim(60);
    pc->mTouchTime = 5;
    Touch(1, Action::Ended, AimPoint(120));
    Frames(1);
    EXPECT_EQ(pc->mTouchCtrl->mTouchIndex, 0);
    EXPECT_LT(pc->mTouchTime, 0.02f);
}

TEST_F(AimTest, FingerOneAloneDoesNotAim) {
    Touch(1, Action::Began, AimPoint(60));
    Frames(2);
    EXPECT_EQ(pc->mTouchCtrl->mTouchIndex, 1);
    ExpectAim(90);
    EXPECT_EQ(Shown(), 0);
}

TEST_F(AimTest, AReleaseInTheBottomBandGoesBackToStay) {
    Touch(0, Action::Began, AimPoint(60));
    Touch(0, Action::Ended, {0, -400}, 2);
    Frames(2);
    EXPECT_EQ(pc->mShooterState, ShooterState::Move);
    EXPECT_FALSE(pc->mTouchCtrl->mIsTouchArea);
    Frames(1);
    EXPECT_EQ(pc->mShooterState, ShooterState::Stay);
    EXPECT_EQ(Count(BubbleSound::LAUNCH_BUBBLE), 0);
}

TEST_F(AimTest, RefusedTouches) {
    // Outside the drawing area.
    EXPECT_FALSE(pc->mTouchCtrl->OnTouchBegin(0, {0, -460}));
    EXPECT_FALSE(pc->mTouchCtrl->OnTouchBegin(0, {330, 0}));
    // No moves left.
    pc->remainCount = 0;
    EXPECT_FALSE(pc->mTouchCtrl->OnTouchBegin(0, {0, 0}));
    pc->remainCount = 3;
    // The bottom band is taken, outside the aiming zone.
    EXPECT_TRUE(pc->mTouchCtrl->OnTouchBegin(0, {0, -400}));
    EXPECT_FALSE(pc->mTouchCtrl->mIsTouchArea);
    EXPECT_EQ(pc->mTouchCtrl->mTouchIndex, 0);
}

// ---- Guide dots ---------------------------------------------------------------------------

TEST_F(AimTest, DotsStopAtFortyAndLieExactlyOnEachWallHit) {
    mBoard->Init();
    Aim(10);
    pc->DirectionMove();
    EXPECT_LE(pc->mDirectionCount, 40);
    EXPECT_EQ(Shown(), pc->mDirectionCount);
    std::int32_t onWall = 0;
    for (const auto& dot : pc->mLeadDirections) {
        const float x = dot->transform().position().x;
        EXPECT_LE(std::fabs(x), 288.001f);
        if (std::fabs(std::fabs(x) - 288.0f) < 1e-3f) ++onWall;
    }
    EXPECT_GE(onWall, 1);
}

TEST_F(AimTest, ARocketLineStopsAtTheWallAndPassesBubbles) {
    pc->mShooter->mBubbleInfo->t = BubbleType::Rocket;
    Aim(90);
    pc->DirectionMove();
    // Laid up to the top line (y 501.96), past the reds at y 418.
    EXPECT_NEAR(pc->mLeadDirections[24]->transform().position().y, -300 + 32 * 0.04f + 32 * 25, 1e-3);
    // Turned along the aim.
    EXPECT_NEAR(std::remainder(pc->mShooter->transform().localEulerZ(), 360.0f), 0, 1e-2);
    Aim(10);
    pc->DirectionMove();
    for (std::int32_t i = 0; i < pc->mDirectionCount; ++i)
        EXPECT_LT(pc->mLeadDirections[static_cast<std::size_t>(i)]->transform().position().x, 288.0f);
}

// The dot two before the last: over a free cell it is pulled back and one more is shown;
// over a taken cell the count stays; over no cell one fewer.
TEST_F(AimTest, TheShownCount) {
    struct Case {
        const char* name;
        bool ghost;
        bool rocket;
        std::int32_t shown;
    };
    for (const Case& c : {Case{"free", false, false, 21}, Case{"taken", true, false, 20}, Case{"outside", false, true, 22}}) {
        SCOPED_TRACE(c.name);
        mBoard->Init();
        Level1();
        if (c.ghost) Put(4, 1, 0, BubbleType::GhostDisable);
        pc->mShooter->mBubbleInfo->t = c.rocket ? BubbleType::Rocket : BubbleType::Normal;
        pc->mFlowOffset = 0;
        pc->prevShooterDirection = {0, 0, 0};
        Aim(90);
        pc->DirectionMove();
        EXPECT_EQ(pc->mDirectionCount, c.shown);
    }
    // The free case: dot 20 lies 0.12 of a step back from its place.
    mBoard->Init();
    Level1();
    pc->mShooter->mBubbleInfo->t = BubbleType::Normal;
    pc->mFlowOffset = 0;
    pc->prevShooterDirection = {0, 0, 0};
    pc->DirectionMove();
    EXPECT_NEAR(pc->mLeadDirections[20]->transform().position().y, -300 + 32 * 0.04f + 32 * 21 - 0.12f * 32, 1e-3);
}

// A path blocked right in front of the shooter lays no dot: none is shown, wherever an
// earlier aim left dot 0, and a release fires nothing.
TEST_F(AimTest, ABlockedFirstStepShowsNoDotAndAReleaseFiresNothing) {
    Aim(60);
    pc->DirectionMove();
    ASSERT_GT(pc->mDirectionCount, 0);
    Put(4, 14, 4, BubbleType::Normal);  // at (-30, -309), beside the shooter's place
    Aim(160);
    pc->DirectionMove();
    EXPECT_EQ(pc->mDirectionCount, 0);
    EXPECT_EQ(Shown(), 0);
    // Released after a long hold (no flick): nothing is armed, and no shot is booked.
    pc->mTouchTime = 1;
    pc->MouseTouch();
    EXPECT_EQ(pc->mShooterState, ShooterState::Stay);
    Frames(3);
    EXPECT_EQ(Count(BubbleSound::LAUNCH_BUBBLE), 0);
    EXPECT_TRUE(mNotes.empty());
}

TEST_F(AimTest, HoldingStillFlowsWithoutRecomputing) {
    Aim(60);
    pc->DirectionMove();
    const std::int32_t shown = pc->mDirectionCount;
    const float first = pc->mLeadDirections[0]->transform().position().y;
    pc->mLeadMovePath.clear();
    pc->DirectionMove();
    EXPECT_FLOAT_EQ(pc->mFlowOffset, 0.08f);
    EXPECT_EQ(pc->mDirectionCount, shown);
    EXPECT_TRUE(pc->mLeadMovePath.empty());
    EXPECT_GT(pc->mLeadDirections[0]->transform().position().y, first);
    // The phase goes back to 0 once past 1.
    pc->mFlowOffset = 1.01f;
    pc->DirectionMove();
    EXPECT_EQ(pc->mFlowOffset, 0);
}

}  // namespace
}  // namespace puzzle_test
