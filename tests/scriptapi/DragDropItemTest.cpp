// The drag item under the event camera: lift, follow, release home or onto a target, the
// switches, the stations, the buttons and fingers it ignores, and what it does when the
// objects around it go.
#include <string>
#include <vector>

#include "engine/UiPanel.h"
#include "engine/UiWidget.h"
#include "engine/ui/UiTestSupport.h"
#include "scriptapi/DragDropItem.h"
#include "scriptapi/DragDropParts.h"

using namespace engine;

namespace {

using Action = InputEvent::Action;

class Box : public UiWidget {};

// An item whose drag id can be set beforehand, as a drag started elsewhere would.
class PinnedItem : public DragDropItem {
public:
    void Pin(int id) { mDragID = id; }
};

class DragDropItemTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // home (-200, 0) holds the item at (10, 20, 5), 100 x 100; the drag root sits at
        // the origin; the target, 100 x 100, at (200, 0).
        home = SceneObject::Create("home", rootObject);
        home->transform().SetLocalPosition({-200, 0, 0});
        dragRoot = SceneObject::Create("dragRoot", rootObject);
        dragRoot->AddComponent<DragDropRoot>();
        target = Button("target", rootObject, 200, 0, 100, 100);
        target->AddComponent<DragDropSurface>();
    }
    template <class T = DragDropItem>
    T* MakeItem() {
        SceneObject* o = Button("item", home, 10, 20, 100, 100, 5);
        o->AddComponent<Box>()->SetDimensions(100, 100);
        T* it = o->AddComponent<T>();
        it->onDragDropRelease = [this](SceneObject* i, SceneObject* t) {
            heard.push_back("release " + i->name() + " on " + (t ? t->name() : "-"));
        };
        it->onDragDropStart = [this](SceneObject* i) { heard.push_back("start " + i->name()); };
        return it;
    }
    // Finger `id` down at screen (x, y), 20 px to the right (the drag starts there), then on
    // to (tx, ty); `end` lets it come up there.
    void Drag(int id, float x, float y, float tx, float ty, bool end = true) {
        input->Touch(id, Action::Began, x, y);
        Frame();
        input->Touch(id, Action::Moved, x + 20, y);
        Frame();
        input->Touch(id, Action::Moved, tx, ty);
        Frame();
        if (!end) return;
        input->Touch(id, Action::Ended, tx, ty);
        Frame();
    }
    static Vector3 Local(const DragDropItem* it) { return it->transform().localPosition(); }

    // The item's centre on the 720 x 1280 screen: (360 - 190, 640 + 20).
    static constexpr float ix = 170, iy = 660;
    SceneObject* home = nullptr;
    SceneObject* dragRoot = nullptr;
    SceneObject* target = nullptr;
    std::vector<std::string> heard;
};

TEST_F(DragDropItemTest, ADragLiftsTheItemAndAReleaseOverNothingPutsItHome) {
    DragDropItem* item = MakeItem();
    item->transform().SetLocalEulerZ(30);
    EXPECT_EQ(item->dragID(), DragDropItem::kNoDrag);
    Drag(0, ix, iy, ix + 100, iy + 300, false);
    // Lifted under the root with z 0, collider off, listed once; it follows the finger less
    // the 20 px before the drag started.
    ASSERT_TRUE(item->dragging());
    EXPECT_EQ(item->sceneObject().parent(), dragRoot);
    EXPECT_TRUE(item->Staying());
    EXPECT_FALSE(item->interactable());
    EXPECT_EQ(item->dragID(), 0);
    EXPECT_EQ(item->home(), home);
    EXPECT_EQ(item->station(), Vector3(10, 20, 5));
    EXPECT_EQ(DragDropItem::draggedItems().size(), 1u);
    EXPECT_EQ(Local(item), Vector3(-190 + 80, 20 + 300, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"start item"}));

    input->Touch(0, Action::Ended, ix + 100, iy + 300);
    Frame();
    EXPECT_FALSE(item->dragging());
    EXPECT_EQ(item->sceneObject().parent(), home);
    EXPECT_EQ(Local(item), Vector3(10, 20, 0));
    EXPECT_EQ(item->transform().localRotation(), Quaternion::Identity());
    EXPECT_TRUE(item->interactable());
    EXPECT_TRUE(DragDropItem::draggedItems().empty());
    EXPECT_EQ(item->dragID(), DragDropItem::kNoDrag);
    EXPECT_EQ(heard, (std::vector<std::string>{"start item"}));  // no target, no release call
}

TEST_F(DragDropItemTest, AReleaseOverATargetReportsItAndNeverClicks) {
    DragDropItem* item = MakeItem();
    int clicks = 0;
    class Clicks : public Component, public UiEventListener {
    public:
        int* count = nullptr;
        void OnUiClick() override { ++*count; }
    };
    item->sceneObject().AddComponent<Clicks>()->count = &clicks;
    // From the item's centre to the target's (560, 640): drag, come up over it.
    Drag(0, ix, iy, 560, 640);
    EXPECT_EQ(heard, (std::vector<std::string>{"start item", "release item on target"}));
    EXPECT_EQ(item->sceneObject().parent(), home);
    EXPECT_EQ(Local(item), Vector3(10, 20, 0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(DragDropItemTest, StayDragFreeSnapsTheStationIntoAClippingHomePanel) {
    DragDropItem* item = MakeItem();
    item->StayDragFree = true;
    // Without a clipping panel on home, the station stays.
    Drag(0, ix, iy, ix + 320, iy + 20);
    EXPECT_EQ(Local(item), Vector3(10, 20, 0));

    // Home clips x and y to -150..150: the drop point, 300 to the right of the item's
    // start (x 310 in home's units), is pushed back so that the 100 wide item ends at 150.
    auto* panel = home->AddComponent<UiPanel>();
    panel->SetClipping(UiClipping::Clip);
    panel->SetBaseClipRegion({0, 0, 300, 300});
    Drag(0, ix, iy, ix + 320, iy + 20);
    EXPECT_EQ(item->station(), Vector3(100, 40, 0));
    EXPECT_EQ(Local(item), Vector3(100, 40, 0));
    EXPECT_EQ(item->sceneObject().parent(), home);
    // Over a target the station stays where it is.
    Drag(0, ix + 90, iy - 20, 560, 640);
    EXPECT_EQ(item->station(), Vector3(100, 40, 0));
    // SnapToStation by hand, unconstrained: the world point in home's units.
    item->SnapToStation({-150, 70, 3}, false);
    EXPECT_EQ(item->station(), Vector3(50, 70, 3));
}

TEST_F(DragDropItemTest, StayWhenReleaseKeepsTheItemUnderTheRootUntilRecycleStation) {
    DragDropItem* item = MakeItem();
    item->StayWhenRelease = true;
    Drag(0, ix, iy, ix + 120, iy);
    EXPECT_EQ(item->sceneObject().parent(), dragRoot);
    EXPECT_TRUE(item->Staying());
    EXPECT_EQ(Local(item), Vector3(-190 + 100, 20, 0));
    EXPECT_TRUE(item->interactable());
    // A new drag from there keeps the old home and station.
    Drag(0, ix + 100, iy, ix + 220, iy);
    EXPECT_EQ(item->home(), home);
    EXPECT_EQ(item->station(), Vector3(10, 20, 5));
    EXPECT_EQ(Local(item), Vector3(-190 + 200, 20, 0));
    item->RecycleStation();
    EXPECT_FALSE(item->StayWhenRelease);
    EXPECT_FALSE(item->Staying());
    EXPECT_EQ(item->sceneObject().parent(), home);
    EXPECT_EQ(Local(item), Vector3(10, 20, 0));
}

TEST_F(DragDropItemTest, TheRightAndMiddleButtonsDoNothing) {
    DragDropItem* item = MakeItem();
    for (int button : {1, 2}) {
        input->Mouse(Action::Down, ix, iy, button);
        Frame();
        input->Mouse(Action::Moved, ix + 200, iy);
        Frame();
        EXPECT_FALSE(item->pressed());
        EXPECT_FALSE(item->dragging());
        EXPECT_EQ(item->sceneObject().parent(), home);
        input->Mouse(Action::Up, ix + 200, iy, button);
        Frame();
    }
    EXPECT_TRUE(heard.empty());
    // The left button drags.
    input->Mouse(Action::Down, ix, iy);
    Frame();
    input->Mouse(Action::Moved, ix + 50, iy);
    Frame();
    EXPECT_TRUE(item->dragging());
    EXPECT_EQ(item->dragID(), UiTouch::kMouse);
    input->Mouse(Action::Up, ix + 50, iy);
    Frame();
    EXPECT_FALSE(item->dragging());
}

TEST_F(DragDropItemTest, FocusLossReleasesWithNoTargetAndTheFingerMovesItNoMore) {
    DragDropItem* item = MakeItem();
    Drag(0, ix, iy, 560, 640, false);  // held over the target
    runtime->SendApplicationFocus(false);
    EXPECT_FALSE(item->dragging());
    EXPECT_EQ(item->sceneObject().parent(), home);
    EXPECT_EQ(Local(item), Vector3(10, 20, 0));
    EXPECT_TRUE(DragDropItem::draggedItems().empty());
    input->Touch(0, Action::Moved, 500, 700);
    Frame();
    input->Touch(0, Action::Ended, 500, 700);
    Frame();
    EXPECT_EQ(Local(item), Vector3(10, 20, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"start item"}));
    // Gaining focus, or losing it while idle, does nothing.
    runtime->SendApplicationFocus(true);
    runtime->SendApplicationFocus(false);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(DragDropItemTest, OnlyTheTouchThatDragsMovesTheItem) {
    // A drag id set beforehand is kept by StartDragging: finger 0 lifts the item but
    // neither moves nor drops it.
    auto* item = MakeItem<PinnedItem>();
    item->Pin(7);
    Drag(0, ix, iy, ix + 200, iy, false);
    EXPECT_TRUE(item->dragging());
    EXPECT_EQ(item->dragID(), 7);
    EXPECT_EQ(Local(item), Vector3(-190, 20, 0));
    // StopDragging ends it, over the given object.
    item->StopDragging(target);
    EXPECT_EQ(heard, (std::vector<std::string>{"start item", "release item on target"}));
    EXPECT_EQ(Local(item), Vector3(10, 20, 0));
    item->StopDragging(target);  // not dragging: nothing
    input->Touch(0, Action::Ended, ix + 200, iy);
    Frame();
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(item->dragID(), DragDropItem::kNoDrag);  // the press's release forgot it
}

TEST_F(DragDropItemTest, WithoutADragRootTheItemFollowsTheFingerInItsParent) {
    Object::DestroyImmediate(dragRoot);
    EXPECT_EQ(DragDropRoot::root(), nullptr);
    home->transform().SetLocalScale({2, 2, 1});
    DragDropItem* item = MakeItem();
    // The item's centre is now at world (-180, 40): screen (180, 680). 120 px right is 60 of
    // home's units, less the 10 before the drag started.
    Drag(0, 180, 680, 300, 680, false);
    EXPECT_EQ(item->sceneObject().parent(), home);
    EXPECT_EQ(Local(item), Vector3(10 + 50, 20, 0));
    EXPECT_FALSE(item->Staying());
    input->Touch(0, Action::Ended, 300, 680);
    Frame();
    EXPECT_EQ(Local(item), Vector3(10, 20, 0));
}

TEST_F(DragDropItemTest, ADisabledItemReleasesAndADestroyedOneJustLeavesTheList) {
    DragDropItem* item = MakeItem();
    Drag(0, ix, iy, 560, 640, false);
    item->SetEnabled(false);  // over the target
    EXPECT_EQ(heard, (std::vector<std::string>{"start item", "release item on target"}));
    EXPECT_EQ(item->sceneObject().parent(), home);
    input->Touch(0, Action::Ended, 560, 640);
    Frame();
    item->SetEnabled(true);
    heard.clear();

    // Destroyed with the drag root while it is carried: no callback, no move home, not listed.
    Drag(0, ix, iy, 560, 640, false);
    ASSERT_EQ(DragDropItem::draggedItems().size(), 1u);
    Ref<SceneObject> carried(&item->sceneObject());
    Object::Destroy(dragRoot);
    Frame();
    EXPECT_EQ(carried.Get(), nullptr);
    EXPECT_EQ(home->childCount(), 0);
    EXPECT_TRUE(DragDropItem::draggedItems().empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"start item"}));
}

TEST_F(DragDropItemTest, WhatTheReleaseCallbackDestroysIsNotTouchedAfterwards) {
    // The callback destroys the home container it was dropped on: the item stays under the
    // root rather than going down with it.
    home->AddComponent<BoxCollider>()->size = {400, 400, 0};
    DragDropItem* item = MakeItem();
    item->transform().SetLocalPosition({10, 20, 0});  // level with home: the later collider wins
    item->onDragDropRelease = [](SceneObject*, SceneObject* t) { Object::Destroy(t); };
    Ref<SceneObject> homeRef(home);
    Ref<DragDropItem> itemRef(item);
    Drag(0, ix, iy, ix + 30, iy);  // still over home
    Frame();
    EXPECT_EQ(homeRef.Get(), nullptr);
    ASSERT_NE(itemRef.Get(), nullptr);
    EXPECT_EQ(item->sceneObject().parent(), dragRoot);
    EXPECT_TRUE(DragDropItem::draggedItems().empty());

    // The callback destroys the item itself at once: the release stops there.
    SceneObject* other = SceneObject::Create("other", rootObject);
    item->RecycleStation();  // no home any more: stays
    EXPECT_EQ(item->sceneObject().parent(), dragRoot);
    item->sceneObject().SetParent(other);
    Ref<SceneObject> itemObject(&item->sceneObject());
    item->onDragDropRelease = [](SceneObject* i, SceneObject*) { Object::DestroyImmediate(i); };
    Drag(0, 360 - 180, 660, 560, 640);
    EXPECT_EQ(itemObject.Get(), nullptr);
    EXPECT_TRUE(DragDropItem::draggedItems().empty());
}

TEST_F(DragDropItemTest, InteractableSwitchesTheColliderAndContainersDefaultToThemselves) {
    DragDropItem* item = MakeItem();
    item->SetInteractable(false);
    EXPECT_FALSE(item->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(item->interactable());
    item->SetInteractable(true);
    EXPECT_TRUE(item->interactable());
    // Without a collider: false, and setting does nothing.
    auto* bare = SceneObject::Create("bare", rootObject)->AddComponent<DragDropItem>();
    EXPECT_FALSE(bare->interactable());
    bare->SetInteractable(true);
    EXPECT_FALSE(bare->interactable());

    auto* own = SceneObject::Create("own", rootObject)->AddComponent<DragDropContainer>();
    auto* set = SceneObject::Create("set", rootObject)->AddComponent<DragDropContainer>();
    set->reparentTarget = Ref<SceneObject>(home);
    Frame();
    EXPECT_EQ(own->reparentTarget.Get(), &own->sceneObject());
    EXPECT_EQ(set->reparentTarget.Get(), home);
    // The root goes with its object's activity.
    dragRoot->SetActive(false);
    EXPECT_EQ(DragDropRoot::root(), nullptr);
    dragRoot->SetActive(true);
    EXPECT_EQ(DragDropRoot::root(), &dragRoot->transform());
}

}  // namespace
