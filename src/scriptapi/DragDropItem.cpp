/*
 * Carries a UI item from press to drop in steps that return early when their conditions fail.
 * OnUiPress arms the item and fixes the plane, OnUiDragStart leads to StartDragging and Lift,
 * OnUiDrag moves the item, and a drag end, a disable or a focus loss meet in StopDragging and
 * Release. A drag end has to arrive before the press's release, because that release resets
 * mDragID and mIsDragging. Script callbacks run in the middle of Lift and Release, so both hold a
 * Ref to notice when their own item is destroyed.
 */
#include "scriptapi/DragDropItem.h"

#include <algorithm>

#include "engine/Bounds.h"
#include "engine/EventCamera.h"
#include "engine/FieldTable.h"
#include "engine/Transform.h"
#include "engine/UiPanel.h"
#include "engine/UiWidget.h"
#include "scriptapi/ComponentOf.h"
#include "scriptapi/DragDropParts.h"

namespace {

std::vector<engine::Ref<DragDropItem>>& Dragged() {
    static std::vector<engine::Ref<DragDropItem>> items;
    return items;
}

// The right and the middle mouse button do not drag items.
bool Ignored(const engine::UiTouch* touch) {
    // No current touch counts as not ignored, so callers that need a touch test for it themselves.
    return touch && (touch->id == engine::UiTouch::kRightMouse || touch->id == engine::UiTouch::kMiddleMouse);
}

// True when the object or one above it waits for its destruction.
bool Going(const engine::SceneObject* object) {
    for (const engine::SceneObject* o = object; o; o = o->parent())
        if (o->IsDestroyPending()) return true;
    return false;
}

}  // namespace

DragDropItem* DragDropItem::GetScript(engine::SceneObject* object) {
    return ScriptApi::GetOrAddComponent<DragDropItem>(object);
}

// Drops the entries of destroyed items first. The result is the live list, so starting or ending a
// drag while iterating over it changes the vector underneath.
const std::vector<engine::Ref<DragDropItem>>& DragDropItem::draggedItems() {
    auto& items = Dragged();
    std::erase_if(items, [](const engine::Ref<DragDropItem>& r) { return !r.Get(); });
    return items;
}

void DragDropItem::SetScriptFunc(const std::string& name, std::shared_ptr<vorn::LuaFunction> fn) {
    callbackFunc.Set(name, std::move(fn));
}

void DragDropItem::ClearScriptFunc() { callbackFunc.Clear(); }

void DragDropItem::RaiseDragDropStart() { ScriptApi::FireSlot(onDragDropStart, &sceneObject()); }

void DragDropItem::RaiseDragDropRelease(engine::SceneObject* target) {
    ScriptApi::FireSlot(onDragDropRelease, &sceneObject(), target);
}

// Both stay flags are reset here, so values set before Awake are lost. The collider is looked up
// only here; without one, interactable() is false and SetColliderEnabled does nothing.
void DragDropItem::Awake() {
    mGo = &sceneObject();
    mTrans = &transform();
    StayWhenRelease = false;
    StayDragFree = false;
    mCollider = engine::Ref<engine::BoxCollider>(GetComponent<engine::BoxCollider>());
}

void DragDropItem::Start() {
    mGo = &sceneObject();
    mTrans = &transform();
}

bool DragDropItem::interactable() const {
    const engine::BoxCollider* c = mCollider.Get();
    return c && c->enabled();
}

void DragDropItem::SetInteractable(bool on) { SetColliderEnabled(on); }

void DragDropItem::SetColliderEnabled(bool on) {
    if (engine::BoxCollider* c = mCollider.Get()) c->SetEnabled(on);
}

bool DragDropItem::Staying() const {
    const engine::Transform* root = DragDropRoot::root();
    return root && mTrans && mTrans->parent() == root;
}

void DragDropItem::OnUiPress(bool pressed) {
    if (Ignored(engine::EventCamera::currentTouch())) return;
    if (pressed && !mPressed) {
        mPressed = true;
        mLastPos = engine::EventCamera::lastHit();
        mPlane = engine::Plane(mTrans->rotation() * engine::Vector3(0, 0, -1), mLastPos);
        mIsDragging = false;
    } else if (!pressed && mPressed) {
        mPressed = false;
        mDragID = kNoDrag;
        mIsDragging = false;
    }
}

void DragDropItem::OnUiDragStart() {
    if (Ignored(engine::EventCamera::currentTouch())) return;
    if (enabled() && mPressed) StartDragging();
}

void DragDropItem::StartDragging() {
    const engine::UiTouch* touch = engine::EventCamera::currentTouch();
    if (smoothDragStart && touch) mDragStartOffset = touch->totalDelta;
    // The first touch keeps the drag: with mDragID 0, a second finger with id 1 changes nothing
    // here and OnUiDrag drops its moves.
    if (mDragID == kNoDrag && touch) mDragID = touch->id;
    if (mIsDragging) return;
    mIsDragging = true;
    Lift();
}

void DragDropItem::Lift() {
    auto& items = Dragged();
    if (std::find(items.begin(), items.end(), engine::Ref<DragDropItem>(this)) == items.end())
        items.emplace_back(this);
    SetColliderEnabled(false);
    // An item left under the root by StayWhenRelease keeps its earlier home and station when
    // dragged again, so RecycleStation can still bring it back there.
    if (!Staying()) {
        mParent = engine::Ref<engine::SceneObject>(mGo->parent());
        mBasedStation = mTrans->localPosition();
        if (engine::Transform* root = DragDropRoot::root()) mTrans->SetParent(root, true);
    }
    engine::Vector3 local = mTrans->localPosition();
    local.z = 0;
    mTrans->SetLocalPosition(local);
    // The start callback may destroy the item, so mGo is used afterwards only if this Ref still
    // finds it.
    engine::Ref<DragDropItem> alive(this);
    RaiseDragDropStart();
    if (alive.Get()) engine::UiWidget::MarkParentAsChanged(*mGo);
}

void DragDropItem::OnUiDrag(engine::Vector2) {
    engine::UiTouch* touch = engine::EventCamera::currentTouch();
    const engine::EventCamera* camera = engine::EventCamera::currentCamera();
    if (!touch || !camera || Ignored(touch) || !enabled() || touch->id != mDragID) return;
    // Comes before the dragging test: after a focus loss has ended the drag, mDragID still names
    // the finger, whose moves then cancel the click without moving the item.
    touch->clickNotification = engine::UiClickNotification::None;
    if (!mIsDragging) return;
    // With smoothDragStart, a touch that started dragging after 12 pixels and is now at x 112 is
    // cast from x 100, where it was pressed, so the first step is not a jump.
    const engine::Vector2 point = smoothDragStart ? touch->position - mDragStartOffset : touch->position;
    engine::Vector3 hit;
    // A miss leaves mLastPos alone, so the next hit makes up the skipped movement.
    if (!camera->ScreenPointOnPlane(point, mPlane, hit)) return;
    engine::Vector3 d = hit - mLastPos;
    mLastPos = hit;
    if (d.x != 0 || d.y != 0) {
        // In the drag root's units; without a root the item's parent stands in.
        const engine::Transform* space = DragDropRoot::root();
        if (!space) space = mTrans->parent();
        // Subtracting the converted origin turns a point conversion into one for a movement. With
        // an unrotated root at x 10 and scale 2, a d.x of 4 gives (4 - 10) / 2 - (0 - 10) / 2 = 2.
        if (space) d = space->InverseTransformPoint(d) - space->InverseTransformPoint({0, 0, 0});
    }
    mTrans->SetLocalPosition(mTrans->localPosition() + d);
}

void DragDropItem::OnUiDragEnd() {
    const engine::UiTouch* touch = engine::EventCamera::currentTouch();
    if (!touch || Ignored(touch) || !enabled() || touch->id != mDragID) return;
    StopDragging(engine::EventCamera::hoveredObject());
}

void DragDropItem::StopDragging(engine::SceneObject* target) {
    if (!mIsDragging) return;
    // Cleared before the release, so a callback that disables the item or calls StopDragging again
    // does not release it twice.
    mIsDragging = false;
    Release(target);
}

void DragDropItem::Release(engine::SceneObject* target) {
    engine::Ref<DragDropItem> alive(this);
    // Precedes the callback, so a handler that calls SetInteractable(false) has the last word.
    SetColliderEnabled(true);
    if (target)
        RaiseDragDropRelease(target);
    else if (StayDragFree)
        SnapToStation(mTrans->position(), true);
    // The callback may have destroyed the item, the target or the home container.
    if (!alive.Get()) return;
    // Read after the callback, so a release handler can still set StayWhenRelease to keep the item
    // where it was dropped.
    if (!StayWhenRelease) GoHome();
    engine::UiWidget::MarkParentAsChanged(*mGo);
    Forget();
}

void DragDropItem::GoHome() {
    engine::SceneObject* home = mParent.Get();
    if (!home || Going(home)) return;
    // The parent has to change before the position is set, because the station is in the home
    // container's units.
    mTrans->SetParent(&home->transform(), true);
    mTrans->SetLocalPosition({mBasedStation.x, mBasedStation.y, 0});
    mTrans->SetLocalRotation(engine::Quaternion::Identity());
}

void DragDropItem::Forget() {
    auto& items = Dragged();
    std::erase_if(items, [this](const engine::Ref<DragDropItem>& r) { return !r.Get() || r.Get() == this; });
}

void DragDropItem::SnapToStation(engine::Vector3 world, bool constrain) {
    const engine::SceneObject* home = mParent.Get();
    if (!home) return;
    engine::Vector3 local = home->transform().InverseTransformPoint(world);
    if (constrain) {
        const engine::UiPanel* panel = home->GetComponent<engine::UiPanel>();
        if (!panel || !panel->clips()) return;
        const engine::Bounds b = engine::UiWidget::CalculateRelativeWidgetBounds(*mTrans, *mTrans);
        // Moves the bounds so that their centre lies on the wanted point. Bounds from x 0 to 40
        // and a local.x of 100 give a shift of 80 and a span of 80 to 120; a constrain offset of
        // -10 then puts the station at x 90.
        const engine::Vector3 shift = local - b.center;
        const engine::Vector3 lo = b.min() + shift, hi = b.max() + shift;
        const engine::Vector2 offset = panel->CalculateConstrainOffset({lo.x, lo.y}, {hi.x, hi.y});
        local.x += offset.x;
        local.y += offset.y;
    }
    mBasedStation = local;
}

void DragDropItem::RecycleStation() {
    StayWhenRelease = false;
    GoHome();
    engine::UiWidget::MarkParentAsChanged(*mGo);
}

void DragDropItem::OnDisable() {
    if (!mIsDragging) return;
    // Going with its object: it only leaves the dragged items.
    if (IsDestroyPending() || Going(mGo)) {
        mIsDragging = false;
        Forget();
        return;
    }
    StopDragging(engine::EventCamera::hoveredObject());
}

void DragDropItem::OnApplicationFocus(bool focused) {
    // Needs no dragging test, since StopDragging returns when no drag runs. The null target takes
    // the StayDragFree branch of Release.
    if (!focused) StopDragging(nullptr);
}

void DragDropItem::OnDestroy() {
    mIsDragging = false;
    Forget();
    onDragDropRelease = nullptr;
    onDragDropStart = nullptr;
    ClearScriptFunc();
}

void DragDropItem::Register() { engine::FieldTable::RegisterComponent<DragDropItem>(kTypeName); }

void DragDropItem::RegisterFields(engine::FieldTable& table) {
    table.Add("smoothDragStart", &DragDropItem::smoothDragStart);
}
