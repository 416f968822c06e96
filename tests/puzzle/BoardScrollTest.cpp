// The board slide: the target row, the wait, the anchor and clipping for a short and a
// tall board, the opening slide's ready event and its hand-over of the shooter.
#include <gtest/gtest.h>

#include <cmath>

#include "PuzzleFixture.h"
#include "board/Coordinate.h"
#include "engine/UiPanel.h"
#include "ui/scroll/M3UIScrollView.h"

namespace puzzle_test {
namespace {

TEST(BoardScrollMathTest, TargetAndWait) {
    const std::vector<std::pair<float, float>> targets{
        {121.3f, 122}, {120.0f, 120}, {-2.5f, -2}, {-3.2f, -4}, {418.0f, 418}, {0.0f, 0}, {-0.5f, 0}, {1.0f, 0}};
    for (const auto& [m, y] : targets) EXPECT_EQ(BubblePuzzle::SlideTargetY(m), y) << m;
    EXPECT_FLOAT_EQ(BubblePuzzle::SlideWait(2.0f), 1.62f);
    EXPECT_FLOAT_EQ(BubblePuzzle::SlideWait(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(BubblePuzzle::SlideWait(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(BubblePuzzle::SlideWait(0.01f), 0.05f);
    EXPECT_FLOAT_EQ(BubblePuzzle::SlideWait(0.0f), 0.05f);
}

class BoardScrollTest : public PuzzleFixture {
protected:
    void Load(std::vector<BubbleData::Bubble> bubbles) {
        Package({Level(std::move(bubbles))});
        ASSERT_NE(MakePuzzle(), nullptr);
        mPuzzle->LoadLevel(0, false);
    }
    engine::UiPanel* Panel() const { return mRoot->Find("TopSticker")->GetComponent<engine::UiPanel>(); }
};

TEST_F(BoardScrollTest, TheOpeningSlideOfAShortBoardEndsWithOneReadyEvent) {
    Load({{4, 0, 0, 0}, {5, 0, 0, 0}});
    Frames(1);  // the board's build frame: the slide starts
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::None);
    const float s = Coordinate::SizeY();
    // It starts g = 10 rows below its rest (the tween has taken its first step).
    EXPECT_LT(mBoard->sceneObject().transform().localPosition().y, -10 * s + 15);
    EXPECT_EQ(mBoard->TopSticker->transform().localPosition(), mBoard->mDrawOrigOffset);
    EXPECT_EQ(mPuzzle->mBoardClipping, BubblePuzzle::kClipConstrain);
    EXPECT_EQ(Panel()->clipping(), engine::UiClipping::None);
    const int start = engine::Time::frameCount();
    FramesUntil([&] { return !mEvents.empty(); });
    ASSERT_EQ(mEvents.size(), 1u);
    EXPECT_EQ(mEvents[0].name, "ZANDOR_PUZZLE_READY");
    EXPECT_EQ(mEvents[0].args, (std::vector<std::string>{"700"}));
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{655}));
    // d = (418 + 10 s) / 15 s, more than 1 s: the wait is d - 0.38.
    const float d = (418 + 10 * s) / (15 * s);
    EXPECT_NEAR((mEvents[0].frame - start) / static_cast<float>(kFps), d - 0.38f, 0.02f);
    EXPECT_FALSE(mPuzzle->mIsStart);
    // Kept at PENDING the shooter is never handed over.
    Frames(200);
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::None);
    EXPECT_FLOAT_EQ(mBoard->sceneObject().transform().localPosition().y, 418);
    mPuzzle->GameStart();
    Frames(1);
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::Stay);
    EXPECT_EQ(mEvents.size(), 1u);
}

TEST_F(BoardScrollTest, ATallBoardRestsOnItsLowestRowWithSoftClipping) {
    std::vector<BubbleData::Bubble> tall;
    for (std::int32_t y = 0; y <= 13; ++y) tall.push_back({0, y, 0, 0});
    Load(tall);
    Frames(1);
    const std::int32_t h = mBoard->GetHighY();
    ASSERT_GT(h, mBoard->GetBoardAreaY());
    EXPECT_EQ(mBoard->TopSticker->transform().localPosition(), mBoard->mDrawParentOrigPosition);
    EXPECT_EQ(mPuzzle->mBoardClipping, BubblePuzzle::kClipSoft);
    EXPECT_EQ(Panel()->clipping(), engine::UiClipping::Clip);
    FramesUntil([&] { return !mEvents.empty(); });
    Frames(60);
    const float m = -32 + static_cast<float>(mBoard->mDrawFirstY) + Coordinate::SizeY() * static_cast<float>(h);
    EXPECT_FLOAT_EQ(mBoard->sceneObject().transform().localPosition().y, BubblePuzzle::SlideTargetY(m));
}

TEST_F(BoardScrollTest, ALaterSlideReportsZeroAndRaisesNothing) {
    Load({{4, 0, 0, 0}});
    FramesUntil([&] { return !mEvents.empty(); });
    Frames(60);  // the slide's last 0.38 s
    mEvents.clear();
    mSounds.clear();
    std::vector<float> reported;
    mPuzzle->mIsTryBoardPosition = true;
    mPuzzle->BoardPosition(false, [&](float t) { reported.push_back(t); });
    EXPECT_FALSE(mPuzzle->mIsTryBoardPosition);
    // Already in place: the wait is the 0.05 s floor.
    Frames(3);
    EXPECT_TRUE(reported.empty());
    Frames(4);
    EXPECT_EQ(reported, (std::vector<float>{0}));
    EXPECT_TRUE(mEvents.empty());
    EXPECT_TRUE(mSounds.empty());
}

TEST_F(BoardScrollTest, TitlePanelsFadeOnlyWhileTheAnchorIsAwayFromItsRest) {
    std::vector<BubbleData::Bubble> tall;
    for (std::int32_t y = 0; y <= 13; ++y) tall.push_back({0, y, 0, 0});
    Load(tall);
    FramesUntil([&] { return !mEvents.empty(); });
    mPuzzle->GameStart();
    engine::UiPanel* combo = mRoot->Find("combo")->GetComponent<engine::UiPanel>();
    // A tracked finger going down fades them out; any finger lifted fades them in.
    mPuzzle->OnMouseButtonDown();
    Frames(40);
    EXPECT_NEAR(combo->alpha(), 0.12f, 1e-4);
    mPuzzle->mTouchCtrl->OnTouchEnd(0, {0, 0});
    Frames(90);
    EXPECT_NEAR(combo->alpha(), 1.0f, 1e-4);
    // At rest (a board that fits) the panels stay at 1.
    mBoard->TopSticker->transform().SetLocalPosition(mBoard->mDrawOrigOffset);
    mPuzzle->AnimateTitleBoardFade(false);
    Frames(40);
    EXPECT_FLOAT_EQ(combo->alpha(), 1.0f);
}

}  // namespace
}  // namespace puzzle_test
