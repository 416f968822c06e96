// The small control records and the animator's parameters read from a template.
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/UiControls.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Drives the slider, toggle, input, typewriter and animator through their setters and checks the
// state they report. The change lists are observed through counters, and the typewriter by
// stepping frames between checks. The animator is built from a JSON template with deliberately bad
// entries, so its test covers both the values read and the errors logged.
class UiControlsTest : public uitest::UiTest {};

TEST_F(UiControlsTest, ChangeListsRunOnlyWhenTheValueChanges) {
    SceneObject* o = SceneObject::Create("controls", rootObject);
    auto* slider = o->AddComponent<UiSlider>();
    auto* toggle = o->AddComponent<UiToggle>();
    int slides = 0, toggles = 0;
    EventDelegate::Add(slider->onChange, [&] { ++slides; });
    EventDelegate::Add(toggle->onChange, [&] { ++toggles; });
    // Clamped to 1, which is the first change counted.
    slider->SetValue(1.5f);
    // The value is clamped before it is compared, so 2 equals the stored 1 and the list does not
    // run.
    slider->SetValue(2.0f);  // still 1
    EXPECT_EQ(slider->value(), 1.0f);
    // Not-a-number is stored as 0, which differs from 1 and makes the second counted change.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(slides, 2);
    // No change, as the toggle starts out false. Of the three calls just the next one counts.
    toggle->SetValue(false);
    toggle->SetValue(true);
    toggle->SetValue(true);
    EXPECT_EQ(toggles, 1);

    auto* label = SceneObject::Create("text", o)->AddComponent<UiLabel>();
    auto* input = o->AddComponent<UiInput>();
    // Once linked, the input writes its value through to the label.
    input->label = Ref<UiLabel>(label);
    input->SetValue("abc");
    EXPECT_EQ(label->text(), "abc");
}

TEST_F(UiControlsTest, ATypewriterRunsUntilEveryCharacterIsShownOrItIsFinished) {
    SceneObject* o = SceneObject::Create("typed", rootObject);
    o->AddComponent<UiLabel>()->SetText("abcdef");
    auto* typewriter = o->AddComponent<UiTypewriter>();
    typewriter->charsPerSecond = 60;  // one a frame at 60 frames a second
    // Adding the component does not start it; ResetToBeginning does.
    EXPECT_FALSE(typewriter->isActive());
    typewriter->ResetToBeginning();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(typewriter->isActive());
    // Loose bounds: after three frames some characters must be visible but not all six. The exact
    // number is left open.
    EXPECT_GT(typewriter->shown(), 0);
    EXPECT_LT(typewriter->shown(), 6);
    // Thirteen frames in total, well past the six that the text needs.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(typewriter->isActive());
    EXPECT_EQ(typewriter->shown(), 6);
    typewriter->ResetToBeginning();
    EXPECT_EQ(typewriter->shown(), 0);
    // Jumps straight from none shown to the full text without a frame in between.
    typewriter->Finish();
    EXPECT_FALSE(typewriter->isActive());
    EXPECT_EQ(typewriter->shown(), 6);
}

TEST_F(UiControlsTest, AnimatorParametersComeFromTheTemplateAndABadOneIsLogged) {
    Animator::Register();
    // Of the five entries, "blend" has no type and falls back to float. Two are bad: "int" is not
    // an accepted type, and the bare 3 is not an object with a name.
    Template* t = Template::Load(R"({"name": "a", "components": [{"type": "Animator", "fields": {
        "parameters": [{"name": "Open", "type": "trigger"}, {"name": "blend"}, {"name": "x", "type": "int"}, 3,
                       {"name": "fly", "type": "bool"}],
        "boundGraph": false}}]})",
                                 "animated");
    ASSERT_NE(t, nullptr);
    SceneObject* copy = t->Instantiate(rootObject);
    auto* animator = copy->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Refused entries keep their slots, so the indices below match the positions in the template.
    ASSERT_EQ(animator->parameterCount(), 5);
    EXPECT_EQ(animator->parameters()[0].name, "Open");
    EXPECT_EQ(animator->parameters()[0].type, Animator::ParameterType::Trigger);
    EXPECT_EQ(animator->parameters()[1].type, Animator::ParameterType::Float);
    // The entry did have a name, "x", but its bad type drops the whole entry.
    EXPECT_EQ(animator->parameters()[2].name, "") << "refused: left default";
    EXPECT_EQ(animator->parameters()[4].type, Animator::ParameterType::Bool);
    // One error for each bad entry: this one for "int", the next one for the bare number.
    EXPECT_EQ(ErrorsWith("\"float\", \"bool\" or \"trigger\""), 1);
    EXPECT_EQ(ErrorsWith("needs a \"name\""), 1);
    EXPECT_FALSE(animator->hasBoundGraph());

    animator->SetTrigger("Open");
    animator->ResetTrigger("Open");
    // A name the template does not declare is still stored and recorded.
    animator->SetTrigger("none");
    EXPECT_FALSE(animator->GetTrigger("Open"));
    EXPECT_TRUE(animator->GetTrigger("none"));
    // The record keeps the calls in order, including a set that was later reset.
    EXPECT_EQ(animator->triggerCalls(), (std::vector<std::string>{"set Open", "reset Open", "set none"}));

    EXPECT_FALSE(animator->GetBool("fly"));
    animator->SetBool("fly", true);
    EXPECT_TRUE(animator->GetBool("fly"));
    animator->SetBool("fly", false);
    EXPECT_FALSE(animator->GetBool("fly"));
}

}  // namespace
