// The widget script classes and the widget rows of the scene-object class, through scripts.
#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Shader.h"
#include "engine/UiControls.h"
#include "engine/UiLabel.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "scriptapi/DragDropItem.h"
#include "ui/script/QvixFixture.h"
#include "ui/widgets/InteractableComponent.h"
#include "ui/widgets/WimbJellyButton.h"
#include "ui/widgets/WimbLazyTexture.h"
#include "ui/widgets/WimbWidgets.h"

namespace qvixtest {
namespace {

// Runs short Lua snippets against live scene objects and checks both sides: the state of the
// engine component and the value or error text the script gets. The set-up gives each test a fresh
// obj with a label and three children, of which the middle one has a label too, and publishes obj
// and label as globals. A test adds the components it needs, pushes them as further globals, then
// uses Run (empty text on success), Eval (the printed result) or ErrorOf (the message). Class
// functions are often called with a foreign self, which a method call on the right object could
// never show.
class WidgetClasses : public QvixFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first: it leaves a working Lua state in L, which PushGlobal
        // and Run below depend on.
        QvixFixture::SetUp();
        WimbWidgets::Register();
        mObject = engine::SceneObject::Create("obj", mRoot);
        mLabel = mObject->AddComponent<engine::UiLabel>();
        // The creation order fixes the indexes the tests use: a is child 0, b is child 1, c is
        // child 2.
        for (const char* name : {"a", "b", "c"}) engine::SceneObject::Create(name, mObject);
        // Just b gets a label, so a lookup can find a child with a label (1 or 'b') and one
        // without (0 or 'a').
        mChildLabel = mObject->GetChild(1)->AddComponent<engine::UiLabel>();
        PushGlobal("obj", mObject);
        PushGlobal("label", mLabel);
        // Two pushes of one object are two values: compare what they print.
        ASSERT_EQ(Run("function Same(a, b) return a ~= nil and tostring(a) == tostring(b) end"), "");
    }
    engine::SceneObject* mObject = nullptr;
    engine::UiLabel* mLabel = nullptr;
    engine::UiLabel* mChildLabel = nullptr;
};

TEST_F(WidgetClasses, LabelsCarryTheirClassAndSpacingIsZeroedOrKept) {
    EXPECT_EQ(Eval("getmetatable(label) == getmetatable(FontString)"), "true");
    // Starting from 4 and 5 makes the reset visible, as a fresh label might already hold zeros.
    mLabel->SetSpacing(4, 5);
    ASSERT_EQ(Run("label:SetTextSpace(nil)"), "");
    EXPECT_EQ(mLabel->spacingX(), 0);
    EXPECT_EQ(mLabel->spacingY(), 0);
    // The first argument after self gives no spacing. The 3 goes to X, and the string in the place
    // of Y counts as no number and leaves 0.
    ASSERT_EQ(Run("label:SetTextSpace(nil, 3, 'x')"), "");
    EXPECT_EQ(mLabel->spacingX(), 3);
    EXPECT_EQ(mLabel->spacingY(), 0);

    engine::SceneObject* carrier = engine::SceneObject::Create("font", mRoot);
    auto* font = carrier->AddComponent<engine::UiBitmapFont>();
    PushGlobal("fontObject", carrier);
    // Values other than zero are needed again here: SetBitmapFont keeps a spacing that is not
    // given, where SetTextSpace zeroes it.
    mLabel->SetSpacing(4, 5);
    ASSERT_EQ(Run("label:SetBitmapFont(fontObject)"), "");
    EXPECT_EQ(mLabel->bitmapFont(), font);
    EXPECT_EQ(mLabel->spacingX(), 4);
    EXPECT_EQ(mLabel->spacingY(), 5);
    // Each axis is handled by itself: the nil keeps X at 4 while the 9 replaces the 5 in Y.
    ASSERT_EQ(Run("label:SetBitmapFont(fontObject, nil, 9)"), "");
    EXPECT_EQ(mLabel->spacingX(), 4);
    EXPECT_EQ(mLabel->spacingY(), 9);
}

// The heights are pasted into the call as Lua source, so 0/0 reaches the label as NaN and ends at
// size 1. 30.7 loses its fraction, and 1e300 stops at the largest 32-bit int instead of wrapping.
TEST_F(WidgetClasses, FontHeightsTruncateAndSaturate) {
    struct Case {
        const char* height;
        int size;
    };
    // A size below 1 counts as 1 (the label's own rule).
    for (const Case& c : {Case{"30.7", 30}, Case{"0/0", 1}, Case{"1e300", 2147483647}, Case{"-5", 1}}) {
        SCOPED_TRACE(c.height);
        ASSERT_EQ(Run(std::string("label:SetTextHeight(") + c.height + ")"), "");
        EXPECT_EQ(mLabel->fontSize(), c.size);
    }
    // A missing argument raises the usage text, while a wrong type with the right count raises the
    // method text.
    EXPECT_EQ(ErrorOf("label:SetTextHeight()"), "Usage: SetTextHeight(\"fontHeight\")");
    EXPECT_EQ(ErrorOf("label:SetTextHeight('x')"), "invalid arguments to method: FontString:SetTextHeight");
}

TEST_F(WidgetClasses, TheLabelTextIsSetOnlyAndNamesItsSelfWhenThatIsNoLabel) {
    ASSERT_EQ(Run("label.text = 'hi'"), "");
    EXPECT_EQ(mLabel->text(), "hi");
    // Reading gives nil rather than an error, although the write just before reached the label.
    EXPECT_EQ(Eval("label.text"), "nil");
    // A property sits in the class metatable as a pair, getter at [1] and setter at [2]. Calling
    // the setter directly allows a self that is no label: child 0 is an engine object without one,
    // and the next line passes a plain table. The two get different messages.
    EXPECT_EQ(ErrorOf("getmetatable(FontString).text[2](obj:GO_GetChild(0), 'text', 'x')"), "Unknown member name text");
    EXPECT_EQ(ErrorOf("getmetatable(FontString).text[2]({}, 'text', 'x')"), "Attempt to index text on a nil value");
}

TEST_F(WidgetClasses, TheChildFinderTakesAnIndexANameOrTheObjectAndFailsWithItsText) {
    EXPECT_EQ(Eval("Same(obj:GO_GetFontString(), label)"), "true");
    EXPECT_EQ(Eval("Same(Engine.SceneObject.GO_GetFontString(label), label)"), "true") << "a component gives its object";
    EXPECT_EQ(Eval("Same(obj:GO_GetFontString('b'), obj:GO_GetChild(1):GO_GetFontString())"), "true");
    // The counter-check for Same: two different labels must not print alike, or the comparisons
    // around it would prove nothing.
    EXPECT_EQ(Eval("Same(obj:GO_GetFontString('b'), label)"), "false");
    EXPECT_EQ(Eval("Same(obj:GO_GetFontString(1.9), obj:GO_GetFontString('b'))"), "true") << "truncated";
    // A child that exists but has no label gives nil. The error text is kept for a child that
    // cannot be found.
    EXPECT_EQ(Eval("obj:GO_GetFontString(0)"), "nil") << "a child without a label";
    const std::string text = "Cann't find text arguments: Component:GetFontString";
    EXPECT_EQ(ErrorOf("obj:GO_GetFontString(5)"), text);
    // Index 3 is the first one past the end, since the children are 0 to 2.
    EXPECT_EQ(ErrorOf("obj:GO_GetFontString(3)"), text);
    EXPECT_EQ(ErrorOf("obj:GO_GetFontString(-1)"), text) << "no child -1";
    // A value far outside the int range must still be refused and not turn into a valid index when
    // converted.
    EXPECT_EQ(ErrorOf("obj:GO_GetFontString(-1e300)"), text);
    EXPECT_EQ(ErrorOf("obj:GO_GetFontString('nope')"), text);
    EXPECT_EQ(ErrorOf("Engine.SceneObject.GO_GetFontString(nil)"), text) << "no object";
    EXPECT_EQ(ErrorOf("Slider.GetFontString({}, 0)"), text);
    // Each finder has its own text, and the slider's also says "texture"; scripts see these exact
    // words.
    EXPECT_EQ(ErrorOf("obj:GO_GetWimbTexture(9)"), "Cann't find texture arguments: SceneObject:GetTexture");
    EXPECT_EQ(ErrorOf("obj:GO_GetWimbSlider('x')"), "Cann't find texture arguments: SceneObject:GetSlider");
    // NaN is turned into 0, and child a has no slider, so this is the nil of a found child and not
    // the error.
    EXPECT_EQ(Eval("obj:GO_GetWimbSlider(0/0)"), "nil") << "NaN is child 0";
}

TEST_F(WidgetClasses, FlipsAreClampedToTheFourValues) {
    auto* sprite = mObject->GetChild(0)->AddComponent<engine::UiSprite>();
    PushGlobal("sprite", sprite);
    struct Case {
        const char* flip;
        engine::UiFlip expected;
    };
    // The number is truncated first and then clamped: 2.9 becomes 2, which is Vertically, 7 and
    // 1e300 end at Both, and -1 at Nothing. NaN also ends at Nothing.
    for (const Case& c : {Case{"7", engine::UiFlip::Both}, Case{"-1", engine::UiFlip::Nothing},
                          Case{"2.9", engine::UiFlip::Vertically}, Case{"0/0", engine::UiFlip::Nothing},
                          Case{"1e300", engine::UiFlip::Both}}) {
        SCOPED_TRACE(c.flip);
        ASSERT_EQ(Run(std::string("sprite:SetDrawFlip(") + c.flip + ")"), "");
        EXPECT_EQ(sprite->flip(), c.expected);
    }
    // A self without a sprite is ignored silently here, unlike SetTexture of the same class, which
    // raises an error.
    EXPECT_EQ(Run("TextureGraphic.SetDrawFlip(label, 1)"), "") << "no sprite: nothing";
}

TEST_F(WidgetClasses, SliderValuesClampAndOneScriptHandlerIsKept) {
    auto* slider = mObject->GetChild(2)->AddComponent<engine::UiSlider>();
    PushGlobal("slider", slider);
    // The second assignment replaces the first handler, so heard holds no 'a'. The handler reads
    // the value back while it runs and already sees 1.5 clamped to 1, hence "b1".
    ASSERT_EQ(Run("heard = ''\n"
                  "slider.OnValueChanged = function() heard = heard .. 'a' end\n"
                  "slider.OnValueChanged = function() heard = heard .. 'b' .. slider.value end\n"
                  "slider.value = 1.5"),
              "");
    EXPECT_EQ(Eval("heard"), "b1");
    // The engine's own list is checked as well: a replaced handler that stayed there would pile up
    // with each assignment.
    EXPECT_EQ(slider->onChange.size(), 1u);
    // Assigning nil removes the handler, so the change to 0.25 takes effect without adding to
    // heard.
    ASSERT_EQ(Run("slider.OnValueChanged = nil; slider.value = 0.25"), "");
    EXPECT_EQ(Eval("heard"), "b1");
    EXPECT_TRUE(slider->onChange.empty());
    EXPECT_EQ(Eval("slider.value"), "0.25");
    EXPECT_EQ(ErrorOf("slider.value = 'x'"), "invalid arguments to method: Slider.value");
    EXPECT_EQ(ErrorOf("getmetatable(Slider).value[1](label, 'value')"), "invalid arguments to method: Slider.value");
    EXPECT_EQ(Eval("Same(obj:GO_GetWimbSlider('c'), slider)"), "true");
}

TEST_F(WidgetClasses, TogglesAndInputsCheckTheirUsage) {
    auto* toggle = mObject->GetChild(0)->AddComponent<engine::UiToggle>();
    auto* check = mObject->GetChild(0)->AddComponent<engine::UiSprite>();
    // The check mark sits on child 0 beside the toggle, so GetCheckedTexture and the texture
    // finder must arrive at the same sprite.
    toggle->activeWidget = engine::Ref<engine::UiWidget>(check);
    auto* input = mObject->GetChild(2)->AddComponent<engine::UiInput>();
    // The input shows its text through the label of b, which is why setting input.text must change
    // that label too.
    input->label = engine::Ref<engine::UiLabel>(mChildLabel);
    PushGlobal("toggle", toggle);
    PushGlobal("input", input);

    EXPECT_EQ(ErrorOf("toggle:Enable(1)"), "Usage: Enable(\"void\")");
    EXPECT_EQ(ErrorOf("input:Disable(1)"), "Usage: Disable(\"void\")");
    // The argument count is right here, so the check of self is reached and gives its own text.
    EXPECT_EQ(ErrorOf("CheckButton.Enable(label)"), "invalid arguments to method: CheckButton:Enable");
    ASSERT_EQ(Run("toggle:Disable(); input:Disable()"), "");
    EXPECT_FALSE(toggle->interactable);
    EXPECT_FALSE(input->interactable);
    ASSERT_EQ(Run("toggle:SetChecked(true)"), "");
    EXPECT_EQ(Eval("toggle:GetChecked()"), "true");
    EXPECT_EQ(ErrorOf("toggle:GetChecked(1)"), "Usage: GetChecked()");
    EXPECT_EQ(Eval("Same(toggle:GetCheckedTexture(), obj:GO_GetWimbTexture(0))"), "true");

    ASSERT_EQ(Run("input.text = 'typed'"), "");
    EXPECT_EQ(Eval("input.text"), "typed");
    EXPECT_EQ(mChildLabel->text(), "typed");
    EXPECT_EQ(Eval("Same(input:GetTextField(), obj:GO_GetFontString('b'))"), "true");
    // The comparison yields a boolean, which is not accepted as text.
    EXPECT_EQ(ErrorOf("input.text = 5 > 4"), "invalid arguments to method: InputField.text");
}

TEST_F(WidgetClasses, EnableAddsTheInteractableSwitchAndShowsTheJellyButtonNormal) {
    for (const char* row : {"GO_WimbClickEnable", "GO_WimbClickDisable"}) {
        SCOPED_TRACE(row);
        // The message is searched and not compared whole, since it is enough that it names the row
        // that was called.
        EXPECT_NE(ErrorOf(std::string("Engine.SceneObject.") + row + "(nil)").find(std::string(row) + " : no scene object"),
                  std::string::npos);
    }
    // The object has no InteractableComponent yet; the call has to add one before it can switch
    // anything.
    ASSERT_EQ(Run("obj:GO_WimbClickEnable()"), "");
    ASSERT_NE(mObject->GetComponent<InteractableComponent>(), nullptr);
    EXPECT_FALSE(mObject->GetComponent<InteractableComponent>()->interactable()) << "no collider: nothing to switch";

    engine::SceneObject* button = mObject->GetChild(0);
    auto* collider = button->AddComponent<engine::BoxCollider>();
    auto* animator = button->AddComponent<engine::Animator>();
    // A change of the jelly button's state reaches the animator as a trigger of the same name,
    // recorded in triggerCalls; the last line of the test reads the newest entry.
    animator->SetParameters({{"Normal", engine::Animator::ParameterType::Trigger},
                             {"Disabled", engine::Animator::ParameterType::Trigger}});
    auto* jelly = button->AddComponent<WimbJellyButton>();
    PushGlobal("button", button);
    ASSERT_EQ(Run("button:GO_WimbClickDisable()"), "");
    EXPECT_FALSE(collider->enabled());
    EXPECT_EQ(jelly->state(), WimbJellyButton::JellyState::Disabled);
    // The row is fetched from the class and given its self by hand. It must act just like the
    // method call above.
    ASSERT_EQ(Run("S = Engine.SceneObject; S.GO_WimbClickEnable(button)"), "");
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(jelly->state(), WimbJellyButton::JellyState::Normal);
    EXPECT_EQ(animator->triggerCalls().back(), "set Normal");
}

TEST_F(WidgetClasses, DockingAndLeftPadMeasureTheWidgetsUnderTheObjectAndItsParent) {
    engine::SceneObject* parent = engine::SceneObject::Create("parent", mRoot);
    parent->AddComponent<engine::UiSprite>()->SetDimensions(300, 20);
    engine::SceneObject* own = engine::SceneObject::Create("own", parent);
    own->AddComponent<engine::UiSprite>()->SetDimensions(100, 20);
    // Three different values show which axes docking touches: x becomes -50, while y stays 8 and z
    // stays 9.
    own->transform().SetLocalPosition({7, 8, 9});
    PushGlobal("own", own);
    // The left pad equals the width of the object's own sprite, 100, and not the parent's 300.
    EXPECT_EQ(Eval("own:GO_GetWimbLeftPad()"), "100");
    ASSERT_EQ(Run("own:GO_SetWimbDocking(0)"), "");
    EXPECT_EQ(own->transform().localPosition(), engine::Vector3(-50, 8, 9));
}

TEST_F(WidgetClasses, TheGraySwitchReachesEveryActiveLazyTextureBelow) {
    auto* grey = engine::Assets::Create<engine::Shader>("Unlit/GrayShader");
    auto* normal = engine::Assets::Create<engine::Shader>("Unlit/Transparent Colored");
    // The textures lie at different depths: one on obj itself, one two levels down, and one two
    // levels down but inactive.
    auto* top = mObject->AddComponent<WimbLazyTexture>();
    engine::SceneObject* nested = engine::SceneObject::Create("nested", mObject->GetChild(0));
    auto* deep = nested->AddComponent<WimbLazyTexture>();
    engine::SceneObject* hidden = engine::SceneObject::Create("hidden", mObject->GetChild(2));
    auto* off = hidden->AddComponent<WimbLazyTexture>();
    hidden->SetActive(false);
    // The inactive texture gets a known shader first, so that being left alone can be told from
    // being set.
    off->SetShader(normal);
    ASSERT_EQ(Run("obj:GO_SetWimbGrayscale(true)"), "");
    EXPECT_EQ(top->shader(), grey);
    EXPECT_EQ(deep->shader(), grey);
    EXPECT_EQ(off->shader(), normal) << "inactive: left alone";
    PushGlobal("deep", deep);
    // Called on the texture itself, the switch affects that one alone, so top stays grey.
    ASSERT_EQ(Run("deep:SetGrayscale(false)"), "");
    EXPECT_EQ(deep->shader(), normal);
    EXPECT_EQ(top->shader(), grey);
    // A number is refused even though Lua would treat it as true.
    EXPECT_EQ(ErrorOf("deep:SetGrayscale(1)"), "invalid arguments to method: WimbLazyTexture:SetGrayscale");
}

TEST_F(WidgetClasses, DrawAlphaActsOnTheObjectsOwnPanel) {
    auto* panel = mObject->GetChild(0)->AddComponent<engine::UiPanel>();
    // obj has no panel of its own, so its call must do nothing. Had it searched the children, the
    // alpha of child 0 would drop from 0.5 to 0.1.
    ASSERT_EQ(Run("obj:GO_GetChild(0):GO_SetWimbDrawAlpha(0.5); obj:GO_SetWimbDrawAlpha(0.1)"), "");
    EXPECT_FLOAT_EQ(panel->alpha(), 0.5f);
}

TEST_F(WidgetClasses, FourClassesAnswerTheirTypeAndTheErrorTextsAreTheTablesOwn) {
    for (const char* name : {"DragDropItem", "TextureGraphic", "WimbLazyTexture", "WimbHttpTexture"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Eval(std::string("type(") + name + ".GetClassType)"), "function");
    }
    // rawget looks past any inherited entry, so the nil shows that the label's own table lacks the
    // function.
    EXPECT_EQ(Eval("rawget(getmetatable(FontString), 'GetClassType')"), "nil");

    auto* sprite = mObject->GetChild(0)->AddComponent<engine::UiSprite>();
    PushGlobal("sprite", sprite);
    ASSERT_EQ(Run("sprite:SetTexture('dot')"), "");
    EXPECT_EQ(sprite->spriteName(), "dot");
    struct Case {
        const char* code;
        const char* error;
    };
    // The texts are compared whole, irregularities included: TextureGraphic has no colon after
    // "method", and StayWhenRelease reports itself as backWhenRelease. Making them uniform would
    // change what scripts see.
    const Case cases[] = {
        {"sprite:SetTexture(3)", "invalid arguments to method TextureGraphic:SetTexture"},
        {"TextureGraphic.SetTexture(label, 'x')", "invalid arguments to method TextureGraphic:SetTexture"},
        {"getmetatable(DragDropItem).StayWhenRelease[1](label)", "invalid arguments to method: DragDropItem.backWhenRelease"},
        {"getmetatable(DragDropItem).StayWhenRelease[2](label, 'StayWhenRelease', true)",
         "invalid arguments to method: DragDropItem.backWhenRelease"},
        {"getmetatable(DragDropItem).Staying[1](label)", "invalid arguments to method: DragDropItem.Staying"},
        {"DragDropItem.RecycleStation(label)", "invalid arguments to method: DragDropItem.RecycleStation"},
        {"WimbLazyTexture.SetTexture(label, 'x')", "invalid arguments to method: WimbLazyTexture:SetTexture"},
        {"WimbHttpTexture.SetHttpTexture(label, 'x')", "invalid arguments to method: WimbHttpTexture:SetHttpTexture"},
        {"label:SetTextColor(1)", "invalid arguments to method: FontString:SetTextColor"},
        {"label:SetTextColor()", "Usage: SetTextColor(\"textColor\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ErrorOf(c.code), c.error);
    }
    // The drag item's interactable reads nil on another object; Slider's Enable has no usage.
    EXPECT_EQ(Eval("getmetatable(DragDropItem).interactable[1](label)"), "nil");
    // Both the self and the count are wrong here, and the call still raises nothing.
    EXPECT_EQ(Run("Slider.Enable(label, 1)"), "");
}

TEST_F(WidgetClasses, TheDragItemsInteractableAlsoSwitchesItsJellyButton) {
    engine::SceneObject* item = mObject->GetChild(0);
    auto* collider = item->AddComponent<engine::BoxCollider>();
    auto* drag = item->AddComponent<DragDropItem>();
    auto* jelly = item->AddComponent<WimbJellyButton>();
    PushGlobal("item", drag);
    // One assignment has to reach two components, the collider and the jelly button, and then read
    // back as false.
    ASSERT_EQ(Run("item.interactable = false"), "");
    EXPECT_FALSE(collider->enabled());
    EXPECT_EQ(jelly->state(), WimbJellyButton::JellyState::Disabled);
    EXPECT_EQ(Eval("item.interactable"), "false");
    // One flag is checked in the C++ field and the other through its Lua getter, so both
    // directions are covered.
    ASSERT_EQ(Run("item.StayWhenRelease = true; item.StayDragFree = true"), "");
    EXPECT_TRUE(drag->StayWhenRelease);
    EXPECT_EQ(Eval("item.StayDragFree"), "true");
}

}  // namespace
}  // namespace qvixtest
