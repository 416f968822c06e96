// The event camera: a UI camera (UiCamera.h) that turns the pointer into UI events.
//
// Each frame (in its Update) it follows one pointer: the first touch (the lowest finger
// id) or, while no touch is down, a mouse button (the left one, else the right, else the
// middle: the first that goes down), as engine::Input reports them. A finger or the button
// going down presses; moving drags; coming up releases. A touch that went
// down and up within one frame presses and releases in that frame; a finger that was
// already down while another was followed starts nothing when it comes up.
//
// Hit test: among the box colliders under the camera's UI root (the whole scene without
// a root) that are enabled, on objects active in the hierarchy, on a layer the camera
// sees and within its depth range, those that hold the pointer's world point. Of these
// the top one wins: the highest depth of its panel (the nearest UiPanel on the collider's
// object or above; none ranks below every panel), then the highest depth of its widget
// (the UiWidget on the collider's object, else the deepest widget below it; none ranks
// below every widget). Tie rule: the collider nearer the camera along its view axis wins;
// at the same distance, the one later in the hierarchy (drawn last) wins.
//
// Events, to the listener components (UiEventListener.h) of the pressed object, in
// component order:
//   press:  OnUiPress(true); the pressed object becomes the selected object;
//   move:   once the pointer is more than `dragThreshold` pixels (straight-line distance)
//           from where it went down, OnUiDragStart, once; from then on OnUiDrag(delta)
//           for every frame it moves, the frame of the start included;
//   release: OnUiDragEnd when it dragged; then OnUiPress(false); then OnUiClick when it
//           came up over the pressed object without a drag. The touch's click
//           notification can ask for a click always (also after a drag, still over the
//           object) or never.
// The hovered object is the object under the pointer each frame: the one under the
// pressed pointer, or under the mouse while nothing is pressed. A release that dragged
// takes it afresh where the pointer came up, before OnUiDragEnd.
//
// Deliveries stop for an object the moment it, an object above it, or its collider is
// destroyed (also a deferred destroy, pending until the frame ends): later events of the
// same delivery and of later frames are not sent to it. A listener that is destroyed,
// disabled or inactive is skipped. A listener that throws is logged and the others still
// get the event.
//
// Hover notice: at the end of each Update in which no pointer is pressed, when the hovered
// object differs from the one last told, OnUiHover(false) goes to the listeners of the old
// one and OnUiHover(true) to those of the new one. "Highlighted" (IsHighlighted) means
// hovered.
//
// Drag over and out: while a touch drags, the object under it is kept (UiTouch::over; the
// pressed object when it went down). When it changes, OnUiDragOut goes to the listeners of
// the object it left and OnUiDragOver to those of the object it came over.
//
// Control scheme: Touch once a finger was followed, Mouse once a mouse button went down
// (Mouse before either). There is no controller.
//
// Wheel: in a frame the mouse wheel turns (Input::mouseScrollDelta), OnUiScroll(delta) goes
// to the listeners of the hovered object, after the pointer's events.
//
// lastHit: the world point (on the UI root's plane) of the last hit test that found a
// collider; a listener of a press reads where the press went down.
//
// A camera that is disabled lets its pointer go without events.
//
// Template fields: the UI camera's, and "dragThreshold" (pixels, default 10).
#pragma once

#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/UiCamera.h"

namespace engine {

class UiEventListener;

enum class UiClickNotification : int { None = 0, Always = 1, BasedOnDelta = 2 };
enum class UiControlScheme : int { Mouse = 0, Touch = 1, Controller = 2 };

// The touch the event camera follows.
struct UiTouch {
    static constexpr int kMouse = -1;        // id of mouse button 0 (left)
    static constexpr int kRightMouse = -2;   // id of mouse button 1
    static constexpr int kMiddleMouse = -3;  // id of mouse button 2

    int id = kMouse;             // finger id, or a mouse button's id
    Vector2 position;            // screen pixels, now
    Vector2 pressPosition;       // where it went down
    Vector2 delta;               // movement in this frame
    Vector2 totalDelta;          // movement since it went down
    bool dragStarted = false;
    UiClickNotification clickNotification = UiClickNotification::BasedOnDelta;
    Ref<SceneObject> pressed;    // the object it went down on (none: nothing was hit)
    Ref<BoxCollider> collider;   // that object's collider
    Ref<SceneObject> over;       // the object under it now (while dragging: as last told)
};

class EventCamera : public UiCamera {
public:
    static constexpr const char* kTypeName = "EventCamera";

    float dragThreshold = 10.0f;

    // The touch being delivered while a listener runs; nullptr outside deliveries.
    static UiTouch* currentTouch();
    // The camera delivering while a listener runs; nullptr outside deliveries.
    static EventCamera* currentCamera();
    // The object the last press went down on (none when it hit nothing), and the object
    // under the pointer; none once destroyed.
    static SceneObject* selectedObject();
    static SceneObject* hoveredObject();
    // The touch being delivered, else the one a camera follows now; nullptr when none.
    static UiTouch* activeTouch();
    // Whether the active touch is over, or went down on, the object.
    static bool IsTouchOver(const SceneObject& object);
    static bool IsTouchPressed(const SceneObject& object);
    // Whether the object is the hovered one.
    static bool IsHighlighted(const SceneObject& object);
    static UiControlScheme controlScheme();
    // The world point of the last hit test that hit a collider (zero before any).
    static Vector3 lastHit();

    // The top collider at a screen pixel (the hit test above); nullptr when none.
    BoxCollider* Raycast(Vector2 screen) const;

    // True while this camera follows a pressed pointer.
    bool pressing() const { return mTracking; }

    static void RegisterFields(FieldTable& table);

protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Press(int id, Vector2 position);
    void Move(Vector2 position);
    void Release(Vector2 position);
    template <class F>
    void Notify(F&& call);
    template <class F>
    void NotifyObject(SceneObject& target, F&& call);
    void NotifyHover();

    UiTouch mTouch;
    bool mTracking = false;
    Ref<SceneObject> mHoverTold;
    // The fingers down at the end of the last frame.
    std::vector<int> mDownLastFrame;
};

}  // namespace engine
