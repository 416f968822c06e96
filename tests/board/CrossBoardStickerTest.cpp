// Placing the board on screen: the layout arithmetic, when the layout runs (now or after
// the container's stretch, once or after each), what a missing part or a tiny width
// leaves, and the board object's template end to end: stretched to 640, filled with F1
// and queried on its real widgets.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "BoardFixture.h"
#include "assets/AssetBundleManager.h"
#include "board/BoardLayout.h"
#include "board/BubbleState.h"
#include "engine/Template.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "support/TestSupport.h"
#include "engine/Screen.h"
#include "engine/UiCamera.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/scroll/SpringScroll.h"
#include "ui/scroll/UiScrollParts.h"
#include "ui/widgets/StretchedSticker.h"

namespace board_test {
namespace {

TEST(BoardLayoutTest, TheArithmeticOfTheWorkedScreens) {
    struct Case {
        float width;
        float scale;
        std::int32_t W, H, T, S, boardY;
        BoardRect area;
        std::int32_t firstY, leftX;
    };
    const std::vector<Case> cases{
        {640, 1, 640, 902, 50, 64, -418, {-320, -448, 640, 898}, -68, 288},
        {641, 1, 640, 902, 50, 64, -418, {-320, -448, 640, 898}, -68, 288},
        {700, 1, 700, 902, 50, 70, -416, {-350, -448, 700, 898}, -38, 315},
        {350, 2, 700, 902, 50, 70, -416, {-350, -448, 700, 898}, -38, 315},
    };
    for (const Case& c : cases) {
        const BoardLayout l = ComputeBoardLayout({c.width, c.scale, 500.3f, -400.2f, 10, 5});
        ASSERT_TRUE(l.valid) << c.width;
        EXPECT_EQ(l.width, c.W) << c.width;
        EXPECT_EQ(l.height, c.H) << c.width;
        EXPECT_EQ(l.top, c.T) << c.width;
        EXPECT_EQ(l.cellSize, c.S) << c.width;
        EXPECT_EQ(l.pitch, c.S - 4) << c.width;
        EXPECT_EQ(l.boardY, c.boardY) << c.width;
        EXPECT_EQ(l.drawArea.x, c.area.x) << c.width;
        EXPECT_EQ(l.drawArea.y, c.area.y) << c.width;
        EXPECT_EQ(l.drawArea.width, c.area.width) << c.width;
        EXPECT_EQ(l.drawArea.height, c.area.height) << c.width;
        EXPECT_EQ(l.drawFirstY, c.firstY) << c.width;
        EXPECT_EQ(l.leftX, c.leftX) << c.width;
    }
    // Made even: -5 goes to -6 down and -4 up; the stretched width rounds halves to even.
    EXPECT_EQ(MakeEvenDown(-5), -6);
    EXPECT_EQ(MakeEvenUp(-5), -4);
    EXPECT_EQ(StretchedWidth(640.5f, 1), 640);
    EXPECT_EQ(StretchedWidth(641.5f, 1), 642);
    // No pitch left, or no columns: nothing to lay out.
    for (float width : {0.0f, 40.0f, -640.0f}) EXPECT_FALSE(ComputeBoardLayout({width, 1, 500.3f, -400.2f, 10, 5}).valid);
    EXPECT_FALSE(ComputeBoardLayout({640, 1, 500.3f, -400.2f, 0, 5}).valid);
}

TEST(BoardLayoutTest, MeasuresThatAreNotFiniteOrOutOfRangeRefuseTheLayout) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const BoardLayoutInput good{640, 1, 500.3f, -400.2f, 10, 5};
    struct Case {
        const char* what;
        BoardLayoutInput in;
    };
    const std::vector<Case> cases{
        {"infinite width", {inf, 1, 500.3f, -400.2f, 10, 5}},
        {"width not a number", {nan, 1, 500.3f, -400.2f, 10, 5}},
        {"infinite scale", {640, inf, 500.3f, -400.2f, 10, 5}},
        {"scale not a number", {640, nan, 500.3f, -400.2f, 10, 5}},
        {"negative infinite scale", {640, -inf, 500.3f, -400.2f, 10, 5}},
        {"width beyond the limit", {640, 1e6f, 500.3f, -400.2f, 10, 5}},
        {"product overflowing", {3e38f, 3e38f, 500.3f, -400.2f, 10, 5}},
        {"infinite top", {640, 1, inf, -400.2f, 10, 5}},
        {"top not a number", {640, 1, nan, -400.2f, 10, 5}},
        {"infinite bottom", {640, 1, 500.3f, -inf, 10, 5}},
        {"bottom not a number", {640, 1, 500.3f, nan, 10, 5}},
        {"both markers infinite", {640, 1, inf, inf, 10, 5}},
        {"height overflowing", {640, 1, 3e38f, -3e38f, 10, 5}},
        {"top beyond the limit", {640, 1, 1e9f, 1e9f - 900, 10, 5}},
        {"first row beyond the limit", {640, 1, 500.3f, -400.2f, 10, 1 << 30}},
    };
    for (const Case& c : cases) {
        const BoardLayout l = ComputeBoardLayout(c.in);
        EXPECT_FALSE(l.valid) << c.what;
        EXPECT_TRUE(l.outOfRange) << c.what;
        EXPECT_EQ(l.width, 0) << c.what;
    }
    // A finite width at the limit still lays out; the pitch test keeps its own answer.
    const BoardLayout wide = ComputeBoardLayout({16777216.0f, 1, 500.3f, -400.2f, 10, 5});
    EXPECT_TRUE(wide.valid);
    EXPECT_EQ(wide.cellSize, 1677722);
    EXPECT_FALSE(ComputeBoardLayout({30, 1, 500.3f, -400.2f, 10, 5}).outOfRange);
    EXPECT_TRUE(ComputeBoardLayout(good).valid);
    // The width the warning names is clamped, and 0 for not a number.
    EXPECT_EQ(StretchedWidth(inf, 1), 16777216);
    EXPECT_EQ(StretchedWidth(640, -inf), -16777216);
    EXPECT_EQ(StretchedWidth(nan, 1), 0);
}

class CrossBoardStickerTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        UiScrollParts::Register();
        // The UI camera the container's sticker measures the screen with.
        mCamera = engine::SceneObject::Create("camera");
        mCamera->AddComponent<engine::UiCamera>();
        mSavedRows = BubblesFooter::rows;
        mSavedK = {BubblesFooter::k_PixelF, BubblesFooter::k_PixelSizeF};
        BubblesFooter::rows = 5;
    }
    void TearDown() override {
        BubblesFooter::rows = mSavedRows;
        BubblesFooter::k_PixelF = mSavedK[0];
        BubblesFooter::k_PixelSizeF = mSavedK[1];
        engine::Screen::Reset();
        BoardFixture::TearDown();
    }
    // The sticker measures a screen `width` pixels wide (no UI root: one unit a pixel).
    void Stretch(int width) {
        engine::Screen::SetResolution(width, 1280, false);
        mSticker->DoStretched();
    }
    // A copy of the board object's template, made under an inactive holder so that the
    // sticker is set before the board wakes; with startWidth >= 0 the sticker starts (its
    // first frame, on a screen that wide) before the board wakes.
    CrossBoard* MakeBoardObject(bool runOnlyOnce = true, int startWidth = -1) {
        engine::StrongRef<engine::Template> tpl(Plumo::AssetBundleManager::Load<engine::Template>("test/BoardObject"));
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        engine::SceneObject* holder = engine::SceneObject::Create("holder");
        holder->SetActive(false);
        mRoot = tpl->Instantiate(holder);
        EXPECT_NE(mRoot, nullptr);
        if (!mRoot) return nullptr;
        CrossBoard* board = mRoot->Find("board")->GetComponent<CrossBoard>();
        mSticker = mRoot->Find("Container")->GetComponent<StretchedSticker>();
        mSticker->runOnlyOnce = runOnlyOnce;
        if (startWidth >= 0) {
            board->sceneObject().SetActive(false);
            holder->SetActive(true);
            engine::Screen::SetResolution(startWidth, 1280, false);
            mRuntime->RunFrame();
            EXPECT_TRUE(mSticker->GetIsStarted());
            board->sceneObject().SetActive(true);
            return board;
        }
        holder->SetActive(true);
        return board;
    }
    std::int32_t mSavedRows = 5;
    std::vector<float> mSavedK;
    engine::SceneObject* mRoot = nullptr;
    engine::SceneObject* mCamera = nullptr;
    StretchedSticker* mSticker = nullptr;
};

TEST_F(CrossBoardStickerTest, TheBoardObjectStretchedTo640IsLaidOutThenFilledAndQueried) {
    CrossBoard* board = MakeBoardObject();
    ASSERT_NE(board, nullptr);
    // The sticker had not stretched when the board woke: the layout waits for it.
    EXPECT_EQ(board->mDrawWidth, 0);
    EXPECT_EQ(mSticker->onAfterStretched.size(), 1u);
    BubblesFooter::PixelF = 50;
    Stretch(640);
    EXPECT_EQ(board->mDrawWidth, 640);
    EXPECT_EQ(board->mDrawHeight, 902);
    EXPECT_EQ(board->mDrawTop3, 50);
    EXPECT_EQ(BubblesFooter::PixelSizeF, 64);
    EXPECT_EQ(BubblesFooter::PixelF, 60);
    EXPECT_EQ(BubblesFooter::k_PixelF, 60);
    EXPECT_EQ(BubblesFooter::k_PixelSizeF, 64);
    EXPECT_EQ(board->transform().localPosition(), (engine::Vector3{0, -418, 0}));
    EXPECT_EQ(board->TopSticker->transform().localPosition(), (engine::Vector3{0, 50, 0}));
    EXPECT_EQ(board->mDrawParentOrigPosition, (engine::Vector3{0, 50, 0}));
    EXPECT_EQ(board->mDrawOrigOffset, (engine::Vector3{0, -32, 0}));
    EXPECT_EQ(board->mDrawArea.x, -320);
    EXPECT_EQ(board->mDrawArea.y, -448);
    EXPECT_EQ(board->mDrawArea.width, 640);
    EXPECT_EQ(board->mDrawArea.height, 898);
    EXPECT_EQ(board->mDrawFirstY, -68);
    EXPECT_EQ(board->leftPosition->transform().localPosition(), (engine::Vector3{288, 0, 0}));
    EXPECT_EQ(board->GetGridAreaY(), 10);
    EXPECT_EQ(board->GetBoardAreaY(), 9);
    // The scroll list on the board object, bound to the view above it: the view's panel
    // clips the draw area, the list's base is the board's place, and the board (its edit
    // control y -418 to 482 in the view) lies within the screen: the restriction moves nothing.
    auto* scroll = board->sceneObject().GetComponent<M3UIScrollObjects>();
    auto* view = mRoot->GetComponent<M3UIScrollView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(scroll->scrollView(), view);
    EXPECT_EQ(view->target(), scroll);
    EXPECT_EQ(view->panel(), mRoot->GetComponent<engine::UiPanel>());
    EXPECT_EQ(view->panel()->baseClipRegion(), (engine::Vector4{0, 0, 640, 902}));
    EXPECT_EQ(scroll->basedOnPos(), (engine::Vector3{0, -418, 0}));
    EXPECT_EQ(view->ConstrainOffset(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(view->GetComponent<SpringScroll>(), nullptr);
    EXPECT_FALSE(board->topPosition->activeSelf());
    EXPECT_FALSE(board->bottomPosition->activeSelf());
    // Run once: a second stretch changes nothing.
    EXPECT_EQ(mSticker->onAfterStretched.size(), 0u);
    Stretch(700);
    EXPECT_EQ(board->mDrawWidth, 640);

    // F1 on the laid-out board, queried on its real widgets.
    board->Init();
    FillF1(*board);
    EXPECT_EQ(board->GetRemainCount(), 11);
    EXPECT_EQ(board->GetHighY(), 3);
    SharedList<std::int32_t>* colors = SharedList<std::int32_t>::GetList();
    board->GetRemainColor(*colors, 3);
    EXPECT_EQ((std::vector<std::int32_t>{colors->Item(0), colors->Item(1), colors->Item(2), colors->Item(3)}),
              (std::vector<std::int32_t>{0, 1, 3, 2}));
    EXPECT_EQ(colors->Count(), 4);
    SharedList<std::int32_t>::PutList(colors);
    CrossBoard::BubbleList* fall = CrossBoard::BubbleList::GetList();
    board->GetUnLinkBubble(*fall, -1);
    ASSERT_EQ(fall->Count(), 1);
    EXPECT_EQ(fall->Item(0)->GetIsPoint(), BlockPoint(0, 2));
    CrossBoard::BubbleList::PutList(fall);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 10; ++x)
            if (BubbleWidget* w = board->Get(x, y)) {
                EXPECT_EQ(w->mBubbleState, BubbleState::Stay) << x << "," << y;
            }
}

TEST_F(CrossBoardStickerTest, AStartedStickerLaysOutAtOnceAndALastingOneAfterEachStretch) {
    CrossBoard* started = MakeBoardObject(true, 700);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->mDrawWidth, 700);
    EXPECT_EQ(BubblesFooter::PixelF, 66);
    EXPECT_EQ(mSticker->onAfterStretched.size(), 0u);

    CrossBoard* lasting = MakeBoardObject(false);
    ASSERT_NE(lasting, nullptr);
    EXPECT_EQ(mSticker->onAfterStretched.size(), 1u);
    Stretch(700);
    EXPECT_EQ(lasting->mDrawWidth, 700);
    Stretch(640);
    EXPECT_EQ(lasting->mDrawWidth, 640);
    EXPECT_EQ(BubblesFooter::PixelF, 60);
    EXPECT_EQ(lasting->mDrawFirstY, -68);
    // A board gone before the stretch is not touched.
    engine::Object::DestroyImmediate(&lasting->sceneObject());
    Stretch(700);
    EXPECT_EQ(BubblesFooter::PixelF, 60);
}

TEST_F(CrossBoardStickerTest, WithoutAnEditControlOrWithATinyWidthNothingIsWritten) {
    CrossBoard* board = MakeBoardObject();
    ASSERT_NE(board, nullptr);
    board->mEditControl = nullptr;
    Stretch(700);
    EXPECT_EQ(BubblesFooter::PixelF, 60);
    EXPECT_EQ(BubblesFooter::PixelSizeF, 64);
    EXPECT_EQ(board->mDrawWidth, 0);
    EXPECT_TRUE(board->topPosition->activeSelf());

    // A width with no pitch left: the last layout stays, with a warning.
    CrossBoard* other = MakeBoardObject(false);
    ASSERT_NE(other, nullptr);
    Stretch(640);
    ASSERT_EQ(other->mDrawWidth, 640);
    testsupport::LogCapture log;
    Stretch(30);
    EXPECT_TRUE(log.Contains("leaves no cell pitch"));
    EXPECT_EQ(other->mDrawWidth, 640);
    EXPECT_EQ(BubblesFooter::PixelF, 60);
    EXPECT_EQ(other->mDrawFirstY, -68);
    // Without a container, nothing happens and nothing fails.
    other->Container = nullptr;
    other->mSticker = nullptr;
    other->DoSticker();
    other->InitPlacement();
    EXPECT_EQ(other->mDrawWidth, 640);
}

TEST_F(CrossBoardStickerTest, HostileScalesAndPositionsOnTheHolderKeepTheLastLayoutWithAWarning) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    CrossBoard* board = MakeBoardObject(false);
    ASSERT_NE(board, nullptr);
    Stretch(640);
    ASSERT_EQ(board->mDrawWidth, 640);
    engine::Transform& holder = mRoot->transform();
    engine::Transform& container = mRoot->Find("Container")->transform();
    struct Case {
        const char* what;
        engine::Transform* target;
        bool scale;
        float value;
    };
    // 3e38 is what a script's 1e308 cannot be as a float; it becomes infinity on the way in.
    const std::vector<Case> cases{
        {"holder scale infinite", &holder, true, inf},     {"holder scale not a number", &holder, true, nan},
        {"holder scale 3e38", &holder, true, 3e38f},       {"holder position infinite", &holder, false, inf},
        {"holder position not a number", &holder, false, nan}, {"container scale infinite", &container, true, inf},
        {"container scale not a number", &container, true, nan}, {"container scale 3e38", &container, true, 3e38f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Vector3 scale = c.target->localScale(), position = c.target->localPosition();
        if (c.scale)
            c.target->SetLocalScale({c.value, c.value, 1});
        else
            c.target->SetLocalPosition({c.value, c.value, 0});
        testsupport::LogCapture log;
        Stretch(640);
        EXPECT_TRUE(log.Contains("is not a finite measure in range; the layout is kept"));
        EXPECT_EQ(board->mDrawWidth, 640);
        EXPECT_EQ(board->mDrawHeight, 902);
        EXPECT_EQ(board->mDrawFirstY, -68);
        EXPECT_EQ(BubblesFooter::PixelF, 60);
        EXPECT_EQ(BubblesFooter::PixelSizeF, 64);
        EXPECT_EQ(board->transform().localPosition(), (engine::Vector3{0, -418, 0}));
        EXPECT_EQ(board->leftPosition->transform().localPosition(), (engine::Vector3{288, 0, 0}));
        c.target->SetLocalScale(scale);
        c.target->SetLocalPosition(position);
    }
    // Put back, the next stretch lays out again.
    Stretch(700);
    EXPECT_EQ(board->mDrawWidth, 700);
}

}  // namespace
}  // namespace board_test
