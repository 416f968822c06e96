// What the event camera tells the objects it hits (EventCamera.h). A component that
// derives from UiEventListener as well receives the events of its object's box collider;
// each method does nothing unless overridden. While a method runs,
// EventCamera::currentTouch() describes the touch.
#pragma once

#include "engine/Math.h"

namespace engine {

class UiEventListener {
public:
    virtual ~UiEventListener() = default;

    // The touch went down on the object (true), and later came up (false).
    virtual void OnUiPress(bool /*pressed*/) {}
    // The touch came up over the object without having dragged.
    virtual void OnUiClick() {}
    // The touch moved past the drag threshold.
    virtual void OnUiDragStart() {}
    // The dragging touch moved by `delta` screen pixels since the last frame.
    virtual void OnUiDrag(Vector2 /*delta*/) {}
    // The dragging touch came up.
    virtual void OnUiDragEnd() {}
    // The mouse wheel turned by `delta` (Input::mouseScrollDelta) over the object: sent
    // to the hovered object, once a frame the wheel moves.
    virtual void OnUiScroll(float /*delta*/) {}
    // The hovered object (EventCamera.h) became this object (true) or stopped being it
    // (false). Sent while no pointer is pressed; a press's hover change is told once it ends.
    virtual void OnUiHover(bool /*over*/) {}
    // A dragging touch came over the object (the pressed one too), or left it.
    virtual void OnUiDragOver() {}
    virtual void OnUiDragOut() {}
};

}  // namespace engine
