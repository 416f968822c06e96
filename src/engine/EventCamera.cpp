/*
 * Turns touch and mouse input into calls on UiEventListener components. Update follows one pointer
 * at a time through Press, Move and Release, then refreshes the hover and passes on the wheel.
 * Raycast picks the collider under a screen point. Press, drag, release and click calls go through
 * Notify to the object that was pressed, while hover, drag-over, drag-out and scroll calls go
 * through NotifyObject to the object given. The state behind the static getters is shared by the
 * cameras.
 */
#include "engine/EventCamera.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string>
#include <vector>

#include "engine/FieldTable.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UiEventListener.h"
#include "engine/UiPanel.h"
#include "engine/UiRoot.h"
#include "engine/UiWidget.h"

namespace engine {

namespace {

// One instance serves every camera. touch and camera are set only around a listener call; the
// other fields keep their value between calls.
struct Shared {
    UiTouch* touch = nullptr;
    EventCamera* camera = nullptr;
    Ref<SceneObject> selected;
    Ref<SceneObject> hovered;
    Vector3 lastHit{0, 0, 0};
    UiTouch* followed = nullptr;  // the touch of the camera following a pressed pointer
    UiControlScheme scheme = UiControlScheme::Mouse;
};

Shared& shared() {
    static Shared s;
    return s;
}

// True when the object or one above it waits for its (deferred) destruction.
bool Going(const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent())
        if (o->IsDestroyPending()) return true;
    return false;
}

// The mouse button behind a mouse touch id (-1 left, -2 right, -3 middle).
int MouseButton(int id) { return UiTouch::kMouse - id; }

bool Going(const Component* component) { return component->IsDestroyPending() || Going(&component->sceneObject()); }

// The widget depth a collider's object ranks by.
int WidgetDepth(const SceneObject& object) {
    // The object's own widget decides, even when a child widget has a higher depth. Only without
    // one is the highest enabled widget below it taken, or INT_MIN if there is none.
    if (const UiWidget* own = object.GetComponent<UiWidget>()) return own->depth();
    int best = INT_MIN;
    for (const UiWidget* w : object.GetComponentsInChildren<UiWidget>())
        if (w->enabled() && w->depth() > best) best = w->depth();
    return best;
}

float Distance(const Transform& camera, Vector3 world) {
    // Projects the offset onto the camera's forward axis, so only depth counts and a sideways
    // shift does not make a collider farther.
    const Vector3 axis = camera.rotation() * Vector3(0, 0, 1);
    const Vector3 d = world - camera.position();
    return d.x * axis.x + d.y * axis.y + d.z * axis.z;
}

}  // namespace

UiTouch* EventCamera::currentTouch() { return shared().touch; }
EventCamera* EventCamera::currentCamera() { return shared().camera; }
SceneObject* EventCamera::selectedObject() { return shared().selected.Get(); }
SceneObject* EventCamera::hoveredObject() { return shared().hovered.Get(); }
Vector3 EventCamera::lastHit() { return shared().lastHit; }
// Inside a listener call the touch being reported comes first; between calls the followed pointer
// answers.
UiTouch* EventCamera::activeTouch() { return shared().touch ? shared().touch : shared().followed; }
bool EventCamera::IsTouchOver(const SceneObject& object) {
    const UiTouch* t = activeTouch();
    return t && t->over.Get() == &object;
}
bool EventCamera::IsTouchPressed(const SceneObject& object) {
    const UiTouch* t = activeTouch();
    return t && t->pressed.Get() == &object;
}
bool EventCamera::IsHighlighted(const SceneObject& object) { return hoveredObject() == &object; }
UiControlScheme EventCamera::controlScheme() { return shared().scheme; }

BoxCollider* EventCamera::Raycast(Vector2 screen) const {
    const Vector3 world = ScreenToWorldPoint(screen);
    std::vector<BoxCollider*> colliders;
    if (const UiRoot* r = root()) {
        colliders = r->sceneObject().GetComponentsInChildren<BoxCollider>();
    } else if (const Scene* scene = Scene::Current()) {
        for (int i = 0; i < scene->rootCount(); ++i)
            for (BoxCollider* c : scene->GetRoot(i)->GetComponentsInChildren<BoxCollider>()) colliders.push_back(c);
    }
    BoxCollider* best = nullptr;
    int bestPanel = 0, bestWidget = 0;
    float bestDistance = 0;
    for (BoxCollider* c : colliders) {
        if (!c->enabled() || Going(c) || !SeesLayer(c->sceneObject().layer())) continue;
        const Vector3 centre = c->transform().TransformPoint(c->center);
        if (!InDepthRange(centre) || !c->ContainsWorldPoint(world)) continue;
        const UiPanel* panel = UiPanel::Find(c->sceneObject());
        // Ranking is panel depth, then widget depth, then nearness: a widget at depth 1 in panel 5
        // beats one at depth 90 in panel 4. Having no panel counts as the lowest depth.
        const int panelDepth = panel ? panel->depth() : INT_MIN;
        const int widgetDepth = WidgetDepth(c->sceneObject());
        const float distance = Distance(transform(), centre);
        // Later colliders win ties of all three: they come later in the hierarchy.
        const bool wins = !best || panelDepth > bestPanel ||
                          (panelDepth == bestPanel &&
                           (widgetDepth > bestWidget || (widgetDepth == bestWidget && distance <= bestDistance)));
        if (wins) {
            best = c;
            bestPanel = panelDepth;
            bestWidget = widgetDepth;
            bestDistance = distance;
        }
    }
    // A miss leaves the previous hit point in place.
    if (best) shared().lastHit = world;
    return best;
}

template <class F>
void EventCamera::NotifyObject(SceneObject& target, F&& call) {
    // The listeners are collected before the first call, because a callback may add, remove or
    // destroy components while the loop runs.
    std::vector<Ref<Component>> listeners;
    for (int i = 0; i < target.componentCount(); ++i)
        if (Component* c = target.GetComponentAt(i); dynamic_cast<UiEventListener*>(c)) listeners.emplace_back(c);
    Ref<SceneObject> object(&target);
    Shared& s = shared();
    // A callback can lead to further notifications, so the outer touch and camera are kept and put
    // back after each call.
    UiTouch* outerTouch = s.touch;
    EventCamera* outerCamera = s.camera;
    for (const Ref<Component>& ref : listeners) {
        // Rechecked before each listener, as an earlier one may have destroyed the target.
        if (!object.Get() || Going(object.Get())) break;
        Component* c = ref.Get();
        if (!c || Going(c) || !c->isActiveAndEnabled()) continue;
        s.touch = &mTouch;
        s.camera = this;
        try {
            call(*dynamic_cast<UiEventListener*>(c));
        } catch (const std::exception& e) {
            Log::Error("EventCamera: a listener on '" + c->name() + "' failed: " + e.what());
        }
        s.touch = outerTouch;
        s.camera = outerCamera;
    }
}

void EventCamera::NotifyHover() {
    SceneObject* now = shared().hovered.Get();
    if (now && Going(now)) now = nullptr;
    SceneObject* told = mHoverTold.Get();
    if (now == told) return;
    // Recorded before the callbacks, so a nested NotifyHover compares with the new state. The
    // object left is told first, and the new one only if that callback has not changed the hover
    // meanwhile.
    mHoverTold = Ref<SceneObject>(now);
    if (told && !Going(told)) NotifyObject(*told, [](UiEventListener& l) { l.OnUiHover(false); });
    if (now && mHoverTold.Get() == now) NotifyObject(*now, [](UiEventListener& l) { l.OnUiHover(true); });
}

template <class F>
void EventCamera::Notify(F&& call) {
    // Unlike NotifyObject, this also needs the pressed collider to survive. The loop rereads
    // mTouch before each listener, so it ends if OnDisable resets the touch midway.
    SceneObject* target = mTouch.pressed.Get();
    if (!target) return;
    std::vector<Ref<Component>> listeners;
    for (int i = 0; i < target->componentCount(); ++i)
        if (Component* c = target->GetComponentAt(i); dynamic_cast<UiEventListener*>(c)) listeners.emplace_back(c);
    Shared& s = shared();
    UiTouch* outerTouch = s.touch;
    EventCamera* outerCamera = s.camera;
    for (const Ref<Component>& ref : listeners) {
        // The object or its collider may go while its listeners run.
        const BoxCollider* collider = mTouch.collider.Get();
        if (!mTouch.pressed.Get() || Going(mTouch.pressed.Get()) || !collider || Going(collider)) break;
        Component* c = ref.Get();
        if (!c || Going(c) || !c->isActiveAndEnabled()) continue;
        s.touch = &mTouch;
        s.camera = this;
        try {
            call(*dynamic_cast<UiEventListener*>(c));
        } catch (const std::exception& e) {
            Log::Error("EventCamera: a listener on '" + c->name() + "' failed: " + e.what());
        }
        s.touch = outerTouch;
        s.camera = outerCamera;
    }
}

// Starts following a pointer. The selection and the followed touch are set before listeners hear
// of the press, so they can already query them. Pressing empty space clears the selection.
void EventCamera::Press(int id, Vector2 position) {
    mTracking = true;
    mTouch = UiTouch();
    mTouch.id = id;
    mTouch.position = mTouch.pressPosition = position;
    BoxCollider* hit = Raycast(position);
    mTouch.collider = Ref<BoxCollider>(hit);
    mTouch.pressed = Ref<SceneObject>(hit ? &hit->sceneObject() : nullptr);
    mTouch.over = mTouch.pressed;
    shared().selected = mTouch.pressed;
    shared().followed = &mTouch;
    shared().scheme = id >= 0 ? UiControlScheme::Touch : UiControlScheme::Mouse;
    Notify([](UiEventListener& l) { l.OnUiPress(true); });
}

void EventCamera::Move(Vector2 position) {
    // delta covers the last step and totalDelta the way since the press: pressed at x = 10, moved
    // to 14 and then 20, they are 6 and 10.
    mTouch.delta = position - mTouch.position;
    mTouch.position = position;
    mTouch.totalDelta = position - mTouch.pressPosition;
    if (mTouch.delta == Vector2()) return;
    // dragStarted stays set until the touch is reset, so coming back near the start does not end
    // the drag. The first OnUiDrag follows OnUiDragStart within the same move.
    if (!mTouch.dragStarted && mTouch.totalDelta.Magnitude() > dragThreshold) {
        mTouch.dragStarted = true;
        Notify([](UiEventListener& l) { l.OnUiDragStart(); });
    }
    if (mTouch.dragStarted) {
        const Vector2 delta = mTouch.delta;
        Notify([delta](UiEventListener& l) { l.OnUiDrag(delta); });
        const BoxCollider* under = Raycast(position);
        SceneObject* now = under ? &under->sceneObject() : nullptr;
        SceneObject* was = mTouch.over.Get();
        if (now != was) {
            // Stored before the callbacks, so IsTouchOver already answers for the new object while
            // the old one hears OnUiDragOut.
            mTouch.over = Ref<SceneObject>(now);
            if (was && !Going(was)) NotifyObject(*was, [](UiEventListener& l) { l.OnUiDragOut(); });
            if (now && !Going(now)) NotifyObject(*now, [](UiEventListener& l) { l.OnUiDragOver(); });
        }
    } else {
        const BoxCollider* under = Raycast(position);
        mTouch.over = Ref<SceneObject>(under ? &under->sceneObject() : nullptr);
    }
}

void EventCamera::Release(Vector2 position) {
    // The final step is processed first, so a jump on the release frame can still start a drag and
    // rule out a BasedOnDelta click.
    Move(position);
    mTracking = false;
    if (mTouch.dragStarted) {
        // Drag end reads what lies under the pointer where it came up.
        const BoxCollider* under = Raycast(position);
        shared().hovered = Ref<SceneObject>(under ? &under->sceneObject() : nullptr);
        Notify([](UiEventListener& l) { l.OnUiDragEnd(); });
    }
    Notify([](UiEventListener& l) { l.OnUiPress(false); });
    // Always allows a click even after a drag, BasedOnDelta only without one. Either way the
    // pointer must come up over the object that was pressed.
    const bool clickable = mTouch.clickNotification == UiClickNotification::Always ||
                           (mTouch.clickNotification == UiClickNotification::BasedOnDelta && !mTouch.dragStarted);
    if (clickable && mTouch.pressed.Get()) {
        const BoxCollider* over = Raycast(position);
        if (over && &over->sceneObject() == mTouch.pressed.Get()) Notify([](UiEventListener& l) { l.OnUiClick(); });
    }
    // Cleared last, because Notify finds its target through pressed and collider.
    mTouch.pressed = nullptr;
    mTouch.collider = nullptr;
    mTouch.over = nullptr;
    if (shared().followed == &mTouch) shared().followed = nullptr;
}

// Each frame takes one path: follow the pressed finger, follow the pressed mouse button, look at
// the first touch, or look for a new mouse press. While a pointer is followed, other fingers and
// buttons cannot start a press.
void EventCamera::Update() {
    if (mTracking && mTouch.id >= 0) {
        bool found = false;
        for (int i = 0; i < Input::touchCount() && !found; ++i) {
            const Touch t = Input::GetTouch(i);
            if (t.fingerId != mTouch.id) continue;
            found = true;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
                Release(t.position);
            else
                Move(t.position);
        }
        // A finger missing from the list is taken as lifted at its last known position, so the
        // press does not stay open.
        if (!found) Release(mTouch.position);
    } else if (mTracking) {
        if (Input::GetMouseButton(MouseButton(mTouch.id)))
            Move(Input::mousePosition());
        else
            Release(Input::mousePosition());
    } else if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        // A touch that ends without having been down in the last frame went down and up in
        // this one: a tap. One that was down already (another finger was followed) is not.
        const bool tap = t.phase == TouchPhase::Ended &&
                         std::find(mDownLastFrame.begin(), mDownLastFrame.end(), t.fingerId) == mDownLastFrame.end();
        if (t.phase == TouchPhase::Began || tap) Press(t.fingerId, t.position);
        if (tap) Release(t.position);
    } else {
        // The first mouse button that went down this frame: left, then right, then middle.
        for (int button = 0; button < 3; ++button) {
            if (!Input::GetMouseButtonDown(button)) continue;
            Press(UiTouch::kMouse - button, Input::mousePosition());
            if (!Input::GetMouseButton(button)) Release(Input::mousePosition());
            break;
        }
    }

    // Rebuilt after the pointer handling above, which needs the last frame's list to recognise a
    // tap.
    mDownLastFrame.clear();
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) mDownLastFrame.push_back(t.fingerId);
    }

    const Vector2 pointer = mTracking ? mTouch.position : Input::mousePosition();
    // With a touch present but none followed, there is no pointer to hover with, so hovered
    // becomes empty.
    const bool touching = !mTracking && Input::touchCount() > 0;
    const BoxCollider* under = touching ? nullptr : Raycast(pointer);
    shared().hovered = Ref<SceneObject>(under ? &under->sceneObject() : nullptr);

    // Hover callbacks wait while a pointer is held; a change is reported once it is released.
    if (!mTracking) NotifyHover();

    const float wheel = Input::mouseScrollDelta();
    if (wheel != 0)
        if (SceneObject* hovered = shared().hovered.Get(); hovered && !Going(hovered))
            NotifyObject(*hovered, [wheel](UiEventListener& l) { l.OnUiScroll(wheel); });
}

void EventCamera::OnDisable() {
    // Another camera's followed touch is left alone. No release or click is sent for a press cut
    // short here.
    if (shared().followed == &mTouch) shared().followed = nullptr;
    mTracking = false;
    mTouch = UiTouch();
    mDownLastFrame.clear();
}

void EventCamera::OnDestroy() {
    // followed points into this object, so it must not outlive the camera.
    if (shared().followed == &mTouch) shared().followed = nullptr;
    UiCamera::OnDestroy();
}

void EventCamera::RegisterFields(FieldTable& table) {
    UiCamera::RegisterFields(table);
    table.Add("dragThreshold", &EventCamera::dragThreshold);
}

}  // namespace engine
