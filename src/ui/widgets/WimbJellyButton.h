// The jelly button: turns the event camera's hover, press and drag notices into four
// visual states and plays each by firing the trigger of its name in the first animator of
// the button's object or below it ("Normal", "Highlighted", "Pressed", "Disabled"; the
// rule of AnimatorTriggers.h). It also switches the button's collider for `interactable`.
//
// interactable (get): false while the component is disabled; else the enabled flag of
// the object's box collider (looked up once, again after it was destroyed), false without
// one. (set): the collider's enabled flag, or the component's own without a collider;
// OnInit when not started; then Normal (true) or Disabled (false) at once.
//
// Notices (only while interactable; OnInit runs first when needed):
//   hover: Hover when over, else Normal;
//   press: nothing without an active touch (EventCamera::activeTouch); Pressed when it
//          goes down; when it comes up, Hover if the touch is over the button and either
//          the scheme is the controller or it is the mouse hovering the button, else Normal;
//   drag over / out: Pressed / Normal.
// DoStateTransition(state, instant): nothing while the object is inactive in the
// hierarchy or for the current state; else the state is stored and its trigger fired (a
// state outside 0-3 has no name and fires nothing). `instant` changes nothing.
//
// Engine moments: before the first frame, OnInit when not started, then Disabled at once
// when not interactable. When enabled (once started): hover with whether the camera
// highlights the button, then with an active touch a press when it went down on the
// button, else a hover when it is over it. When disabled (once started, not Normal): Normal
// at once, and the object's scale tween (UiTweenScale) gets the scale noted at OnInit and
// is disabled.
//
// Template type "WimbJellyButton"; no fields.
#pragma once

#include <string_view>

#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/UiEventListener.h"

class WimbJellyButton : public engine::Component, public engine::UiEventListener {
public:
    static constexpr const char* kTypeName = "WimbJellyButton";

    enum class JellyState : int { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
    // The trigger of a state; empty outside 0-3.
    static std::string_view TriggerName(JellyState state);

    bool interactable();
    void SetInteractable(bool value);

    JellyState state() const { return mState; }
    bool started() const { return mStarted; }
    engine::Animator* animator() const { return mAnimator.Get(); }

    virtual void OnInit();
    virtual void OnHover(bool over);
    void OnPress(bool pressed);
    virtual void DoStateTransition(JellyState state, bool instant);
    virtual void OnDragOver();
    virtual void OnDragOut();
    void TriggerAnimation(std::string_view name);

    static void Register();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnUiHover(bool over) override { OnHover(over); }
    void OnUiPress(bool pressed) override { OnPress(pressed); }
    void OnUiDragOver() override { OnDragOver(); }
    void OnUiDragOut() override { OnDragOut(); }

private:
    engine::BoxCollider* Collider();

    bool mStarted = false;
    JellyState mState = JellyState::Normal;
    engine::Vector3 mScale{1, 1, 1};
    engine::Transform* m_TransformCache = nullptr;
    engine::Ref<engine::Animator> mAnimator;
    bool mIsCachedCollider = false;
    engine::Ref<engine::BoxCollider> cachedCollider;
};
