// The board on the demo content: the real asset index and template pools give the demo's
// bubble widget template; the F1 level fills the board, Init gives every widget back, and
// the refill is made of the same pooled objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/PkgFunctions.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePool_ObjectsPool.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "elements/CopyCrackerHandler.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Runtime.h"
#include "engine/UiToolkit.h"
#include "platform/Jux3BundleArchive.h"
#include "support/DemoContent.h"
#include "support/TestSupport.h"

namespace {

using BubbleData::Bubble;
using namespace Plumo;

// Builds a small level on a CrossBoard twice, with widgets from the real template pool. The
// fixture opens the demo content, registers the component types and starts the bundle and template
// managers; FillF1 then creates the bubbles and collects the resulting widgets by address. The
// test compares those addresses and the pool's handed-out count around a call to Init, so a leaked
// widget or a newly made one shows up as a difference.
class DemoBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDemo.Open(mData.path());
        jux::Jux3BundleArchive::Install();
        engine::UiToolkit::Register();
        BubbleWidget::Register();
        CrossBoard::Register();
        CopyCrackerHandler::Register();
        BubblesFooter::coordinate = Coordinate(10, 100);
        AssetBundleManager::Init();
        TemplateManager::Init();
    }
    void TearDown() override {
        // mInstance is null when SetUp stopped before the manager existed. Its object goes before
        // the bundles are unloaded and the content closed, the reverse of the order in SetUp.
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        engine::AssetBundle::UnloadAllAssetBundles(true);
        mDemo.Close();
    }

    // The F1 level (rows from the bottom, highest row 2, colours {3}); the widgets made.
    std::set<BubbleWidget*> FillF1(CrossBoard& board) {
        const std::array<std::int32_t, 1> colors{3};
        const std::array<Bubble, 5> bubbles{Bubble{4, 2, 0, 0}, Bubble{5, 2, 1, 0}, Bubble{8, 2, 23, 0},
                                            Bubble{4, 0, 2, 14}, Bubble{0, 0, 99, 0}};
        // Rows count from the bottom in the level and from the top on the board: y 2 becomes row
        // 0, and y 0 becomes row 2.
        for (const Bubble& b : bubbles) board.Create(b, colors, false, 0, 2 - b.y);
        board.Create(Bubble{0, 0, 0, 16}, colors, false, 4, 2);
        board.Create(Bubble{9, 2, 0, 26}, colors, false, 6, 0);
        // A set counts a widget once even if several cells point at it; empty cells are skipped.
        std::set<BubbleWidget*> made;
        for (const auto* cells : {&board.grid, &board.gridCover, &board.gridCreator})
            for (const auto& cell : *cells)
                if (cell) made.insert(cell.Get());
        return made;
    }

    // Declared before mDemo, so the directory is destroyed after the content opened from it.
    testsupport::TempDir mData{"board-demo"};
    testsupport::DemoContent mDemo;
};

TEST_F(DemoBoardTest, TheF1LevelFillsInitsAndRefillsFromPooledWidgets) {
    testsupport::LogCapture log;
    engine::SceneObject* object = engine::SceneObject::Create("board");
    CrossBoard* board = object->AddComponent<CrossBoard>();
    board->drawBoard = engine::SceneObject::Create("drawBoard", object);
    board->Init();

    const std::set<BubbleWidget*> first = FillF1(*board);
    ASSERT_EQ(first.size(), 13u);
    // The same 13 as in the grids: no widget is out of the pool without a cell holding it.
    EXPECT_EQ(TemplateManager::objectsPool->handedOutCount(), 13u);
    BubbleWidget* red = board->Get(4, 0);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->sceneObject().name(), "bubble[4,0]");
    EXPECT_EQ(red->mDepthSprite, 11);
    ASSERT_TRUE(red->mBubbleSprite && red->mBubbleSprite2 && red->mBubbleInSpr);
    EXPECT_EQ(board->Get(0, 2)->mBubbleInfo->c, 3);
    EXPECT_EQ(board->GetCover(0, 2)->mBubbleInfo->t, BubbleType::Rope);
    EXPECT_EQ(board->GetCreator(9, 0)->mBubbleInfo->t, BubbleType::Bee);
    EXPECT_EQ(board->GetLastCols(), 4);
    EXPECT_EQ(board->drawBoard->childCount(), 13);

    board->Init();
    EXPECT_EQ(TemplateManager::objectsPool->handedOutCount(), 0u);
    EXPECT_EQ(board->drawBoard->childCount(), 0);

    const std::set<BubbleWidget*> second = FillF1(*board);
    // Compares addresses regardless of order, so the pool may hand the widgets out in a different
    // sequence.
    EXPECT_EQ(second, first);
    EXPECT_EQ(board->Get(4, 0)->mBubbleInfo->c, 0);
    EXPECT_EQ(board->GetLastCols(), 4);
    // gtest evaluates the streamed message on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    board->Init();
}

}  // namespace
