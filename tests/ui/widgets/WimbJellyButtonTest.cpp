// The jelly button: its states from the event camera's notices and `interactable`, the
// triggers it fires (the trigger-family rule it shares with the popup), and its engine
// moments.
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/UiControls.h"
#include "engine/ui/UiTestSupport.h"
#include "ui/widgets/AnimatorTriggers.h"
#include "ui/widgets/WimbJellyButton.h"

using namespace engine;
using Action = InputEvent::Action;
using State = WimbJellyButton::JellyState;

namespace {

std::vector<Animator::Parameter> Triggers(std::vector<std::string> names) {
    std::vector<Animator::Parameter> out;
    for (auto& n : names) out.push_back({std::move(n), Animator::ParameterType::Trigger});
    return out;
}

class JellyTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WimbJellyButton::Register();
    }
    // A 100 x 100 button at the screen's centre, with an animator of the given triggers.
    WimbJellyButton* Make(std::vector<std::string> triggers = {"Normal", "Highlighted", "Pressed", "Disabled"}) {
        object = Button("jelly", rootObject, 0, 0, 100, 100);
        animator = object->AddComponent<Animator>();
        animator->SetParameters(Triggers(std::move(triggers)));
        return object->AddComponent<WimbJellyButton>();
    }
    // The trigger calls since the last look.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls = animator->triggerCalls();
        animator->ClearTriggerCalls();
        return calls;
    }
    static std::vector<std::string> Fired(const std::string& name) {
        return {"reset Normal", "reset Highlighted", "reset Pressed", "reset Disabled", "set " + name};
    }
    SceneObject* object = nullptr;
    Animator* animator = nullptr;
    static constexpr float cx = 360, cy = 640;
};

TEST_F(JellyTest, ADisabledColliderShowsDisabledFromTheFirstFrameAndIgnoresHoverAndPress) {
    WimbJellyButton* jelly = Make();
    object->GetComponent<BoxCollider>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(jelly->state(), State::Disabled);
    EXPECT_EQ(Calls(), Fired("Disabled"));

    jelly->OnHover(true);
    jelly->OnPress(true);
    jelly->OnDragOver();
    EXPECT_EQ(jelly->state(), State::Disabled);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(JellyTest, InteractableFiresDisabledThenNormalAndTheSameValueTwiceFiresNothing) {
    WimbJellyButton* jelly = Make();
    Frame();
    EXPECT_TRUE(Calls().empty());  // interactable: Normal, as constructed
    jelly->SetInteractable(false);
    EXPECT_FALSE(object->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(jelly->interactable());
    EXPECT_EQ(Calls(), Fired("Disabled"));
    jelly->SetInteractable(false);
    EXPECT_TRUE(Calls().empty());
    jelly->SetInteractable(true);
    EXPECT_TRUE(jelly->interactable());
    EXPECT_EQ(Calls(), Fired("Normal"));

    // Without a collider the component's own flag is switched.
    Object::DestroyImmediate(object->GetComponent<BoxCollider>());
    jelly->SetInteractable(false);
    EXPECT_FALSE(jelly->enabled());
    EXPECT_FALSE(jelly->interactable());
}

TEST_F(JellyTest, WithoutHighlightedTheOtherTriggersAreStillResetOnHover) {
    WimbJellyButton* jelly = Make({"Normal", "Pressed", "Disabled", "blend"});
    Frame();
    jelly->OnHover(true);
    EXPECT_EQ(jelly->state(), State::Hover);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"reset Normal", "reset Pressed", "reset Disabled"}));
}

TEST_F(JellyTest, TheMouseHoversAndPressesATouchPressesAndGoesBackToNormal) {
    WimbJellyButton* jelly = Make();
    Frame();
    input->Mouse(Action::Moved, cx, cy);
    Frame();
    EXPECT_EQ(jelly->state(), State::Hover);
    EXPECT_EQ(Calls(), Fired("Highlighted"));
    input->Mouse(Action::Down, cx, cy);
    Frame();
    EXPECT_EQ(Calls(), Fired("Pressed"));
    input->Mouse(Action::Up, cx, cy);
    Frame();
    // Released over the button it hovers with the mouse: Highlighted again.
    EXPECT_EQ(Calls(), Fired("Highlighted"));
    input->Mouse(Action::Moved, cx + 300, cy);
    Frame();
    EXPECT_EQ(Calls(), Fired("Normal"));

    input->Touch(0, Action::Began, cx, cy);
    Frame();
    EXPECT_EQ(EventCamera::controlScheme(), UiControlScheme::Touch);
    EXPECT_EQ(Calls(), Fired("Pressed"));
    // Dragged off the button and back: drag out, drag over.
    input->Touch(0, Action::Moved, cx + 200, cy);
    Frame();
    EXPECT_EQ(Calls(), Fired("Normal"));
    input->Touch(0, Action::Moved, cx, cy);
    Frame();
    EXPECT_EQ(Calls(), Fired("Pressed"));
    // A touch released over the button does not hover: Normal.
    input->Touch(0, Action::Ended, cx, cy);
    Frame();
    EXPECT_EQ(Calls(), Fired("Normal"));
}

TEST_F(JellyTest, StatesOutsideTheFourOrOnAnInactiveObjectFireNothing) {
    WimbJellyButton* jelly = Make();
    Frame();
    jelly->DoStateTransition(static_cast<State>(7), false);
    EXPECT_EQ(jelly->state(), static_cast<State>(7));
    EXPECT_TRUE(Calls().empty());
    jelly->DoStateTransition(State::Normal, false);
    Calls();
    // No bound graph, or a disabled animator: the state changes, no trigger.
    animator->SetBoundGraph(false);
    jelly->DoStateTransition(State::Pressed, false);
    animator->SetBoundGraph(true);
    animator->SetEnabled(false);
    jelly->DoStateTransition(State::Hover, false);
    EXPECT_EQ(jelly->state(), State::Hover);
    EXPECT_TRUE(Calls().empty());
    animator->SetEnabled(true);
    // Going inactive keeps the state shown: the transition asked for does not land.
    object->SetActive(false);
    EXPECT_EQ(jelly->state(), State::Hover);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(JellyTest, DisablingShowsNormalAndPutsTheScaleTweenBackAndOff) {
    object = Button("jelly", rootObject, 0, 0, 100, 100);
    object->transform().SetLocalScale({2, 2, 1});
    animator = object->AddComponent<Animator>();
    animator->SetParameters(Triggers({"Normal", "Pressed"}));
    auto* tween = object->AddComponent<UiTweenScale>();
    auto* jelly = object->AddComponent<WimbJellyButton>();
    Frame();
    jelly->OnDragOver();
    tween->value = {3, 3, 3};
    Calls();
    jelly->SetEnabled(false);
    EXPECT_EQ(jelly->state(), State::Normal);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"reset Normal", "reset Pressed", "set Normal"}));
    EXPECT_EQ(tween->value, Vector3(2, 2, 1));
    EXPECT_FALSE(tween->enabled());
}

TEST_F(JellyTest, EnabledDuringATouchThatWentDownOnItShowsPressedAgain) {
    WimbJellyButton* jelly = Make();
    Frame();
    input->Touch(0, Action::Began, cx, cy);
    Frame();
    EXPECT_EQ(Calls(), Fired("Pressed"));
    jelly->SetEnabled(false);
    EXPECT_EQ(Calls(), Fired("Normal"));
    jelly->SetEnabled(true);
    EXPECT_EQ(jelly->state(), State::Pressed);
    // The pressed touch's object is the hovered one: highlighted first, then pressed.
    std::vector<std::string> both = Fired("Highlighted");
    for (const std::string& call : Fired("Pressed")) both.push_back(call);
    EXPECT_EQ(Calls(), both);
    input->Touch(0, Action::Ended, cx, cy);
    Frame();
    // No touch now: enabling only asks the hover, which is off.
    jelly->SetEnabled(false);
    jelly->SetEnabled(true);
    EXPECT_EQ(jelly->state(), State::Normal);
}

TEST(AnimatorTriggers, PopupStateFiresInEveryAnimatorThatHasTheNameAndSkipsNone) {
    Runtime runtime;
    SceneObject* o = SceneObject::Create("popup");
    auto* open = o->AddComponent<Animator>();
    open->SetParameters(Triggers({"Open", "Close"}));
    auto* other = SceneObject::Create("b", o)->AddComponent<Animator>();
    other->SetParameters(Triggers({"Open", "close"}));
    auto* empty = SceneObject::Create("c", o)->AddComponent<Animator>();
    AnimatorTriggers::PopupAnimatorState({Ref<Animator>(open), Ref<Animator>(), Ref<Animator>(other),
                                          Ref<Animator>(empty)},
                                         "Close");
    EXPECT_EQ(open->triggerCalls(), (std::vector<std::string>{"reset Open", "reset Close", "set Close"}));
    EXPECT_TRUE(open->GetTrigger("Close"));
    // Exact equality: "close" is not "Close".
    EXPECT_EQ(other->triggerCalls(), (std::vector<std::string>{"reset Open"}));
    EXPECT_TRUE(empty->triggerCalls().empty());
}

}  // namespace
