// The scroll view: turns drags, wheel steps and released momentum over a clipped panel into
// whole-unit movement steps (`onDragScroll`), and springs its content back inside the clip
// area. It never moves a transform itself: its content (an object list, M3UIScrollObjects,
// or an endless pager) moves itself by each step.
//
// It is inert until its content binds it (ForcePreAwake): its transform, the panel on its
// own object, and by `side` the content found on its object or below. Before that, or
// without a panel, RestrictWithinBounds answers false, ConstrainOffset zero, and Press,
// Drag and Scroll do nothing.
//
// Steps: MoveRelative adds to a remainder and hands out its floor (towards minus infinity)
// on x and y when that step is longer than 0.005, keeping the fraction in [0, 1).
// Bounds (of the widgets under the view, relative to it) are cached until a press, a
// handed-out step or the content clears them. Restriction: the panel's constrain offset of
// the bounds; 0.001 or less counts as inside; moved at once when instant or without the
// MomentumAndSpring effect, else a SpringScroll (strength 13) on the panel's object carries
// it back when the side's content is bound (true either way).
//
// Input (from M3UIDragScrollView): Press binds the drag plane at the event camera's last
// hit; Drag casts a ray from the event camera through the touch (less the drag start
// offset with smoothDragStart) onto that plane, builds momentum (lerp 0.67 with
// momentumAmount * 0.02) and moves (halved, with iOSDragEmulation, while the content is
// outside); Scroll adds scrollWheelFactor * delta to the wheel accumulator (reset on a
// change of sign, 0 counting as positive). Every late frame, on the real frame time,
// momentum glides (dampening strength 9, the wheel springs to 0 with strength 20) and the
// content is restricted, until the momentum falls to 0.01 or below.
//
// Template fields: "side", "restrictWithinPanel", "disableDragIfFits", "dragEffect",
// "smoothDragStart", "scale" ([x, y, z]), "scrollWheelFactor", "momentumAmount",
// "iOSDragEmulation".
#pragma once

#include <cstdint>
#include <functional>

#include "board/BoardStickerParts.h"
#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/EventCamera.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ray.h"
#include "engine/UiPanel.h"
#include "engine/Vector4.h"

namespace engine {
class FieldTable;
}

class M3UIScrollObjects;

// What the scroll view needs of its endless pager (M3UIScrollEndless): its base position
// and the recycling of its slots for a clip region.
class IScrollPager {
public:
    virtual ~IScrollPager() = default;
    virtual void SaveBasePosition() = 0;
    virtual void MoveDrag(const engine::Vector4& clipRegion) = 0;
};

class M3UIScrollView : public engine::Component, public IBoardScrollView {
public:
    static constexpr const char* kTypeName = "M3UIScrollView";

    enum class SideEffect : std::int32_t { None = 0, ScrollUpDown = 1, ScrollLoop = 2, ScrollTile = 3 };
    enum class DragEffect : std::int32_t { None = 0, Momentum = 1, MomentumAndSpring = 2 };
    static constexpr std::int32_t kNoDrag = -10;

    SideEffect side = SideEffect::ScrollUpDown;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    bool smoothDragStart = true;
    engine::Vector3 scale{1, 1, 1};
    float scrollWheelFactor = 0;
    float momentumAmount = 35;
    bool iOSDragEmulation = true;

    std::function<void()> onDragStarted;
    std::function<void(engine::Vector3)> onDragScroll;
    std::function<void()> onDragFinished;

    void ForcePreAwake();
    bool bound() const { return mTrans != nullptr; }

    engine::UiPanel* panel() const { return mPanel.Get(); }
    const engine::Bounds& bounds();
    void ClearBounds() { mCalculatedBounds = false; }
    bool shouldMove();

    // IBoardScrollView
    engine::UiPanel* GetPanel() const override { return mPanel.Get(); }
    void SaveBasePosition() override;
    bool RestrictWithinBounds(bool instant) override;

    engine::Vector3 ConstrainOffset();
    bool MoveRelative(engine::Vector3 relative);
    void MoveAbsolute(engine::Vector3 absolute);

    void Press(bool pressed);
    // A drag sample of the event camera's current touch (nothing outside a delivery); DragTo
    // takes the camera and touch it reads.
    void Drag();
    void DragTo(const engine::UiCamera& camera, engine::UiTouch& touch);
    void Scroll(float delta);

    // Springs the content by offset: the momentum is cleared, the view marked as moving and
    // a SpringScroll of that strength started on the view's object.
    void SpringContent(engine::Vector3 offset, float strength);

    void DisableSpring();
    void RetrySpring();
    void SpringDrag();

    // The per-late-frame step with a frame time of dt seconds (LateUpdate passes the real one).
    void LateStep(float dt);

    // State, for the content and tests.
    M3UIScrollObjects* target() const;
    IScrollPager* paging() const;
    engine::Vector3 momentum() const { return mMomentum; }
    engine::Vector3 basedOnDelta() const { return mBasedOnDelta; }
    float scrollAmount() const { return mScroll; }
    bool pressed() const { return mPressed; }
    bool shouldMoveState() const { return mShouldMove; }
    bool dragStarted() const { return mDragStarted; }
    std::int32_t dragId() const { return mDragID; }

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void LateUpdate() override;

private:
    bool mCalculatedBounds = false;
    engine::Transform* mTrans = nullptr;  // its own transform, once bound
    engine::Ref<engine::UiPanel> mPanel;
    engine::Plane mPlane;
    engine::Vector3 mBasedOnDelta{0, 0, 0};
    engine::Vector3 mLastPos{0, 0, 0};
    bool mPressed = false;
    engine::Vector3 mMomentum{0, 0, 0};
    float mScroll = 0;
    engine::Bounds mBounds;
    bool mShouldMove = false;
    std::int32_t mDragID = kNoDrag;
    engine::Vector2 mDragStartOffset{0, 0};
    bool mDragStarted = false;
    engine::Ref<engine::Component> mTarget;
    engine::Ref<engine::Component> mPaging;
};
