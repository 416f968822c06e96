// The drag item: a UI object that a finger lifts out of its place, carries on a plane and
// drops. The item itself moves: on drag start it goes under the drag root (DragDropRoot.h)
// with its world position kept, on release back home to its station, unless it is told to
// stay. The event camera (engine/EventCamera.h) delivers press, drag start, drag and drag
// end to it; touch ids -2 and -3 (the right and the middle mouse button) are ignored.
//
// - Press: remembers the hit point and the drag plane through it (facing the item's back,
//   (0, 0, -1) turned by its rotation); the press's release forgets the touch (mDragID
//   back to kNoDrag).
// - Drag start (enabled and pressed): StartDragging. It takes the touch's movement so far
//   (smoothDragStart, so the item does not jump) and its id, then lifts the item: into
//   draggedItems, collider off (so that it does not hide the drop target), home container
//   and station taken unless it already sits under the drag root (Staying), reparented
//   under the root, local z 0, onDragDropStart, then the parents-changed notice.
// - Drag (only the touch mDragID): the touch stops being a click; the screen point less the
//   start offset is cast onto the plane and the movement since the last point, in the drag
//   root's local units, is added to the item's local position. Without a drag root the
//   item's parent stands in, so the item follows the finger there too.
// - Drag end (the touch mDragID), StopDragging, a disable while dragging (over the hovered
//   object) and a focus loss while dragging (over nothing) release the item: collider on;
//   over a target onDragDropRelease, over nothing with StayDragFree the station moves to
//   the drop point (SnapToStation, constrained); unless StayWhenRelease the item goes home
//   at (station x, station y, 0) with no rotation; the notice; out of draggedItems.
//
// The toolkit has one kind of touch area, the box collider: it is the item's collider
// (mCollider; none when the object has no box collider).
//
// Sound behaviour: an item destroyed while dragging just leaves draggedItems (no callback,
// no move); after the release callback nothing touches what it destroyed (an item
// destroyed at once ends the release there; a home container that is gone or going keeps
// the item where it is).
//
// A callback runs from a copy, so a handler that replaces or clears its own callback while
// it runs finishes that call. Destruction clears both callbacks and releases every stored
// function.
//
// Template type "DragDropItem" (field "smoothDragStart", default true). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ray.h"
#include "engine/UiEventListener.h"
#include "platform/ScriptHandles.h"
#include "scriptapi/ScriptFuncMap.h"

namespace engine {
class FieldTable;
class Transform;
}  // namespace engine

class DragDropItem : public engine::Component, public engine::UiEventListener {
public:
    static constexpr const char* kTypeName = "DragDropItem";
    static constexpr std::int32_t kNoDrag = -100;

    // The object's drag item, added when missing; none for no object.
    static DragDropItem* GetScript(engine::SceneObject* object);
    // The items being dragged, each once, in the order their drags started.
    static const std::vector<engine::Ref<DragDropItem>>& draggedItems();

    // Stores fn (which may be none) under name, releasing a function stored there before.
    void SetScriptFunc(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn);
    // Releases every stored function and empties the map.
    void ClearScriptFunc();

    // Calls onDragDropStart with the item's object, when set.
    void RaiseDragDropStart();
    // Calls onDragDropRelease with the item's object and the target, when set.
    void RaiseDragDropRelease(engine::SceneObject* target);

    // Starts the drag (see above); the current touch, when a delivery runs, gives the start
    // offset and the drag id.
    virtual void StartDragging();
    // When dragging: stops and releases over target (none: over nothing).
    void StopDragging(engine::SceneObject* target);
    // Moves the home station to a world position, in the home container's units. Nothing
    // without a home container. With constrain, the container's panel must clip (else the
    // station stays); the item's widget bounds, centred there, are pushed inside its clip
    // area.
    void SnapToStation(engine::Vector3 world, bool constrain);
    // StayWhenRelease off; home at (station x, station y, 0) with no rotation; the notice.
    void RecycleStation();

    // The collider's enabled flag (false without one); setting switches the collider.
    bool interactable() const;
    void SetInteractable(bool on);
    // True while the item sits right under the drag root.
    bool Staying() const;

    bool dragging() const { return mIsDragging; }
    bool pressed() const { return mPressed; }
    std::int32_t dragID() const { return mDragID; }
    engine::Vector3 station() const { return mBasedStation; }
    // The home container (the parent when the last drag started); none before.
    engine::SceneObject* home() const { return mParent.Get(); }

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

    void OnUiPress(bool pressed) override;
    void OnUiDragStart() override;
    void OnUiDrag(engine::Vector2 delta) override;
    void OnUiDragEnd() override;

    bool smoothDragStart = true;

protected:
    engine::Transform* mTrans = nullptr;
    bool mIsDragging = false;
    bool mPressed = false;
    engine::Ref<engine::SceneObject> mParent;
    engine::Plane mPlane;
    std::int32_t mDragID = kNoDrag;
    engine::Vector2 mDragStartOffset;
    engine::Vector3 mLastPos;

public:
    bool StayWhenRelease = false;
    bool StayDragFree = false;

protected:
    engine::SceneObject* mGo = nullptr;
    engine::Ref<engine::BoxCollider> mCollider;
    engine::Vector3 mBasedStation;

public:
    std::function<void(engine::SceneObject* item, engine::SceneObject* target)> onDragDropRelease;
    std::function<void(engine::SceneObject* item)> onDragDropStart;
    ScriptFuncMap callbackFunc{5};

protected:
    void Awake() override;
    void OnEnable() override {}
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    // The lift of a drag start, and the release over a target (none: nothing).
    void Lift();
    void Release(engine::SceneObject* target);
    void GoHome();
    void SetColliderEnabled(bool on);
    void Forget();
};
