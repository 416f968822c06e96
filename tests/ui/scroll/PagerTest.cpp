// The endless pager: binding and building, the item count, the nearest slot, the recycling
// step at both ends of the list, the jump to an item, paging mode, a drag through the view,
// and what it does with destroyed slots and slot indexes it does not have.
#include <algorithm>
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "ui/scroll/M3UIDragScrollView.h"

using engine::Vector3;

namespace scrolltest {
namespace {

using PagerTest = PagerFixture;

std::vector<int> Range(int from, int count) {
    std::vector<int> r(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) r[static_cast<std::size_t>(i)] = from + i;
    return r;
}

TEST_F(PagerTest, BindingTakesTheViewsStepsAndThePanelsSoftnessOnTheRowsAxis) {
    panel->SetClipSoftness({4, 6});
    const struct {
        Side side;
        float softness;
    } cases[] = {{Side::Horizontal, 4}, {Side::VerticalBottom, 6}, {Side::Vertical, -6}};
    for (const auto& c : cases) {
        pager->side = c.side;
        pager->ForceAwake();
        EXPECT_EQ(pager->mBaseSoftness, c.softness) << static_cast<int>(c.side);
    }
    EXPECT_EQ(pager->mSegSurf, 27);  // ceil(210 / 8)
    EXPECT_EQ(view->paging(), pager);
    ASSERT_TRUE(view->onDragScroll);
    view->onDragScroll({5, 0, 0});
    EXPECT_EQ(pager->mBasedOnDelta.x, 5);
}

TEST_F(PagerTest, InitBuildsHiddenSlotsInRowOrderWithoutAnnouncingThem) {
    engine::SceneObject* marker = engine::SceneObject::Create("marker", pagerObject);
    marker->SetTag("HideWithIn");
    marker->transform().SetLocalPosition({5, 7, 1});
    panel->SetClipSoftness({0, 3});
    pager->side = Side::Vertical;
    pager->SURFACE_NUM = 4;
    pager->ForceAwake();
    pager->Init();
    EXPECT_EQ(pager->mHideWithIn.Get(), marker);
    EXPECT_EQ(pager->mBasedOnTe, Vector3(5, 7, 1));
    ASSERT_EQ(pager->mPagedSlots.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SlotAt(i).name(), "Scroll-" + std::to_string(i));
        EXPECT_EQ(SlotAt(i).transform().localPosition(), Vector3(0, -3.0f - 210.0f * i, 0));
        EXPECT_EQ(SlotAt(i).gid(), i);
        EXPECT_FALSE(SlotAt(i).changed);
        EXPECT_FALSE(Shown(i));
    }
    // ResetPosition puts every slot back with its own index and the marker at its home.
    pager->OnDragScroll({0, 50, 0});
    SlotAt(2).SetGid(7);
    SlotAt(2).Notify();  // 7 is told
    pager->pagedCar = 3;
    pager->ResetPosition();
    EXPECT_EQ(pager->pagedCar, 0);
    EXPECT_EQ(pager->mBasedOnDelta, Vector3(0, 0, 0));
    EXPECT_EQ(Y(2), -423.0f);
    EXPECT_EQ(Gids(), Range(0, 4));
    EXPECT_TRUE(SlotAt(2).changed);
    EXPECT_EQ(marker->transform().localPosition(), Vector3(5, 7, 1));
}

TEST_F(PagerTest, TheItemCountShowsTheSlotsHoldingItemsAndTheMarkerWhenTheyAreFewer) {
    engine::SceneObject* marker = engine::SceneObject::Create("marker", pagerObject);
    marker->SetTag("HideWithIn");
    marker->SetActive(false);
    pager->SetCapacity(3);  // before Init: only recorded
    EXPECT_EQ(pager->Capa(), 3);
    EXPECT_EQ(pager->PAGING_NUM, 5);
    Make(5, 3);
    EXPECT_EQ(pager->PAGING_NUM, 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(i), i < 3) << i;
    EXPECT_TRUE(marker->activeSelf());
    pager->SetCapacity(5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Shown(i)) << i;
    EXPECT_FALSE(marker->activeSelf());
    // Below 0 counts as 0: nothing shows but the marker.
    pager->SetCapacity(-4);
    EXPECT_EQ(pager->Capa(), 0);
    EXPECT_EQ(pager->PAGING_NUM, 0);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Shown(i)) << i;
    EXPECT_TRUE(marker->activeSelf());
}

TEST_F(PagerTest, TheNearestSlotGoesByTheCeilingAndTheFirstChildWinsATie) {
    engine::SceneObject* marker = engine::SceneObject::Create("marker", pagerObject);
    marker->SetTag("HideWithIn");
    marker->transform().SetLocalPosition({300, 40, 6});
    Make(5, 3);
    // Slot 0 at -105.4 and slot 1 at 104.6: both ceilings are 105 away, so slot 0 wins.
    pager->OnDragScroll({-105.4f, 0, 0});
    EXPECT_TRUE(SlotAt(0).GetIsNearest());
    EXPECT_FALSE(SlotAt(1).GetIsNearest());
    EXPECT_TRUE(SlotAt(0).nearestChanged);
    // The marker nearest: no slot is.
    marker->transform().SetLocalPosition({0, 40, 6});
    pager->OnDragScroll({0, 0, 0});
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(SlotAt(i).GetIsNearest()) << i;
    // A hidden marker neither moves nor counts: slot 1 (at 103.6) is nearest.
    marker->SetActive(false);
    pager->OnDragScroll({-1, 0, 0});
    EXPECT_EQ(marker->transform().localPosition(), Vector3(0, 40, 6));
    EXPECT_TRUE(SlotAt(1).GetIsNearest());
}

TEST_F(PagerTest, WholeSpacingsBeyondTheLeftEdgeMoveTheHeadBehindTheTail) {
    Make(10, 100);
    pager->OnDragScroll({-800, 0, 0});  // the head at -800, 500 beyond the clip's left edge
    pager->mBasedOnDelta = {-450, 0, 0};
    pager->MoveDrag(kClip);
    EXPECT_FLOAT_EQ(pager->mBasedOnDelta.x, -30);  // k = -2
    std::vector<int> gids = Range(0, 10);
    gids[0] = 10;
    gids[1] = 11;
    EXPECT_EQ(Gids(), gids);
    EXPECT_EQ(X(0), X(9) + 210);
    EXPECT_EQ(X(1), X(0) + 210);
    EXPECT_EQ(pager->pagedCar, 2);
    EXPECT_TRUE(SlotAt(0).changed);
    EXPECT_TRUE(Shown(0) && Shown(1));
}

TEST_F(PagerTest, OneSpacingDoesNotRecycleAndAFailedMoveEmptiesTheAccumulator) {
    Make(10, 100);
    pager->OnDragScroll({-800, 0, 0});
    pager->mBasedOnDelta = {-210, 0, 0};
    pager->MoveDrag(kClip);
    EXPECT_EQ(pager->mBasedOnDelta, Vector3(-210, 0, 0));
    EXPECT_EQ(Gids(), Range(0, 10));
    const struct {
        float x;
        const char* why;
    } failing[] = {{450, "the head holds item 0"}, {-1000, "the head lies inside the clip area"}};
    for (const auto& f : failing) {
        NewPager();
        Make(10, 100);
        pager->mBasedOnDelta = {f.x, 7, 3};
        pager->MoveDrag(kClip);
        EXPECT_EQ(pager->mBasedOnDelta, Vector3(0, 0, 0)) << f.why;
        EXPECT_EQ(Gids(), Range(0, 10)) << f.why;
    }
}

TEST_F(PagerTest, AtTheEndTheTailReachesOnePastTheLastItemWithSlotsFromTheCountOnHidden) {
    Make(10, 12);
    pager->OnDragScroll({-1500, 0, 0});
    pager->mBasedOnDelta = {-1060, 0, 0};  // k = -5, but only 4 fit: 12 - 9 + 1
    pager->MoveDrag(kClip);
    EXPECT_EQ(Gids(), (std::vector<int>{10, 11, 12, 13, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(Shown(0) && Shown(1));
    EXPECT_FALSE(Shown(2) || Shown(3));
    EXPECT_EQ(pager->pagedCar, 4);
    // The tail holds 13 > 12: no further forward move, and the accumulator is emptied.
    pager->OnDragScroll({-1000, 0, 0});
    pager->mBasedOnDelta = {-450, 0, 0};
    pager->MoveDrag(kClip);
    EXPECT_EQ(pager->mBasedOnDelta, Vector3(0, 0, 0));
    EXPECT_EQ(Gids()[4], 4);
}

TEST_F(PagerTest, BackMovesOnEachSideBringLowerIndexesInFrontOfTheHead) {
    // Vertical grows downwards, so there a downward movement (k < 0) moves back.
    const struct {
        Side side;
        Vector3 drag;
        Vector3 delta;
        Vector3 step;  // from a slot to the place of the next higher index
    } cases[] = {
        {Side::Horizontal, {-1500, 0, 0}, {-450, 0, 0}, {210, 0, 0}},
        {Side::VerticalBottom, {0, -1500, 0}, {0, -450, 0}, {0, 210, 0}},
        {Side::Vertical, {0, 1500, 0}, {0, 450, 0}, {0, -210, 0}},
    };
    for (const auto& c : cases) {
        NewPager();
        Make(10, 100, c.side);
        pager->OnDragScroll(c.drag);
        pager->mBasedOnDelta = c.delta;
        pager->MoveDrag(kClip);  // forward by 2: slots 0 and 1 hold 10 and 11
        ASSERT_EQ(pager->pagedCar, 2) << static_cast<int>(c.side);
        pager->OnDragScroll(Vector3{0, 0, 0} - c.drag * 2);  // back past the other edge
        pager->mBasedOnDelta = Vector3{0, 0, 0} - c.delta;
        pager->MoveDrag(kClip);
        EXPECT_EQ(Gids(), Range(0, 10)) << static_cast<int>(c.side);
        EXPECT_EQ(pager->pagedCar, 0) << static_cast<int>(c.side);
        EXPECT_EQ(SlotAt(0).transform().localPosition(), SlotAt(2).transform().localPosition() - c.step * 2);
    }
}

TEST_F(PagerTest, AJumpShowsTheItemsAroundTheIndexAndBringsItsSlotToTheOrigin) {
    Make(10, 100);
    pager->RestrainScroll(98);
    EXPECT_EQ(Gids(), Range(90, 10));
    EXPECT_EQ(X(8), 0);
    EXPECT_EQ(X(0), -8 * 210);
    EXPECT_EQ(pager->mBasedOnDelta, Vector3(0, 0, 0));
    pager->RestrainScroll(3);
    EXPECT_EQ(Gids(), Range(0, 10));
    EXPECT_EQ(X(3), 0);
    pager->RestrainScroll(50);
    EXPECT_EQ(Gids(), Range(45, 10));
    // After recycling the head keeps the lowest index.
    pager->pagedCar = 4;
    pager->RestrainScroll(50);
    EXPECT_EQ(Gids(), (std::vector<int>{51, 52, 53, 54, 45, 46, 47, 48, 49, 50}));
    EXPECT_EQ(X(9), 0);
}

TEST_F(PagerTest, AJumpOnAShortListShowsOnlyTheSlotsHoldingItems) {
    Make(5, 3);
    pager->RestrainScroll(1);  // indexes 0..4
    EXPECT_EQ(Gids(), Range(0, 5));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(i), i < 3) << i;
    pager->RestrainScroll(2);  // near the end: -2..2
    EXPECT_EQ(Gids(), Range(-2, 5));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(i), i >= 2) << i;
    EXPECT_EQ(X(4), 0);
}

TEST_F(PagerTest, PagingTurnsToTheNeighbourOnceTheCentredPageMovedBeyondTheThreshold) {
    const struct {
        Side side;
        float moved;  // of the centred slot 2, on the row's axis
        int page;
        Vector3 spring;
    } cases[] = {
        {Side::Horizontal, 30, 1, {180, 0, 0}},   // to the right: the previous page
        {Side::Horizontal, 20, 2, {-20, 0, 0}},   // within 27: the same page
        {Side::Horizontal, -30, 3, {-180, 0, 0}},  // to the left: the next page
        {Side::Vertical, 30, 3, {0, 180, 0}},      // up: the next page, below
        {Side::Vertical, -30, 1, {0, -180, 0}},
        {Side::VerticalBottom, 30, -1, {}},        // no paging
    };
    for (const auto& c : cases) {
        NewPager();
        Make(5, 5, c.side);
        std::vector<int> pages;
        pager->onDragingPage = [&](int page) { pages.push_back(page); };
        pager->SetCenterOnChild(true);
        ASSERT_TRUE(view->onDragFinished);
        pager->SetCenterOnIndex(2);
        ASSERT_EQ(pages, std::vector<int>{2});
        pages.clear();
        const bool horizontal = c.side == Side::Horizontal;
        const float toCentre = c.side == Side::Vertical ? 420 : -420;
        pager->OnDragScroll(horizontal ? Vector3{toCentre + c.moved, 0, 0} : Vector3{0, toCentre + c.moved, 0});
        view->onDragFinished();
        if (c.page < 0) {
            EXPECT_TRUE(pages.empty());
            continue;
        }
        EXPECT_EQ(pages, std::vector<int>{c.page}) << static_cast<int>(c.side) << " " << c.moved;
        EXPECT_EQ(pager->mCenterOnLastIndex, c.page);
        const SpringScroll* spring = viewObject->GetComponent<SpringScroll>();
        ASSERT_NE(spring, nullptr);
        EXPECT_EQ(spring->target, c.spring) << static_cast<int>(c.side) << " " << c.moved;
        EXPECT_EQ(spring->strength, 13);
        EXPECT_TRUE(view->shouldMoveState());
    }
    pager->SetCenterOnChild(false);
    EXPECT_FALSE(view->onDragFinished);
}

TEST_F(PagerTest, CentringNeedsASlotForEveryItemAndASlotThatExists) {
    Make(10, 100);
    std::vector<int> pages;
    pager->onDragingPage = [&](int page) { pages.push_back(page); };
    pager->SetCenterOnIndex(3);
    EXPECT_EQ(LinesWith("No support SetCenterOnIndex"), 1);
    EXPECT_EQ(pager->mCenterOnLastIndex, 3);
    EXPECT_EQ(viewObject->GetComponent<SpringScroll>(), nullptr);
    NewPager();
    Make(5, 5);
    pager->onDragingPage = [&](int page) { pages.push_back(page); };
    pager->SetCenterOnIndex(7);
    EXPECT_EQ(LinesWith("SetCenterOnIndex: no slot 7"), 1);
    EXPECT_EQ(viewObject->GetComponent<SpringScroll>(), nullptr);
    // Paging with more items than slots: the scan up to item 7 passes slots 5 to 7, which
    // do not exist; they are left out.
    pager->SetCapacity(8);
    pager->SetCenterOnChild(true);
    pager->mCenterOnLastIndex = -1;
    pager->OnDragScroll({-200, 0, 0});
    pager->OnMomentumFinished();
    EXPECT_EQ(pages, std::vector<int>{1});
    EXPECT_EQ(LinesWith("passes slots it does not have"), 1);
}

TEST_F(PagerTest, ADestroyedSlotIsPassedOverByEveryStep) {
    Make(10, 100);
    engine::Object::DestroyImmediate(&SlotAt(1).sceneObject());
    ASSERT_EQ(pager->mPagedSlots[1].Get(), nullptr);
    pager->OnDragScroll({-1500, 0, 0});
    pager->mBasedOnDelta = {-450, 0, 0};
    pager->MoveDrag(kClip);  // slots 0 and 2 go behind the tail
    EXPECT_EQ(Gids(), (std::vector<int>{10, -100, 11, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(pager->pagedCar, 3);
    pager->RestrainScroll(40);
    pager->SetCapacity(60);
    pager->ResetPosition();
    pager->SetCenterOnIndex(1);
    engine::Object::DestroyImmediate(&SlotAt(0).sceneObject());
    pager->pagedCar = 0;
    pager->OnDragScroll({-1500, 0, 0});
    pager->mBasedOnDelta = {-450, 0, 0};
    pager->MoveDrag(kClip);
    EXPECT_EQ(Gids(), (std::vector<int>{-100, -100, 10, 11, 4, 5, 6, 7, 8, 9}));
}

TEST_F(PagerTest, ADragThroughTheViewRecyclesInWholeSpacingsAndKeepsTheRowContiguous) {
    Make(10, 100);
    Button("drag", viewObject, 0, 0, 600, 300)->AddComponent<M3UIDragScrollView>();
    input->Touch(0, engine::InputEvent::Action::Began, 500, 640);
    Frame();
    for (int i = 1; i <= 20; ++i) {
        input->Touch(0, engine::InputEvent::Action::Moved, 500.0f - 60.0f * i, 640);
        Frame();
        // The slots hold ten consecutive items in cyclic order from the head, each one
        // spacing after the other.
        for (int j = 1; j < 10; ++j) {
            const int at = (pager->pagedCar + j) % 10;
            const int before = (pager->pagedCar + j + 9) % 10;
            ASSERT_EQ(SlotAt(at).gid(), SlotAt(before).gid() + 1) << i;
            ASSERT_FLOAT_EQ(X(at), X(before) + 210) << i;
        }
    }
    input->Touch(0, engine::InputEvent::Action::Ended, -700, 640);
    Frame();
    EXPECT_GT(SlotAt(pager->pagedCar).gid(), 0);
    EXPECT_LE(std::fabs(pager->mBasedOnDelta.x), 210);
}

}  // namespace
}  // namespace scrolltest
