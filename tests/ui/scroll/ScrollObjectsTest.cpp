// The object list (binding, its item cache, stacking, jumping to an item, script
// functions) and the grid (the arrangements, the counters, the pivot shift, its sleep).
#include <string>
#include <vector>

#include "ScrollFixture.h"
#include "engine/Application.h"
#include "support/TestSupport.h"
#include "ui/scroll/M3UIGrid.h"
#include "ui/tools/NameOrder.h"

using engine::SceneObject;
using engine::Vector3;

namespace scrolltest {
namespace {

using ScrollObjectsTest = ScrollFixture;

// Turns an item list into its names in list order, so a failed comparison prints readable text. An
// empty entry becomes "-" rather than being dereferenced.
std::vector<std::string> Names(M3UIScrollObjects::ItemList& items) {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < items.Count(); ++i) names.push_back(items.Item(i) ? items.Item(i)->name() : "-");
    return names;
}

// The start position and a do-nothing step action are set before Init on purpose. Init has to take
// (0, 12, 0) as the base position and put its own action in place of the empty one, so a step of 5
// moves the list from 12 to 17, and ResetPosition brings it back to 12.
TEST_F(ScrollObjectsTest, InitBindsTheNearestViewAndTakesItsCallbacks) {
    view->onDragScroll = [](Vector3) {};
    listObject->transform().SetLocalPosition({0, 12, 0});
    list->Init();
    EXPECT_EQ(list->scrollView(), view);
    EXPECT_EQ(list->GetScrollView(), view);
    EXPECT_EQ(view->target(), list);
    EXPECT_EQ(view->panel(), panel);
    EXPECT_EQ(list->basedOnPos(), (Vector3{0, 12, 0}));
    view->onDragScroll(Vector3{0, 5, 0});
    EXPECT_EQ(listObject->transform().localPosition(), (Vector3{0, 17, 0}));
    list->ResetPosition(false);
    EXPECT_EQ(listObject->transform().localPosition(), (Vector3{0, 12, 0}));
    // Without a view above, nothing binds and the moves still move.
    SceneObject* lone = SceneObject::Create("lone", rootObject);
    auto* other = lone->AddComponent<M3UIScrollObjects>();
    other->Init();
    EXPECT_EQ(other->scrollView(), nullptr);
    // The child sits 40 below its list, so bringing it to the origin moves the list up by 40. With
    // no view there is no restriction to pull it back.
    SceneObject::Create("a", lone)->transform().SetLocalPosition({0, -40, 0});
    other->RestrainScroll(0);
    EXPECT_EQ(lone->transform().localPosition(), (Vector3{0, 40, 0}));
}

TEST_F(ScrollObjectsTest, TheItemCacheLeavesOutHiddenAndInactiveItemsAndSortsByName) {
    // Destroyed from the last child to the first, because DestroyImmediate shortens the child list
    // at once and a rising index would skip every second child.
    for (int i = listObject->childCount() - 1; i >= 0; --i) engine::Object::DestroyImmediate(listObject->GetChild(i));
    for (const char* name : {"item10", "Bravo", "item2", "alpha", "hidden", "off"})
        SceneObject::Create(name, listObject);
    listObject->Find("hidden")->SetTag(M3UIScrollObjects::kHideTag);
    listObject->Find("off")->SetActive(false);
    EXPECT_EQ(Names(list->children()), (std::vector<std::string>{"item10", "Bravo", "item2", "alpha"}));
    // Kept until emptied: a new child is not seen, the sort applies on the next build.
    SceneObject::Create("zulu", listObject);
    // Changing the flag leaves the built cache as it is: the count stays 4 although "zulu" would
    // now qualify. RepositionNow is what makes the list build it again.
    list->sorted = true;
    EXPECT_EQ(list->children().Count(), 4);
    list->hideInactive = false;
    list->RepositionNow();
    // "off" comes in because hideInactive is now false, while "hidden" still stays out through its
    // tag. "item2" comes before "item10" because runs of digits compare as numbers.
    EXPECT_EQ(Names(list->children()), (std::vector<std::string>{"alpha", "Bravo", "item2", "item10", "off", "zulu"}));
}

TEST(NameOrderTest, LettersFoldDigitsCountAndBytesBreakTies) {
    // Each pair is checked in both directions, so the order has to be antisymmetric. "item02" and
    // "item2" hold the same number, and "A" and "a" the same letter, so their bytes decide. The
    // last pair needs bytes compared as unsigned: 0xC3 is above "z" (0x7A), but as a signed char
    // it would be negative and sort first.
    const std::vector<std::pair<std::string, std::string>> before{
        {"alpha", "Bravo"}, {"Bravo", "charlie"}, {"item2", "item10"}, {"item02", "item2"}, {"A", "a"},
        {"a", "ab"},        {"x9", "xa"},         {"", "a"},            {"z", "\xc3\xa9"}};
    for (const auto& [a, b] : before) {
        EXPECT_LT(NameOrder::Compare(a, b), 0) << a << " < " << b;
        EXPECT_GT(NameOrder::Compare(b, a), 0) << b << " > " << a;
    }
    EXPECT_EQ(NameOrder::Compare("same7", "same7"), 0);
}

TEST_F(ScrollObjectsTest, RepositionStacksByMeasuredHeights) {
    for (int i = listObject->childCount() - 1; i >= 0; --i) engine::Object::DestroyImmediate(listObject->GetChild(i));
    SceneObject* a = Item(0, 100);
    SceneObject* b = Item(999, 50);
    SceneObject* c = Item(-999, 80);
    // Only y may be rewritten, so x and z get values that would show a loss. The wild y values of
    // b and c must not matter either, since stacking starts from the first item alone.
    c->transform().SetLocalPosition({7, -999, 3});
    list->padding = 10;
    struct Case {
        M3UIScrollObjects::Direction direction;
        std::vector<float> ys;
    };
    // The expected steps are the height of the item before plus some paddings of 10. Down, the
    // first step is 100 + 30 = 130 and the second 50 + 20 = 70; up, they are 100 + 10 = 110 and
    // again 70. The second case starts from the positions left by the first, which works because a
    // stays at 0.
    for (const Case& k : {Case{M3UIScrollObjects::Direction::Down, {0, -130, -200}},
                          Case{M3UIScrollObjects::Direction::Up, {0, 110, 180}}}) {
        list->direction = k.direction;
        list->RepositionNow();
        EXPECT_EQ((std::vector<float>{a->transform().localPosition().y, b->transform().localPosition().y,
                                      c->transform().localPosition().y}),
                  k.ys);
    }
    EXPECT_EQ(c->transform().localPosition(), (Vector3{7, 180, 3}));  // x and z stay
    // A scaled item measures scaled; the first item's y is rounded up to start from.
    a->transform().SetLocalPosition({0, 0.2f, 0});
    // Half scale makes the height of 100 count as 50, so the first step down shrinks from 130 to
    // 80. From the rounded start of 1, b lands at 1 - 80 = -79.
    a->transform().SetLocalScale({1, 0.5f, 1});
    list->direction = M3UIScrollObjects::Direction::Down;
    list->RepositionNow();
    EXPECT_EQ(a->transform().localPosition().y, 1);
    EXPECT_EQ(b->transform().localPosition().y, 1 - 70 - 10);
}

TEST_F(ScrollObjectsTest, RestrainScrollBringsAnItemToTheOriginAndRefusesAnIndexOutside) {
    // The fixture's own items have to go first, because the indices and the content height below
    // count only the three items made here.
    for (int i = listObject->childCount() - 1; i >= 0; --i) engine::Object::DestroyImmediate(listObject->GetChild(i));
    Item(0, 100);
    Item(-150, 100);
    Item(-300, 100);
    list->Init();
    list->RestrainScroll(2);
    // Moved to (0, 300, 0), then restricted at once: the content (400 high, as the panel)
    // spans y -50 to 350 there and is pulled back by 150 to fit the clip area.
    EXPECT_EQ(ListX(), 0);
    // The clip area spans -200 to 200 and the moved content reaches 350, so 150 is taken off the
    // 300.
    EXPECT_FLOAT_EQ(ListY(), 150);
    // Without the view, the move alone.
    listObject->transform().SetLocalPosition({0, 0, 0});
    list->Init();
    // Destroyed after Init, so the list has already been bound to this view and must cope with it
    // being gone.
    engine::Object::DestroyImmediate(view);
    list->RestrainScroll(2);
    EXPECT_EQ(listObject->transform().localPosition(), (Vector3{0, 300, 0}));
    // Capturing starts after the accepted call, so the log covers just the two refusals. With
    // three items the valid indices are 0 to 2, which makes 3 the first one past the end.
    testsupport::LogCapture log;
    list->RestrainScroll(3);
    list->RestrainScroll(-1);
    EXPECT_EQ(listObject->transform().localPosition(), (Vector3{0, 300, 0}));
    EXPECT_TRUE(log.Contains("RestrainScroll: no item 3"));
    EXPECT_TRUE(log.Contains("RestrainScroll: no item -1"));
}

// Three calls with two different keys leave two entries: setting a key again replaces its entry,
// and a null function still counts as one.
TEST_F(ScrollObjectsTest, ScriptFunctionsAreKeptByKeyAndReleasedWhenCleared) {
    EXPECT_TRUE(list->callbackFunc.empty());
    list->SetScriptFunc("onDragWhenStarted", nullptr);
    list->SetScriptFunc("onDragWhenStarted", nullptr);
    list->SetScriptFunc("onDragWithinBounds", nullptr);
    EXPECT_EQ(list->callbackFunc.size(), 2u);
    list->ClearScriptFunc();
    EXPECT_TRUE(list->callbackFunc.empty());
    // Destroyed, it gives its item list back and drops its callbacks.
    list->onDragWhenFinished = [] {};
    // Spare lists are counted for the whole type, so other lists may already be among them. The
    // test compares with the count before the destruction instead of expecting a fixed number.
    const std::size_t spare = M3UIScrollObjects::ItemList::SpareListCount();
    engine::Object::DestroyImmediate(list);
    EXPECT_EQ(M3UIScrollObjects::ItemList::SpareListCount(), spare + 1);
}

class GridTest : public ScrollFixture {
protected:
    // The object stays inactive while the grid and its children are made, so the grid becomes
    // active with all its children in place. Pass start = false to change fields before the first
    // frame does the first layout.
    M3UIGrid* Grid(int children, bool start = true) {
        mGridObject = SceneObject::Create("grid", rootObject);
        mGridObject->SetActive(false);
        auto* grid = mGridObject->AddComponent<M3UIGrid>();
        for (int i = 0; i < children; ++i) SceneObject::Create("c" + std::to_string(i), mGridObject);
        mGridObject->SetActive(true);
        if (start) Frame();
        return grid;
    }
    Vector3 At(int i) const { return mGridObject->GetChild(i)->transform().localPosition(); }
    SceneObject* mGridObject = nullptr;
};

TEST_F(GridTest, SevenChildrenThreeALineAndTheCentrePivot) {
    M3UIGrid* grid = Grid(7, false);
    grid->maxPerLine = 3;
    Frame();  // lays out before its first frame, then sleeps
    EXPECT_TRUE(grid->initDone());
    EXPECT_FALSE(grid->enabled());
    // The integer division picks the row and the remainder the column, in cells of 200: child 5
    // stands at (400, -200). The counters below hold the highest column and row counted from 0, so
    // three columns give 2.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(At(i), (Vector3{(i % 3) * 200.0f, -(i / 3) * 200.0f, 0})) << i;
    EXPECT_EQ(grid->maxX(), 2);
    EXPECT_EQ(grid->maxY(), 2);
    // Vertical swaps the axes.
    grid->arrangement = M3UIGrid::Arrangement::Vertical;
    grid->Reposition();
    EXPECT_EQ(At(4), (Vector3{200, -200, 0}));
    EXPECT_EQ(At(5), (Vector3{200, -400, 0}));
    // Centre: every child moves by (-200, +200); one with a spring has its target moved.
    grid->arrangement = M3UIGrid::Arrangement::Horizontal;
    grid->pivot = engine::UiPivot::Center;
    // The layout still puts child 6 at its plain cell (0, -400). Just the pivot shift, half of the
    // 400 by 400 extent, goes to the spring's target instead of the position.
    auto* spring = mGridObject->GetChild(6)->AddComponent<SpringScroll>();
    spring->target = {0, 0, 0};
    grid->Reposition();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(At(i), (Vector3{(i % 3) * 200.0f - 200, -(i / 3) * 200.0f + 200, 0})) << i;
    EXPECT_EQ(At(6), (Vector3{0, -400, 0}));
    EXPECT_EQ(spring->target, (Vector3{-200, 200, 0}));
    // Asked to, it lays out again in the next frame and sleeps again.
    mGridObject->GetChild(0)->transform().SetLocalPosition({5, 5, 0});
    // False must not wake the sleeping grid; true enables it, and the layout itself waits for the
    // next frame.
    grid->SetRepositionNow(false);
    EXPECT_FALSE(grid->enabled());
    grid->SetRepositionNow(true);
    EXPECT_TRUE(grid->repositionPending());
    Frame();
    EXPECT_FALSE(grid->repositionPending());
    EXPECT_FALSE(grid->enabled());
    EXPECT_EQ(At(0), (Vector3{-200, 200, 0}));
}

TEST_F(GridTest, CellSnapRoundsHalvesToEvenAndKeepsCounting) {
    M3UIGrid* grid = Grid(3);
    grid->arrangement = M3UIGrid::Arrangement::CellSnap;
    struct Case {
        Vector3 from, to;
    };
    // With cells of 200, 300 is 1.5 cells and goes to 2, 100 is 0.5 and goes to 0, and -300 is
    // -1.5 and goes to -2. The third case lies just beside the halves: -299 rounds to -1 cell and
    // 301 to 2. The z of 4 is kept.
    const Case cases[] = {{{300, 100, 4}, {400, 0, 4}}, {{100, -300, 0}, {0, -400, 0}}, {{-299, 301, 0}, {-200, 400, 0}}};
    for (int i = 0; i < 3; ++i) mGridObject->GetChild(i)->transform().SetLocalPosition(cases[i].from);
    grid->Reposition();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(i), cases[i].to) << i;
    // The counter still runs over the three children, 0 to 2, although their places come from
    // snapping.
    EXPECT_EQ(grid->maxX(), 2);
    // A cell of 0 or less is not snapped on its axis.
    grid->cellWidth = 0;
    grid->cellHeight = -5;
    mGridObject->GetChild(0)->transform().SetLocalPosition({333, 77, 0});
    grid->Reposition();
    EXPECT_EQ(At(0), (Vector3{333, 77, 0}));
}

TEST_F(GridTest, ChildrenAreAddedRemovedAndFound) {
    M3UIGrid* grid = Grid(2);
    grid->AddChild(nullptr);
    EXPECT_EQ(mGridObject->childCount(), 2);
    SceneObject* extra = SceneObject::Create("extra", rootObject);
    // The new child becomes the third, index 2, and is laid out at once at 2 * 200 = 400 without
    // waiting for a frame.
    grid->AddChild(&extra->transform(), true);
    EXPECT_EQ(extra->parent(), mGridObject);
    EXPECT_EQ(extra->transform().localPosition(), (Vector3{400, 0, 0}));
    EXPECT_EQ(grid->GetIndex(&extra->transform()), 2);
    EXPECT_EQ(grid->GetChild(2), &extra->transform());
    EXPECT_EQ(grid->GetChild(3), nullptr);
    // From here the grid's indices and the object's differ: the grid's list leaves out the
    // inactive child 0 and holds c1 and extra, while the object still counts three children.
    mGridObject->GetChild(0)->SetActive(false);
    EXPECT_EQ(grid->GetChildList().size(), 2u);
    // Removing c1 takes it out of the layout and lays out the rest, so extra moves to the first
    // cell. A null or a transform that is not in the grid gives false.
    EXPECT_TRUE(grid->RemoveChild(&mGridObject->GetChild(1)->transform()));
    EXPECT_EQ(extra->transform().localPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(mGridObject->GetChild(1)->parent(), mGridObject);  // stays a child
    EXPECT_FALSE(grid->RemoveChild(nullptr));
    EXPECT_FALSE(grid->RemoveChild(&rootObject->transform()));
}

}  // namespace
}  // namespace scrolltest
