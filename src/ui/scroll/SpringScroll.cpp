/*
 * Carries a scroll view's content over a given offset, a piece per frame. Begin sets or restarts
 * the one spring on an object, Update advances the travelled offset, and each difference goes to
 * the view's MoveRelative until the target is reached and the component disables itself.
 */
#include "ui/scroll/SpringScroll.h"

#include "engine/FieldTable.h"
#include "engine/Time.h"
#include "engine/UiSpring.h"
#include "foundation/GCOptimize.h"
#include "ui/scroll/M3UIScrollView.h"

void SpringScroll::Register() { engine::FieldTable::RegisterComponent<SpringScroll>(kTypeName); }

SpringScroll* SpringScroll::Begin(engine::SceneObject& go, engine::Vector3 offset, float strength, std::int32_t side) {
    SpringScroll* spring = go.GetComponent<SpringScroll>();
    if (!spring) spring = go.AddComponent<SpringScroll>();
    spring->target = offset;
    spring->strength = strength;
    // The target is relative to where the content stands now, so travel restarts at zero, also
    // when a running spring is taken over.
    spring->mLastPos = {0, 0, 0};
    spring->SetSpringDrag(side);
    if (!spring->enabled()) spring->SetEnabled(true);
    return spring;
}

// 1 and 2 are the view's ScrollUpDown and ScrollLoop.
void SpringScroll::SetSpringDrag(std::int32_t side) { onSpringDrag = side == 1 || side == 2; }

void SpringScroll::Bind() {
    mTrans = &transform();
    mPanel = engine::Ref<engine::UiPanel>(GCOptimize::X_GetComponent<engine::UiPanel>(&sceneObject()));
    mScroll = engine::Ref<M3UIScrollView>(GCOptimize::X_GetComponent<M3UIScrollView>(&sceneObject()));
}

void SpringScroll::Start() {
    Bind();
    if (!onSpringDrag) SetEnabled(false);
}

void SpringScroll::Update() {
    if (onSpringDrag) SpringDrag_OnRoll(engine::Time::unscaledDeltaTime());
}

void SpringScroll::SpringDrag_OnRoll(float dt) {
    // A direct call can come before Start has bound the view.
    if (!mTrans) Bind();
    M3UIScrollView* view = mScroll.Get();
    const engine::Vector3 before = mLastPos;
    mLastPos = engine::UiSpring::SpringLerp(before, target, strength, dt);
    const engine::Vector3 d = mLastPos - before;
    // A step of 0.005 or less is not handed over here, though mLastPos has already advanced by it.
    if (view && d.Magnitude() > 0.005f && view->MoveRelative(d)) view->SpringDrag();
    if ((target - mLastPos).Magnitude() <= mThresholdInst) {
        SetEnabled(false);
        if (view) {
            view->MoveRelative(d);
            view->SpringDrag();
        }
    }
}
