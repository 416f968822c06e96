/*
 * Turns presses, drags and wheel input into whole-unit steps for the scrolled content; the view
 * itself stays still. Drag samples, leftover momentum and instant edge corrections all end in
 * MoveRelative, which hands each step to onDragScroll. LateStep spends the momentum after a
 * release and turns wheel input into more of it. ForcePreAwake has to run first, since nearly
 * every path gives up while mTrans or mPanel is unset. mShouldMove gates both dragging and
 * momentum, and the cached bounds must be dropped whenever the content changes place.
 */
#include "ui/scroll/M3UIScrollView.h"

#include <cmath>

#include "engine/EventCamera.h"
#include "engine/FieldTable.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/UiSpring.h"
#include "engine/UiWidget.h"
#include "foundation/GCOptimize.h"
#include "ui/scroll/M3UIScrollEndless.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/SpringScroll.h"

namespace {

bool Approximately0(float v) { return std::fabs(v) < 1e-6f; }

// The sign rule of the wheel: 0 counts as positive.
bool Positive(float v) { return v >= 0; }

}  // namespace

void M3UIScrollView::Register() { engine::FieldTable::RegisterComponent<M3UIScrollView>(kTypeName); }

void M3UIScrollView::RegisterFields(engine::FieldTable& table) {
    table.Add("side", &M3UIScrollView::side);
    table.Add("restrictWithinPanel", &M3UIScrollView::restrictWithinPanel);
    table.Add("disableDragIfFits", &M3UIScrollView::disableDragIfFits);
    table.Add("dragEffect", &M3UIScrollView::dragEffect);
    table.Add("smoothDragStart", &M3UIScrollView::smoothDragStart);
    table.Add("scale", &M3UIScrollView::scale);
    table.Add("scrollWheelFactor", &M3UIScrollView::scrollWheelFactor);
    table.Add("momentumAmount", &M3UIScrollView::momentumAmount);
    table.Add("iOSDragEmulation", &M3UIScrollView::iOSDragEmulation);
}

void M3UIScrollView::ForcePreAwake() {
    mTrans = &transform();
    mPanel = engine::Ref<engine::UiPanel>(GCOptimize::X_GetComponent<engine::UiPanel>(&sceneObject()));
    // Both links are cleared before the search, so binding again after a change of side leaves no
    // content from the previous one.
    mTarget = nullptr;
    mPaging = nullptr;
    if (side == SideEffect::ScrollLoop) {
        mPaging = engine::Ref<engine::Component>(sceneObject().GetComponentInChildren<M3UIScrollEndless>(true));
    } else if (side == SideEffect::ScrollUpDown) {
        mTarget = engine::Ref<engine::Component>(sceneObject().GetComponentInChildren<M3UIScrollObjects>(true));
    }
}

M3UIScrollObjects* M3UIScrollView::target() const { return dynamic_cast<M3UIScrollObjects*>(mTarget.Get()); }

IScrollPager* M3UIScrollView::paging() const { return dynamic_cast<IScrollPager*>(mPaging.Get()); }

// Measuring the widgets is kept to the first call after the cache is dropped. MoveRelative and
// Press drop it; code that moves or resizes content by another way needs ClearBounds to get new
// values. Before binding, the stored bounds are returned as they are.
const engine::Bounds& M3UIScrollView::bounds() {
    if (!mCalculatedBounds && mTrans) {
        mCalculatedBounds = true;
        mBounds = engine::UiWidget::CalculateRelativeWidgetBounds(*mTrans, *mTrans);
    }
    return mBounds;
}

bool M3UIScrollView::shouldMove() {
    if (!disableDragIfFits) return true;
    if (!mPanel) mPanel = engine::Ref<engine::UiPanel>(GCOptimize::X_GetComponent<engine::UiPanel>(&sceneObject()));
    const engine::UiPanel* p = mPanel.Get();
    if (!p || !mTrans) return false;
    const engine::Vector4 c = p->finalClipRegion();
    const engine::Bounds& b = bounds();
    // The region holds its centre in x and y and its size in z and w, hence the halving. A size of
    // 0 means no clip on that axis, and the whole screen dimension serves as the half extent. With
    // centre 0 and height 600, hy is 300, so content reaching down to y -500 may scroll if scale.y
    // is not 0.
    const float hx = c.z != 0 ? c.z * 0.5f : static_cast<float>(engine::Screen::width());
    const float hy = c.w != 0 ? c.w * 0.5f : static_cast<float>(engine::Screen::height());
    const engine::Vector3 lo = b.min(), hi = b.max();
    if (!Approximately0(scale.x) && (lo.x < c.x - hx || hi.x > c.x + hx)) return true;
    if (!Approximately0(scale.y) && (lo.y < c.y - hy || hi.y > c.y + hy)) return true;
    return false;
}

void M3UIScrollView::SaveBasePosition() {
    if (IScrollPager* pager = paging())
        pager->SaveBasePosition();
    else if (M3UIScrollObjects* list = target())
        list->SaveBasePosition();
}

engine::Vector3 M3UIScrollView::ConstrainOffset() {
    const engine::UiPanel* p = mPanel.Get();
    if (!p || !mTrans) return {0, 0, 0};
    const engine::Bounds& b = bounds();
    const engine::Vector3 lo = b.min(), hi = b.max();
    const engine::Vector2 o = p->CalculateConstrainOffset({lo.x, lo.y}, {hi.x, hi.y});
    return {o.x, o.y, 0};
}

// Returns true when the content was out of bounds by more than 0.001, whether it was moved at once
// or handed to a spring. An instant correction also clears momentum and wheel input, which would
// otherwise push the content straight out again on the next LateStep.
bool M3UIScrollView::RestrictWithinBounds(bool instant) {
    engine::UiPanel* p = mPanel.Get();
    if (!p || !mTrans) return false;
    engine::Vector3 offset = ConstrainOffset();
    if (offset.Magnitude() <= 0.001f) return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring) {
        MoveRelative(offset);
        mMomentum = {0, 0, 0};
        mScroll = 0;
        return true;
    }
    if ((side == SideEffect::ScrollUpDown && target()) || (side == SideEffect::ScrollLoop && paging())) {
        // Scaling the offset keeps the spring off an axis whose scale is 0.
        offset = engine::Vector3::Scale(offset, scale);
        SpringScroll::Begin(p->sceneObject(), offset, 13, static_cast<std::int32_t>(side));
    }
    return true;
}

// Content moves in whole units and the fraction waits in mBasedOnDelta. Three moves of 0.4 give
// steps 0, 0 and 1 with about 0.2 left over. Floor also rounds negative values down: -0.25 gives
// step -1 and keeps 0.75, and a following +0.25 gives step +1, so nothing is lost. The result
// tells whether the bounds are stale, which can also be true from an earlier move.
bool M3UIScrollView::MoveRelative(engine::Vector3 relative) {
    mBasedOnDelta += relative;
    const engine::Vector3 step{std::floor(mBasedOnDelta.x), std::floor(mBasedOnDelta.y), 0};
    if (step.Magnitude() > 0.005f) {
        mCalculatedBounds = false;
        if (onDragScroll) onDragScroll(step);
    }
    mBasedOnDelta -= step;
    return !mCalculatedBounds;
}

void M3UIScrollView::MoveAbsolute(engine::Vector3 absolute) {
    if (!mTrans) return;
    // Converting both the point and the world origin and subtracting them cancels the view's own
    // position, leaving a pure displacement in local space.
    const engine::Vector3 a = mTrans->InverseTransformPoint(absolute);
    const engine::Vector3 b = mTrans->InverseTransformPoint({0, 0, 0});
    MoveRelative(a - b);
}

void M3UIScrollView::Press(bool pressed) {
    if (smoothDragStart && pressed) {
        mDragStarted = false;
        mDragStartOffset = {0, 0};
    }
    if (!isActiveAndEnabled() || !mTrans || !mPanel) return;
    const engine::UiTouch* touch = engine::EventCamera::currentTouch();
    // Only the release of the touch that owns the drag frees the id, so lifting another finger
    // leaves the owner in place.
    if (!pressed && touch && touch->id == mDragID) mDragID = kNoDrag;
    mCalculatedBounds = false;
    mShouldMove = shouldMove();
    if (!mShouldMove) return;
    mPressed = pressed;
    if (pressed) {
        mMomentum = {0, 0, 0};
        mScroll = 0;
        DisableSpring();
        mLastPos = engine::EventCamera::lastHit();
        // Drag samples are projected onto this plane through the press point, facing along the
        // view's local -z, so finger movement maps to distances on the content even when the view
        // is rotated.
        mPlane = engine::Plane(mTrans->rotation() * engine::Vector3(0, 0, -1), mLastPos);
        return;
    }
    // A release with no started drag behind it stops here, so a plain tap neither springs the
    // content nor reports a finished drag.
    if (!mDragStarted) return;
    engine::UiPanel* p = mPanel.Get();
    if (restrictWithinPanel && p && p->clips() && dragEffect == DragEffect::MomentumAndSpring) RestrictWithinBounds(false);
    if (onDragFinished) onDragFinished();
}

void M3UIScrollView::Drag() {
    engine::UiTouch* touch = engine::EventCamera::currentTouch();
    const engine::EventCamera* camera = engine::EventCamera::currentCamera();
    if (touch && camera) DragTo(*camera, *touch);
}

void M3UIScrollView::DragTo(const engine::UiCamera& camera, engine::UiTouch& touch) {
    if (!isActiveAndEnabled() || !mShouldMove || !mTrans || !mPanel) return;
    if (mDragID == kNoDrag) mDragID = touch.id;
    touch.clickNotification = engine::UiClickNotification::BasedOnDelta;
    engine::Vector2 point = touch.position;
    if (smoothDragStart) {
        if (!mDragStarted) {
            mDragStarted = true;
            // The distance travelled before the drag began is remembered and subtracted from every
            // later sample. If the finger has already moved 12 up, the content starts from the
            // press point instead of jumping by 12.
            mDragStartOffset = touch.totalDelta;
            if (onDragStarted) onDragStarted();
        }
        point = touch.position - mDragStartOffset;
    }
    engine::Vector3 hit;
    if (!camera.ScreenPointOnPlane(point, mPlane, hit)) return;
    engine::Vector3 offset = hit - mLastPos;
    mLastPos = hit;
    if (offset.x != 0 || offset.y != 0) {
        // The scale applies per local axis, so the world offset is taken into local space, scaled,
        // and turned back. Scaling it in world space would lock the wrong axis on a rotated view.
        offset = mTrans->InverseTransformDirection(offset);
        offset = engine::Vector3::Scale(offset, scale);
        offset = mTrans->TransformDirection(offset);
    }
    // The blend adds 0.67 * 0.02 * momentumAmount of the offset to the momentum. With
    // momentumAmount 35 and an offset of 10, that is 0.67 * 7 = 4.69.
    mMomentum = engine::Vector3::Lerp(mMomentum, mMomentum + offset * (momentumAmount * 0.02f), 0.67f);
    // Past the edge, the content follows at half the finger's movement and the momentum is halved
    // on each sample, which gives the drag a growing resistance.
    if (iOSDragEmulation && ConstrainOffset().Magnitude() > 0.005f) {
        MoveAbsolute(offset * 0.5f);
        mMomentum = mMomentum * 0.5f;
    } else {
        MoveAbsolute(offset);
    }
    engine::UiPanel* p = mPanel.Get();
    // With MomentumAndSpring the content may hang past the edge until release; the other effects
    // correct it after every sample.
    if (restrictWithinPanel && p && p->clips() && dragEffect != DragEffect::MomentumAndSpring) RestrictWithinBounds(true);
    // The pager recycles last, once the content has its final place for this sample.
    if (side == SideEffect::ScrollLoop && p)
        if (IScrollPager* pager = paging()) pager->MoveDrag(p->finalClipRegion());
}

void M3UIScrollView::Scroll(float delta) {
    if (!isActiveAndEnabled() || scrollWheelFactor == 0 || !mTrans || !mPanel) return;
    DisableSpring();
    mShouldMove = shouldMove();
    // Turning the wheel the other way discards what is left of the old direction, so the content
    // reverses at once instead of first using up the earlier input.
    if (Positive(mScroll) != Positive(delta)) mScroll = 0;
    mScroll += scrollWheelFactor * delta;
}

void M3UIScrollView::SpringContent(engine::Vector3 offset, float strength) {
    // Leftover momentum is dropped so that LateStep does not add its own movement to the spring's.
    mMomentum = {0, 0, 0};
    mShouldMove = true;
    SpringScroll::Begin(sceneObject(), offset, strength, static_cast<std::int32_t>(side));
}

void M3UIScrollView::DisableSpring() {
    if (M3UIScrollObjects* list = target())
        if (auto* spring = list->GetComponent<SpringScroll>()) spring->SetEnabled(false);
}

void M3UIScrollView::RetrySpring() {
    if (M3UIScrollObjects* list = target())
        if (auto* spring = list->GetComponent<SpringScroll>()) spring->SetEnabled(true);
}

// Moves nothing itself: it lets the pager recycle slots against the current clip region after the
// content was moved by other means. With no pager bound it does nothing.
void M3UIScrollView::SpringDrag() {
    if (!isActiveAndEnabled()) return;
    engine::UiPanel* p = mPanel.Get();
    if (IScrollPager* pager = paging(); pager && p) pager->MoveDrag(p->finalClipRegion());
}

void M3UIScrollView::LateUpdate() { LateStep(engine::Time::unscaledDeltaTime()); }

void M3UIScrollView::LateStep(float dt) {
    if (!mTrans) return;
    if (!mShouldMove || mPressed) {
        mScroll = 0;
        // While held, the momentum still decays and the resulting movement is ignored. A finger
        // that rests before lifting therefore leaves little or no throw.
        engine::UiSpring::SpringDampen(mMomentum, 9, dt);
        return;
    }
    // Wheel input becomes momentum with the opposite sign: an mScroll of 2 takes 0.1 off each axis
    // whose scale is 1, and nothing off an axis whose scale is 0.
    mMomentum -= engine::Vector3::Scale(scale, engine::Vector3{1, 1, 1} * (mScroll * 0.05f));
    if (mMomentum.Magnitude() > 0.01f) {
        mScroll = engine::UiSpring::SpringLerp(mScroll, 0, 20, dt);
        MoveAbsolute(engine::UiSpring::SpringDampen(mMomentum, 9, dt));
        engine::UiPanel* p = mPanel.Get();
        if (side == SideEffect::ScrollLoop && p)
            if (IScrollPager* pager = paging()) pager->MoveDrag(p->finalClipRegion());
        // This check follows the move and the recycling, so it sees the new content place.
        // Depending on dragEffect it starts a spring or corrects at once, and the instant
        // correction also ends the momentum.
        if (restrictWithinPanel && p && p->clips()) RestrictWithinBounds(false);
        return;
    }
    mScroll = 0;
    mMomentum = {0, 0, 0};
    // At rest the view stops itself, and later calls take the short branch at the top until a
    // press, wheel input or SpringContent sets mShouldMove again.
    mShouldMove = false;
}
