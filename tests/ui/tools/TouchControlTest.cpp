/*
 * Checks how a TouchControl takes, hands over and releases a finger. The direct tests call its
 * touch methods and write its second slot by hand to set up the handover. The dispatched test
 * sends the same fingers through TouchInputProvider, next to a probe whose journal shows what the
 * control did not claim.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/tools/TouchControl.h"
#include "ui/tools/TouchFixture.h"

using namespace touchtest;
using ::testing::ElementsAre;

namespace {

// A control whose board spans x 10..110, y 20..70.
struct BoardControl : TouchControl {
    BoardControl() { mTouchBoard = {10, 20, 100, 50}; }
};

TEST(TouchControlTest, StartsHoldingNothing) {
    TouchControl control;
    EXPECT_EQ(control.mTouchIndex, -1);
    EXPECT_EQ(control.mTouchIndex2, -1);
}

TEST(TouchControlTest, TakesOneFingerInsideItsBoard) {
    struct Case {
        engine::Vector2 pos;
        bool taken;
    };
    // The lower bounds belong to the board and the upper ones do not: x = 10 is taken, x = 110 (10
    // + 100) is not, and y = 70 (20 + 50) is not.
    const Case cases[] = {
        {{10, 20}, true},  {{109.9f, 69.9f}, true}, {{110, 30}, false},
        {{50, 70}, false}, {{9.9f, 30}, false},     {{50, 19.9f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pos.x << "," << c.pos.y);
        BoardControl control;
        EXPECT_EQ(control.OnTouchBegin(3, c.pos), c.taken);
        EXPECT_EQ(control.mTouchIndex, c.taken ? 3 : -1);
        if (c.taken) {
            EXPECT_EQ(control.mLastPos, c.pos);
        }
    }
    BoardControl control;
    ASSERT_TRUE(control.OnTouchBegin(3, {50, 40}));
    // This position is inside the board, so the refusal comes from finger 3 already holding the
    // control.
    EXPECT_FALSE(control.OnTouchBegin(4, {60, 40}));
    EXPECT_EQ(control.mTouchIndex, 3);
    EXPECT_EQ(control.mLastPos, (engine::Vector2{50, 40}));
}

TEST(TouchControlTest, EndsPromoteTheSecondSlotOrLetGo) {
    BoardControl control;
    control.OnTouchBegin(3, {50, 40});

    // Another finger's end only empties the second slot.
    control.mTouchIndex2 = 7;
    // Finger 5 matches neither slot, 3 nor 7, yet the second slot still goes back to -1.
    control.OnTouchEnd(5, {0, 0});
    EXPECT_EQ(control.mTouchIndex, 3);
    EXPECT_EQ(control.mTouchIndex2, -1);

    // The held finger's end hands over to the second slot, then empties it.
    control.mTouchIndex2 = 7;
    // Differs from both the first position and the {0, 0} of the end call, so the check below can
    // tell which one was handed over.
    control.mLastPos2 = {80, 60};
    control.OnTouchEnd(3, {0, 0});
    EXPECT_EQ(control.mTouchIndex, 7);
    EXPECT_EQ(control.mLastPos, (engine::Vector2{80, 60}));
    EXPECT_EQ(control.mTouchIndex2, -1);

    control.OnTouchEnd(7, {0, 0});
    EXPECT_EQ(control.mTouchIndex, -1);
}

using TouchControlDispatchTest = TouchFixture;

TEST_F(TouchControlDispatchTest, DeclinedFingersNeverReachIt) {
    TouchInputProvider::Init();
    BoardControl control;
    TouchInputProvider::RegisterTouch(&control);
    Listen("P");
    // Finger 0 lands off the board and finger 2 arrives while finger 1 is held, so the control
    // declines both for different reasons.
    Frame({Finger(0, Action::Began, 0, 0), Finger(1, Action::Began, 50, 40), Finger(2, Action::Began, 60, 40)});
    EXPECT_EQ(control.mTouchIndex, 1);
    // It took finger 1 alone; finger 1's end frees it for the next one.
    EXPECT_EQ(TouchInputProvider::GetTouchItem(TouchInputProvider::mTouchItems.at(0), &control), nullptr);
    EXPECT_EQ(TouchInputProvider::GetTouchItem(TouchInputProvider::mTouchItems.at(2), &control), nullptr);
    EXPECT_THAT(Frame({Finger(1, Action::Ended, 50, 40)}), ElementsAre("P~0 (0,0)", "P-1 (50,40)", "P~2 (60,40)"));
    EXPECT_EQ(control.mTouchIndex, -1);
}

}  // namespace
