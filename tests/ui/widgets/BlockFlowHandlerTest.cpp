// The flow area: measured between its markers after the container's stretch, random points
// on its edges, the handler that scripts reach.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/UiTestSupport.h"
#include "ui/widgets/BlockFlowHandler.h"
#include "ui/widgets/StretchedSticker.h"

using engine::SceneObject;

namespace {

// Builds a container with a stretched sticker and, below it, an area with two markers and a
// BlockFlowHandler, then runs the stretch by hand and reads the size the handler took. The area is
// 2 x 2 until the sticker stretches; after that its size comes from the distance between the
// markers. Make() keeps the sticker and markers of its latest build in the members, so a second
// call drops the earlier ones from reach.
class BlockFlowHandlerTest : public uitest::UiTest {
protected:
    // A container with a sticker (not started) and a handler with markers at the two
    // corners; the handler is added last, as a template's copy would wake it.
    BlockFlowHandler* Make(float dx, float dy, bool runOnlyOnce = true) {
        SceneObject* container = SceneObject::Create("container", rootObject);
        mSticker = container->AddComponent<StretchedSticker>();
        mSticker->runOnlyOnce = runOnlyOnce;
        SceneObject* area = SceneObject::Create("area", container);
        mTop = SceneObject::Create("top", area);
        mBottom = SceneObject::Create("bottom", area);
        // The markers stand half the span to either side of the area's origin, so 101 gives 50.5
        // and -50.5, exactly 101 apart.
        mTop->transform().SetLocalPosition({dx / 2, dy / 2, 0});
        mBottom->transform().SetLocalPosition({-dx / 2, -dy / 2, 0});
        // Inactive while the handler is added and filled in, so that it wakes with its markers and
        // Container already set.
        area->SetActive(false);
        auto* handler = area->AddComponent<BlockFlowHandler>();
        handler->topPosition = engine::Ref<SceneObject>(mTop);
        handler->bottomPosition = engine::Ref<SceneObject>(mBottom);
        handler->Container = engine::Ref<SceneObject>(container);
        area->SetActive(true);
        return handler;
    }
    StretchedSticker* mSticker = nullptr;
    SceneObject* mTop = nullptr;
    SceneObject* mBottom = nullptr;
};

TEST_F(BlockFlowHandlerTest, TheAreaIsMeasuredAfterTheStretchWithAnEvenHeight) {
    BlockFlowHandler* handler = Make(101, 51);
    ASSERT_EQ(BlockFlowHandler::main.Get(), handler);
    // Before the stretch: 2 x 2.
    for (int i = 0; i < 20; ++i) {
        engine::Vector2 p = handler->GetTopPosition();
        EXPECT_GE(p.x, -1);
        EXPECT_LE(p.x, 1);
        EXPECT_EQ(p.y, -1);
    }
    mSticker->DoStretched();
    EXPECT_EQ(handler->mRawWidth, 101);
    // The odd height 51 is raised to 52, which puts the edges at a whole 26; the width stays at
    // the odd 101.
    EXPECT_EQ(handler->mRawHeight, 52);
    EXPECT_FALSE(mTop->activeSelf());
    EXPECT_FALSE(mBottom->activeSelf());
    float low = 0, high = 0;
    for (int i = 0; i < 400; ++i) {
        engine::Vector2 top = handler->GetTopPosition();
        engine::Vector2 bottom = handler->GetBottomPosition();
        EXPECT_EQ(top.y, -26);
        EXPECT_EQ(bottom.y, 26);
        low = std::min({low, top.x, bottom.x});
        high = std::max({high, top.x, bottom.x});
    }
    // Half of 101 is 50.5, so the points stay within -50 to 50; 800 draws over both edges should
    // come within 10 of each end.
    EXPECT_GE(low, -50);
    EXPECT_LE(high, 50);
    EXPECT_LT(low, -40);
    EXPECT_GT(high, 40);
}

TEST_F(BlockFlowHandlerTest, TheListenerIsOneShotExactlyWhenTheStretchRunsOnce) {
    for (bool once : {true, false}) {
        BlockFlowHandler* handler = Make(11, 11, once);
        mSticker->DoStretched();
        EXPECT_EQ(handler->mRawWidth, 11);
        // Moves one marker from 5.5 to 20 while the other stays at -5.5: 25.5 apart, measured as
        // 26 if the listener is still there.
        mTop->transform().SetLocalPosition({20, 5.5f, 0});
        mSticker->DoStretched();
        EXPECT_EQ(handler->mRawWidth, once ? 11 : 26) << once;
    }
}

TEST_F(BlockFlowHandlerTest, WithoutAStretchTheAreaStaysTwoByTwo) {
    SceneObject* area = SceneObject::Create("bare", rootObject);
    auto* handler = area->AddComponent<BlockFlowHandler>();
    // No container and no markers are set, so even a direct call leaves the starting size.
    handler->DoSticker();
    EXPECT_EQ(handler->mRawWidth, 2);
    EXPECT_EQ(handler->mRawHeight, 2);
}

TEST_F(BlockFlowHandlerTest, TheLastHandlerIsMainAndDestroyingEitherClearsIt) {
    BlockFlowHandler* first = Make(4, 4);
    BlockFlowHandler* second = Make(6, 6);
    EXPECT_EQ(BlockFlowHandler::main.Get(), second);
    // The first handler is no longer main, yet destroying it clears main while the second is still
    // alive.
    engine::Object::DestroyImmediate(first);
    EXPECT_EQ(BlockFlowHandler::main.Get(), nullptr);
    BlockFlowHandler* third = Make(8, 8);
    engine::Object::DestroyImmediate(third);
    EXPECT_EQ(BlockFlowHandler::main.Get(), nullptr);
}

}  // namespace
