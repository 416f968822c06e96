/*
 * Input notices and engine moments all end in DoStateTransition, which stores the new state and
 * passes its trigger name to TriggerAnimation. The notice handlers first ask interactable(), then
 * run OnInit if it has not run yet, so that the animator reference exists before a trigger is
 * fired. mState is the shared memory: a request for the state already held is dropped, so a held
 * drag does not restart the pressed animation.
 */
#include "ui/widgets/WimbJellyButton.h"

#include "engine/EventCamera.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/UiControls.h"
#include "ui/widgets/AnimatorTriggers.h"

std::string_view WimbJellyButton::TriggerName(JellyState state) {
    switch (state) {
        case JellyState::Normal: return "Normal";
        case JellyState::Hover: return "Highlighted";
        case JellyState::Pressed: return "Pressed";
        case JellyState::Disabled: return "Disabled";
    }
    return {};
}

engine::BoxCollider* WimbJellyButton::Collider() {
    // The flag covers the first call, the second test a reference whose collider has since been
    // destroyed. On an object without a collider the second test holds each time, so the lookup is
    // repeated on every call.
    if (!mIsCachedCollider || !cachedCollider.Get()) {
        mIsCachedCollider = true;
        cachedCollider = engine::Ref<engine::BoxCollider>(GetComponent<engine::BoxCollider>());
    }
    return cachedCollider.Get();
}

bool WimbJellyButton::interactable() {
    if (!enabled()) return false;
    const engine::BoxCollider* collider = Collider();
    return collider && collider->enabled();
}

void WimbJellyButton::SetInteractable(bool value) {
    if (engine::BoxCollider* collider = GetComponent<engine::BoxCollider>())
        collider->SetEnabled(value);
    else
        SetEnabled(value);
    // OnInit has to come before the transition: until it runs mAnimator is empty, so the state
    // would be stored while its trigger was dropped, and asking for the same state again would not
    // fire it.
    if (!mStarted) OnInit();
    DoStateTransition(value ? JellyState::Normal : JellyState::Disabled, true);
}

void WimbJellyButton::OnInit() {
    mStarted = true;
    m_TransformCache = &transform();
    mAnimator = engine::Ref<engine::Animator>(sceneObject().GetComponentInChildren<engine::Animator>());
    mScale = m_TransformCache->localScale();
}

void WimbJellyButton::OnHover(bool over) {
    if (!interactable()) return;
    if (!mStarted) OnInit();
    DoStateTransition(over ? JellyState::Hover : JellyState::Normal, false);
}

void WimbJellyButton::OnPress(bool pressed) {
    if (!interactable() || !engine::EventCamera::activeTouch()) return;
    if (!mStarted) OnInit();
    if (pressed) {
        DoStateTransition(JellyState::Pressed, false);
        return;
    }
    const engine::UiControlScheme scheme = engine::EventCamera::controlScheme();
    // Being over the button is not enough on release: under a scheme other than controller or
    // mouse the result is Normal even with the touch still on it, so no highlight is left behind.
    const bool hovering =
        engine::EventCamera::IsTouchOver(sceneObject()) &&
        (scheme == engine::UiControlScheme::Controller ||
         (scheme == engine::UiControlScheme::Mouse && engine::EventCamera::hoveredObject() == &sceneObject()));
    DoStateTransition(hovering ? JellyState::Hover : JellyState::Normal, false);
}

void WimbJellyButton::OnDragOver() {
    if (!interactable()) return;
    if (!mStarted) OnInit();
    DoStateTransition(JellyState::Pressed, false);
}

void WimbJellyButton::OnDragOut() {
    if (!interactable()) return;
    if (!mStarted) OnInit();
    DoStateTransition(JellyState::Normal, false);
}

void WimbJellyButton::DoStateTransition(JellyState state, bool /*instant*/) {
    // Both tests come before the store, so a request made while the object is inactive leaves
    // mState untouched and can still take effect later.
    if (!sceneObject().activeInHierarchy() || state == mState) return;
    mState = state;
    TriggerAnimation(TriggerName(state));
}

void WimbJellyButton::TriggerAnimation(std::string_view name) {
    engine::Animator* animator = mAnimator.Get();
    if (!animator || !animator->isActiveAndEnabled() || !animator->hasBoundGraph() || name.empty()) return;
    AnimatorTriggers::Fire(*animator, AnimatorTriggers::kJellyFamily, name);
}

void WimbJellyButton::Start() {
    if (!mStarted) OnInit();
    // After an earlier SetInteractable(false) that already reached Disabled, this changes nothing.
    if (!interactable()) DoStateTransition(JellyState::Disabled, true);
}

void WimbJellyButton::OnEnable() {
    if (!mStarted) return;
    // Hover or Normal is settled first as the base state; the touch checks below can then replace
    // it with Pressed.
    OnHover(engine::EventCamera::IsHighlighted(sceneObject()));
    if (!engine::EventCamera::activeTouch()) return;
    if (engine::EventCamera::IsTouchPressed(sceneObject()))
        OnPress(true);
    else if (engine::EventCamera::IsTouchOver(sceneObject()))
        OnHover(true);
}

void WimbJellyButton::OnDisable() {
    if (!mStarted || mState == JellyState::Normal) return;
    DoStateTransition(JellyState::Normal, true);
    if (auto* tween = GetComponent<engine::UiTweenScale>()) {
        tween->value = mScale;
        tween->SetEnabled(false);
    }
}

void WimbJellyButton::Register() { engine::FieldTable::RegisterComponent<WimbJellyButton>(kTypeName); }
