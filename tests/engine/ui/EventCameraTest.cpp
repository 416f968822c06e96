// The event camera: which collider a touch hits, and what the hit object's listeners hear.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/UiEventListener.h"
#include "engine/UiPanel.h"
#include "engine/UiWidget.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

using Action = InputEvent::Action;

std::vector<std::string> gHeard;

class Ear : public Component, public UiEventListener {
public:
    std::string tag = "ear";
    bool destroyObjectOnPress = false;
    bool destroyColliderOnPress = false;
    bool throwOnPress = false;

    void OnUiPress(bool pressed) override {
        Hear(pressed ? "press" : "release");
        if (!pressed) return;
        if (destroyObjectOnPress) Object::Destroy(&sceneObject());
        if (destroyColliderOnPress) Object::Destroy(GetComponent<BoxCollider>());
        if (throwOnPress) throw std::runtime_error("deaf");
    }
    void OnUiClick() override { Hear("click"); }
    void OnUiDragStart() override { Hear("drag start"); }
    void OnUiDrag(Vector2 delta) override {
        Hear("drag " + std::to_string(static_cast<int>(delta.x)) + "," + std::to_string(static_cast<int>(delta.y)));
    }
    void OnUiDragEnd() override { Hear("drag end"); }

private:
    void Hear(const std::string& what) {
        const UiTouch* touch = EventCamera::currentTouch();
        gHeard.push_back(tag + ": " + what + (touch && touch->pressed == &sceneObject() ? "" : " (no touch)"));
    }
};

class Box : public UiWidget {};

class EventCameraTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        gHeard.clear();
    }
    Ear* Listen(SceneObject* o, const std::string& tag) {
        auto* ear = o->AddComponent<Ear>();
        ear->tag = tag;
        return ear;
    }
    // The object of the top collider at a screen pixel; nullptr when none.
    SceneObject* Hit(float x, float y) const {
        BoxCollider* c = camera->Raycast({x, y});
        return c ? &c->sceneObject() : nullptr;
    }
    // The 720 x 1280 screen's centre, (360, 640), is the UI origin.
    static constexpr float cx = 360, cy = 640;
};

TEST_F(EventCameraTest, PanelDepthThenWidgetDepthThenNearerThenLaterDecidesTheHit) {
    auto* low = SceneObject::Create("low", rootObject)->AddComponent<UiPanel>();
    auto* high = SceneObject::Create("high", rootObject)->AddComponent<UiPanel>();
    low->SetDepth(1);
    high->SetDepth(2);
    // In the higher panel, a widget of depth 0; in the lower one, of depth 50.
    SceneObject* a = Button("a", &high->sceneObject(), 0, 0, 100, 100);
    a->AddComponent<Box>()->SetDepth(0);
    SceneObject* b = Button("b", &low->sceneObject(), 0, 0, 100, 100);
    b->AddComponent<Box>()->SetDepth(50);
    EXPECT_EQ(Hit(cx, cy), a);

    // In one panel the widget depth decides; the widget may sit below the collider.
    high->SetDepth(1);
    EXPECT_EQ(Hit(cx, cy), b);
    SceneObject* c = Button("c", &high->sceneObject(), 0, 0, 100, 100);
    SceneObject::Create("art", c)->AddComponent<Box>()->SetDepth(60);
    EXPECT_EQ(Hit(cx, cy), c);

    // Equal depths: the nearer one along the view axis wins, then the later one.
    SceneObject* d = Button("d", &high->sceneObject(), 0, 0, 100, 100, -1);
    SceneObject::Create("art", d)->AddComponent<Box>()->SetDepth(60);
    EXPECT_EQ(Hit(cx, cy), d);
    d->transform().SetLocalPosition({0, 0, 0});
    SceneObject* e = Button("e", &high->sceneObject(), 0, 0, 100, 100);
    SceneObject::Create("art", e)->AddComponent<Box>()->SetDepth(60);
    EXPECT_EQ(Hit(cx, cy), e);

    // Outside every box, nothing; the edge still counts.
    EXPECT_EQ(Hit(cx + 51, cy), nullptr);
    EXPECT_NE(Hit(cx + 50, cy - 50), nullptr);
}

TEST_F(EventCameraTest, OnlyEnabledActiveVisibleCollidersWithinTheDepthRangeAreHit) {
    SceneObject* o = Button("o", rootObject, 0, 0, 100, 100);
    auto* collider = o->GetComponent<BoxCollider>();
    ASSERT_NE(Hit(cx, cy), nullptr);
    collider->SetEnabled(false);
    EXPECT_EQ(Hit(cx, cy), nullptr);
    collider->SetEnabled(true);
    o->SetActive(false);
    EXPECT_EQ(Hit(cx, cy), nullptr);
    o->SetActive(true);
    o->SetLayer(11);
    camera->cullingMask = 1 << 5;
    EXPECT_EQ(Hit(cx, cy), nullptr);
    camera->cullingMask = 1 << 11;
    EXPECT_NE(Hit(cx, cy), nullptr);
    EXPECT_EQ(UiCamera::FindForLayer(11), camera);
    EXPECT_EQ(UiCamera::FindForLayer(5), nullptr);
    // Sent back beyond the far plane (a frame in the background), it is out of touch.
    o->transform().SetLocalPosition({0, 0, camera->farClipPlane + 1});
    EXPECT_EQ(Hit(cx, cy), nullptr);
    o->transform().SetLocalPosition({0, 0, camera->farClipPlane});
    EXPECT_NE(Hit(cx, cy), nullptr);
    // A box off the centre, moved and scaled with its parent.
    camera->cullingMask = -1;
    SceneObject* group = SceneObject::Create("group", rootObject);
    group->transform().SetLocalPosition({200, 300, 0});
    group->transform().SetLocalScale({2, 2, 1});
    SceneObject* off = Button("off", group, 10, 0, 20, 20);
    off->GetComponent<BoxCollider>()->center = {5, 0, 0};
    // World x of the box: 200 + 2 * (10 + 5 +- 10) = 210..250.
    EXPECT_EQ(Hit(cx + 212, cy + 300), off);
    EXPECT_EQ(Hit(cx + 205, cy + 300), nullptr);
}

TEST_F(EventCameraTest, ATapClicksADragPastTheThresholdDoesNot) {
    SceneObject* button = Button("button", rootObject, 0, 0, 200, 200);
    Listen(button, "b");

    Tap(cx, cy);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b: press", "b: release", "b: click"}));
    EXPECT_EQ(EventCamera::selectedObject(), button);
    gHeard.clear();

    // Moving within the threshold (10 px) still clicks.
    input->Touch(3, Action::Began, cx, cy);
    Frame();
    input->Touch(3, Action::Moved, cx + 6, cy + 8);  // 10 px away: not past it
    Frame();
    input->Touch(3, Action::Ended, cx + 6, cy + 8);
    Frame();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b: press", "b: release", "b: click"}));
    gHeard.clear();

    // Past it: a drag, and no click.
    input->Touch(0, Action::Began, cx, cy);
    Frame();
    input->Touch(0, Action::Moved, cx + 4, cy);
    Frame();
    input->Touch(0, Action::Moved, cx + 15, cy - 2);
    Frame();
    Frame();  // no movement, no drag
    input->Touch(0, Action::Moved, cx + 20, cy - 2);
    Frame();
    input->Touch(0, Action::Ended, cx + 20, cy - 2);
    Frame();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b: press", "b: drag start", "b: drag 11,-2", "b: drag 5,0",
                                                "b: drag end", "b: release"}));
    gHeard.clear();

    // Released off the button without a drag (a wide threshold): no click. The mouse
    // stands in when no finger is down.
    camera->dragThreshold = 500;
    input->Mouse(Action::Down, cx, cy);
    Frame();
    input->Mouse(Action::Up, cx + 5, cy + 150);
    Frame();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b: press", "b: release"}));
    gHeard.clear();
    input->Mouse(Action::Down, cx, cy);
    input->Mouse(Action::Up, cx, cy);
    Frame();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b: press", "b: release", "b: click"}));
    gHeard.clear();

    // A press on nothing selects nothing and tells no one.
    Tap(10, 10);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(EventCamera::selectedObject(), nullptr);
}

TEST_F(EventCameraTest, TheClickNotificationCanAskForAClickAlwaysOrNever) {
    SceneObject* button = Button("button", rootObject, 0, 0, 200, 200);
    Listen(button, "b");
    class Switch : public Component, public UiEventListener {
    public:
        UiClickNotification mode = UiClickNotification::Always;
        void OnUiPress(bool pressed) override {
            if (pressed) EventCamera::currentTouch()->clickNotification = mode;
        }
    };
    auto* sw = button->AddComponent<Switch>();
    input->Touch(0, Action::Began, cx, cy);
    Frame();
    input->Touch(0, Action::Moved, cx + 50, cy);
    Frame();
    input->Touch(0, Action::Ended, cx + 50, cy);
    Frame();
    EXPECT_EQ(gHeard.back(), "b: click");
    gHeard.clear();
    sw->mode = UiClickNotification::None;
    Tap(cx, cy);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b: press", "b: release"}));
}

TEST_F(EventCameraTest, AnObjectOrColliderDestroyedDuringADeliveryIsNotCalledAgain) {
    // The first listener destroys its object: the second is not called, and the tap's
    // release and click in the same frame go nowhere.
    SceneObject* one = Button("one", rootObject, 0, 0, 100, 100);
    Listen(one, "first")->destroyObjectOnPress = true;
    Listen(one, "second");
    Tap(cx, cy);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"first: press"}));
    gHeard.clear();
    Frame();  // the destroy took effect at the end of the last frame
    EXPECT_EQ(Hit(cx, cy), nullptr);

    // Destroying only the collider stops the deliveries to the object as well.
    SceneObject* two = Button("two", rootObject, 0, 0, 100, 100);
    Listen(two, "first")->destroyColliderOnPress = true;
    Listen(two, "second");
    input->Touch(0, Action::Began, cx, cy);
    Frame();
    input->Touch(0, Action::Moved, cx + 30, cy);
    input->Touch(0, Action::Ended, cx + 30, cy);
    Frame();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"first: press"}));
    gHeard.clear();

    // A listener that throws is logged; the next one still hears.
    SceneObject* three = Button("three", rootObject, 0, 0, 100, 100);
    Listen(three, "loud")->throwOnPress = true;
    Listen(three, "next");
    Tap(cx, cy);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"loud: press", "next: press", "loud: release", "next: release",
                                                "loud: click", "next: click"}));
    EXPECT_EQ(ErrorsWith("deaf"), 1);
}

TEST_F(EventCameraTest, TheFirstTouchIsFollowedAndTheHoveredObjectKept) {
    SceneObject* left = Button("left", rootObject, -200, 0, 100, 100);
    SceneObject* right = Button("right", rootObject, 200, 0, 100, 100);
    Listen(left, "l");
    Listen(right, "r");
    // Finger 1 down on the left, then finger 0 on the right: the camera keeps finger 1.
    input->Touch(1, Action::Began, cx - 200, cy);
    Frame();
    EXPECT_EQ(EventCamera::hoveredObject(), left);
    input->Touch(0, Action::Began, cx + 200, cy);
    Frame();
    input->Touch(0, Action::Ended, cx + 200, cy);
    input->Touch(1, Action::Ended, cx - 200, cy);
    Frame();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"l: press", "l: release", "l: click"}));
    // Two fingers: the lowest id is followed; the other coming up a frame later starts
    // nothing.
    gHeard.clear();
    input->Touch(1, Action::Began, cx - 200, cy);
    input->Touch(0, Action::Began, cx + 200, cy);
    Frame();
    input->Touch(0, Action::Ended, cx + 200, cy);
    Frame();
    input->Touch(1, Action::Ended, cx - 200, cy);
    Frame();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"r: press", "r: release", "r: click"}));
    // With no finger down, the mouse pointer hovers.
    input->Mouse(Action::Moved, cx + 200, cy);
    Frame();
    EXPECT_EQ(EventCamera::hoveredObject(), right);
    input->Mouse(Action::Moved, 0, 0);
    Frame();
    EXPECT_EQ(EventCamera::hoveredObject(), nullptr);
    EXPECT_FALSE(camera->pressing());
}

TEST_F(EventCameraTest, ADragEndsBeforeItsPressIsReleasedAndReadsWhereItCameUp) {
    // The drag end still sees the touch, and the object under the pointer where it came up
    // (though it moved onto it only in the frame it came up); the release follows.
    SceneObject* from = Button("from", rootObject, 0, 0, 100, 100);
    Button("onto", rootObject, 300, 0, 100, 100);
    class Drop : public Component, public UiEventListener {
    public:
        void OnUiDragEnd() override {
            const UiTouch* touch = EventCamera::currentTouch();
            const SceneObject* over = EventCamera::hoveredObject();
            gHeard.push_back("drop " + std::to_string(touch ? touch->id : 99) + " over " + (over ? over->name() : "-"));
        }
    };
    Listen(from, "f");
    from->AddComponent<Drop>();
    input->Touch(2, Action::Began, cx, cy);
    Frame();
    input->Touch(2, Action::Moved, cx + 40, cy);
    Frame();
    input->Touch(2, Action::Ended, cx + 300, cy);
    Frame();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"f: press", "f: drag start", "f: drag 40,0", "f: drag 260,0",
                                                "f: drag end", "drop 2 over onto", "f: release"}));
    gHeard.clear();

    // The right and the middle mouse button press, drag and release with ids -2 and -3; the
    // left one wins when several go down in one frame.
    for (int button : {1, 2}) {
        input->Mouse(Action::Down, cx, cy, button);
        Frame();
        input->Mouse(Action::Moved, cx + 30, cy);
        Frame();
        input->Mouse(Action::Up, cx + 30, cy, button);
        Frame();
        const std::string id = std::to_string(-1 - button);
        EXPECT_EQ(gHeard, (std::vector<std::string>{"f: press", "f: drag start", "f: drag 30,0", "f: drag end",
                                                    "drop " + id + " over from", "f: release"}))
            << button;
        EXPECT_FALSE(camera->pressing());
        gHeard.clear();
    }
    input->Mouse(Action::Down, cx + 300, cy, 1);
    input->Mouse(Action::Down, cx + 300, cy, 0);
    Frame();
    input->Mouse(Action::Up, cx + 300, cy, 1);
    Frame();
    EXPECT_TRUE(camera->pressing());  // the left button is followed, and still down
    input->Mouse(Action::Up, cx + 300, cy, 0);
    Frame();
    EXPECT_FALSE(camera->pressing());
    EXPECT_TRUE(gHeard.empty());  // "onto" has no listener
}

// Hears only the hover and drag-over notices, tagged by its object's name.
class Watcher : public Component, public UiEventListener {
public:
    void OnUiHover(bool over) override { gHeard.push_back(name() + (over ? ": hover" : ": unhover")); }
    void OnUiDragOver() override { gHeard.push_back(name() + ": drag over"); }
    void OnUiDragOut() override { gHeard.push_back(name() + ": drag out"); }
};

TEST_F(EventCameraTest, HoverIsToldWhileNothingIsPressedAndADragTellsWhatItEntersAndLeaves) {
    SceneObject* a = Button("a", rootObject, 0, 0, 100, 100);
    SceneObject* b = Button("b", rootObject, 200, 0, 100, 100);
    a->AddComponent<Watcher>();
    b->AddComponent<Watcher>();
    input->Mouse(Action::Moved, cx, cy);
    Frame();
    EXPECT_TRUE(EventCamera::IsHighlighted(*a));
    input->Mouse(Action::Moved, cx + 200, cy);
    Frame();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a: hover", "a: unhover", "b: hover"}));
    EXPECT_EQ(EventCamera::controlScheme(), UiControlScheme::Mouse);
    gHeard.clear();

    // A touch from a across to b and back: drag out and over, the pressed object too; the
    // hover waits for the end of the press (b was told last, nothing is under the finger).
    input->Touch(0, Action::Began, cx, cy);
    Frame();
    EXPECT_EQ(EventCamera::controlScheme(), UiControlScheme::Touch);
    // Between frames the followed touch is the active one.
    EXPECT_TRUE(EventCamera::IsTouchPressed(*a));
    EXPECT_TRUE(EventCamera::IsTouchOver(*a));
    input->Touch(0, Action::Moved, cx + 200, cy);
    Frame();
    input->Touch(0, Action::Moved, cx, cy);
    Frame();
    input->Touch(0, Action::Ended, cx, cy);
    Frame();
    EXPECT_EQ(EventCamera::activeTouch(), nullptr);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a: drag out", "b: drag over", "b: drag out", "a: drag over",
                                                "b: unhover"}));
}

}  // namespace
