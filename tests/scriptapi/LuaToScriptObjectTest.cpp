// The script functions shared by the scene-object and widget classes: input callbacks on
// the script event listener and the drag item, and the few widget properties.
#include <gtest/gtest.h>

#include <string>

#include "TarvelFixture.h"
#include "engine/UiLabel.h"
#include "engine/ui/UiTestSupport.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/DragDropItem.h"
#include "scriptapi/LuaToScriptObject.h"
#include "scriptapi/WimbScriptListener.h"
#include "support/TestSupport.h"

namespace scriptapitest {
namespace {

// Runs short Lua scripts against the functions that attach event handlers to scene objects and set
// widget properties, then raises the native events and compares what the handlers recorded. The
// fixture publishes the functions as the Lua table T and two objects as the globals obj and other.
// Handlers log through note, and a test reads that log with Calls. Setting a handler puts a
// WimbScriptListener or a DragDropItem on the object, and the tests raise events directly on these
// components. The derived touch fixture sends queued touches through an event camera instead, so
// that the whole path from input to script runs.
class ScriptObjectFunctions : public TarvelFixture {
protected:
    void SetUp() override {
        // Has to come first, because the inherited mRoot and Lua state L are used by everything
        // below.
        TarvelFixture::SetUp();
        {
            // The functions as a test module, so that the tests call them whatever classes
            // bind them.
            LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("T");
            LuaRgsHelper::FunctionX("SetScript", &LuaToScriptObject::SetScript);
            LuaRgsHelper::FunctionX("GetScript", &LuaToScriptObject::GetScript);
            LuaRgsHelper::FunctionX("RemoveScript", &LuaToScriptObject::RemoveScript);
            LuaRgsHelper::FunctionX("GetName", &LuaToScriptObject::GetName);
            LuaRgsHelper::FunctionX("SetDrawAlpha", &LuaToScriptObject::SetDrawAlpha);
            LuaRgsHelper::FunctionX("SetVisible", &LuaToScriptObject::SetVisible);
            LuaRgsHelper::FunctionX("MarkParentAsChanged", &LuaToScriptObject::MarkParentAsChanged);
            LuaRgsHelper::FunctionX("SetBaseOnWidth", &LuaToScriptObject::SetBaseOnWidth);
            LuaRgsHelper::FunctionX("SetBaseOnHeight", &LuaToScriptObject::SetBaseOnHeight);
            LuaRgsHelper::FunctionX("SetWimbDrawDepth", &LuaToScriptObject::SetWimbDrawDepth);
        }
        // The names matter: note writes an object as its name, so "button" and "target" are what
        // the expected call texts contain.
        mObject = engine::SceneObject::Create("button", mRoot);
        mOther = engine::SceneObject::Create("target", mRoot);
        // The global keeps pointing at this object. A test that assigns another one to mObject has
        // to call SetGlobal again, or its scripts and Listener() would work on different objects.
        SetGlobal("obj", mObject);
        SetGlobal("other", mOther);
        // note(...) records one call: objects by name, other values as text.
        ASSERT_EQ(Run(R"(
            calls = {}
            function note(...)
                local t = {}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    t[#t + 1] = type(v) == 'userdata' and T.GetName(v) or tostring(v)
                end
                calls[#calls + 1] = table.concat(t, ' ')
            end
            function calls_text() local s = table.concat(calls, '|') calls = {} return s end
            -- held[k] is collected once nothing but this table refers to the function.
            held = setmetatable({}, {__mode = 'v'})
            function released(k) collectgarbage('collect') collectgarbage('collect') return held[k] == nil end)"),
                  "");
    }
    void TearDown() override {
        // The hook is static and a test installs one that refers to its own local variable. Left
        // in place, it would be called in a later test after that variable is gone.
        LuaToScriptObject::setActiveHook = nullptr;
        TarvelFixture::TearDown();
    }

    // PushObject leaves the value on the Lua stack and lua_setglobal pops it, so the stack height
    // is the same afterwards.
    void SetGlobal(const char* name, engine::Object* object) {
        LuaToAddonMgr::PushObject(vorn::Var::FromEngine(object));
        lua_setglobal(L, name);
    }
    // Reading also empties the log, so each result covers just the events since the previous read.
    // Two recorded calls a and b come back as "a|b", no calls as an empty string.
    std::string Calls() { return Eval("calls_text()"); }
    // Looked up again on each call, so it follows a changed mObject and is null as long as no
    // handler has added the component.
    WimbScriptListener* Listener() const { return mObject->GetComponent<WimbScriptListener>(); }
    DragDropItem* Item() const { return mObject->GetComponent<DragDropItem>(); }

    engine::SceneObject* mObject = nullptr;
    engine::SceneObject* mOther = nullptr;
};

TEST_F(ScriptObjectFunctions, CountChecksAndBadArgumentsRaiseTheirTexts) {
    // Some functions take a widget and others a scene object. With both at hand, a row can pass
    // the right number of arguments and still have the wrong kind of self.
    auto* label = mObject->AddComponent<engine::UiLabel>();
    SetGlobal("label", label);
    struct Case {
        const char* code;
        const char* error;
    };
    // Each row breaks one rule, so the text shows which check answered: the argument count, the
    // self object, or the argument types. A number is not taken for a bool, and a scene object is
    // not taken for a component or the reverse.
    const Case cases[] = {
        {"T.SetScript(obj, 'OnClick')", "Usage: SetScript(\"type\", function)"},
        {"T.GetScript(obj)", "Usage: GetScript(\"type\")"},
        {"T.RemoveScript(obj, 'OnClick', 1)", "Usage: RemoveScript(\"type\")"},
        {"T.GetName(obj, 1)", "Usage: GetName()"},
        {"T.SetDrawAlpha(label)", "Usage: SetDrawAlpha(bool)"},
        {"T.SetVisible(label, true, 1)", "Usage: SetVisible(bool)"},
        {"T.SetScript(5, 'OnClick', note)", "invalid self to method: LuaToScriptObject:SetScript"},
        {"T.RemoveScript({}, 'OnClick')", "invalid self to method: LuaToScriptObject:RemoveScript"},
        {"T.GetName(nil)", "invalid self to method: LuaToScriptObject:GetName"},
        {"T.SetScript(obj, 'OnClick', 5)", "Lua callback type must be LuaFunction!"},
        {"T.SetDrawAlpha(obj, 0.5)", "invalid arguments to method: Component:SetDrawAlpha"},
        {"T.SetVisible(obj, true)", "invalid arguments to method: Component:SetVisible"},
        {"T.SetVisible(label, 1)", "invalid arguments to method: Component:SetVisible"},
        {"T.MarkParentAsChanged(label)", "invalid arguments to method: SceneObject:MarkAsChanged"},
        {"T.SetBaseOnWidth(obj, 10)", "invalid arguments to method: Component:SetBaseOnWidth"},
        {"T.SetBaseOnHeight(obj, 10)", "invalid arguments to method: Component:SetBaseOnHeight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ErrorOf(c.code), c.error);
    }
    // select('#') counts the returned values. 0 means that nothing at all came back, while a
    // returned nil would count as 1.
    EXPECT_EQ(Eval("select('#', T.GetScript(obj, 'OnClick'))"), "0") << "GetScript only checks the count";
    // This includes the row with a valid object and event but 5 as the callback: the type has to
    // be refused before the component is added.
    EXPECT_EQ(Listener(), nullptr) << "no failed call added a listener";
}

TEST_F(ScriptObjectFunctions, AHandlerNameThatIsNoMemberIsAProgramError) {
    // Names have to match in full and in letter case. 'onclick' differs from OnClick by case,
    // 'Click' lacks the prefix, and both setting and removing raise an error for them.
    for (const char* code : {"T.SetScript(obj, 'onclick', note)", "T.RemoveScript(obj, 'Click')"}) {
        SCOPED_TRACE(code);
        const std::string error = ErrorOf(code);
        // rfind with start position 0 can match only at the beginning, so this tests the prefix
        // and leaves the rest of the message open.
        EXPECT_EQ(error.rfind("[SafeCall] : exception \n", 0), 0u) << error;
    }
    EXPECT_EQ(Listener(), nullptr);
}

TEST_F(ScriptObjectFunctions, EachEventCallsItsFunctionWithItsArguments) {
    // The loop variable is a new local in each pass, so each function keeps its own event name and
    // writes it in front of the arguments it receives.
    ASSERT_EQ(Run(R"(
        for _, name in ipairs({'OnClick', 'OnPointerDown', 'OnSelect', 'OnDragStart', 'OnDrag', 'OnDragStop',
                               'OnTooltip', 'OnDragDropStart', 'OnDragDropRelease'}) do
            T.SetScript(obj, name, function(...) note(name, ...) end)
        end)"),
              "");
    WimbScriptListener* listener = Listener();
    DragDropItem* item = Item();
    ASSERT_NE(listener, nullptr);
    ASSERT_NE(item, nullptr);
    // Nine SetScript calls end in two components: seven handlers share the listener, and the two
    // drag-drop handlers share the item.
    EXPECT_EQ(mObject->componentCount(), 2) << "one listener and one drag item";
    EXPECT_EQ(listener->callbackFunc.size(), 7u);
    EXPECT_EQ(item->callbackFunc.size(), 2u);

    // Raising an event pushes a function and its arguments. If anything stayed behind, the stack
    // would grow with each event, so the height is compared after all nine.
    const int top = lua_gettop(L);
    listener->OnUiClick();
    listener->OnUiPress(true);
    listener->OnUiSelect(false);
    listener->OnUiDragStart();
    // The vector reaches the script as two separate numbers after the object. The whole number
    // -2.0 prints as -2, which gives "button 3.5 -2".
    listener->OnUiDrag({3.5f, -2.0f});
    listener->OnUiDragEnd();
    listener->OnUiTooltip(true);
    item->RaiseDragDropStart();
    // The second object is passed on as an object, not as text, so note can ask for its name and
    // writes "target".
    item->RaiseDragDropRelease(mOther);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(Calls(),
              "OnClick button|OnPointerDown button true|OnSelect button false|OnDragStart button|"
              "OnDrag button 3.5 -2|OnDragStop button|OnTooltip button true|OnDragDropStart button|"
              "OnDragDropRelease button target");
}

TEST_F(ScriptObjectFunctions, SettingAHandlerAgainReplacesAndReleasesTheFirst) {
    ASSERT_EQ(Run(R"(
        local first = function(o) note('first') end
        held.first = first
        T.SetScript(obj, 'OnClick', first)
        T.SetScript(obj, 'OnClick', function(o) note('second') end)
        first = nil)"),
              "");
    // held refers to the function weakly and the script has dropped its local. A reference still
    // kept on the native side would therefore be the one thing that makes this false.
    EXPECT_EQ(Eval("released('first')"), "true");
    Listener()->OnUiClick();
    EXPECT_EQ(Calls(), "second");
}

TEST_F(ScriptObjectFunctions, HandlersWithoutAToolkitEventReleaseTheFunctionAndAttachNothing) {
    // Unlike a misspelled name, these are accepted without an error, the decimal texts included.
    // No component takes the handler, so the function must not stay referenced either.
    for (const char* type : {"OnPointerUp", "OnUpdateSelect", "OnPointerEnter", "OnPointerExit", "13", "200"}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(Run(std::string("local f = function() note('called') end held.f = f T.SetScript(obj, '") + type +
                      "', f)"),
                  "");
        EXPECT_EQ(Eval("released('f')"), "true");
    }
    EXPECT_EQ(mObject->componentCount(), 0);
    // A decimal text of a member is that member.
    ASSERT_EQ(Run("T.SetScript(obj, '0', function(o) note('by number') end)"), "");
    // The text '0' selects the click event, so the listener appears now although the six types
    // before it added nothing.
    ASSERT_NE(Listener(), nullptr);
    Listener()->OnUiClick();
    EXPECT_EQ(Calls(), "by number");
    EXPECT_NE(Listener()->callbackFunc.Find("OnClick"), nullptr) << "stored under the member's name";
}

TEST_F(ScriptObjectFunctions, RemoveScriptClearsOnlyItsHandlers) {
    struct Case {
        const char* type;
        bool removed;
    };
    // The flag tells whether RemoveScript takes the handler off. For OnSelect, OnDragStart and
    // OnTooltip it stays: the function is not released and the event still calls it.
    const Case cases[] = {
        {"OnClick", true},     {"OnPointerDown", true},     {"OnDrag", true},           {"OnDragStop", true},
        {"OnDragDropStart", true}, {"OnDragDropRelease", true}, {"OnSelect", false}, {"OnDragStart", false},
        {"OnTooltip", false},
    };
    // An object without a listener or an item: nothing happens and nothing is added.
    ASSERT_EQ(Run("T.RemoveScript(obj, 'OnClick') T.RemoveScript(obj, 'OnDragDropStart')"), "");
    EXPECT_EQ(mObject->componentCount(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A new object for each row keeps handlers that stayed on an earlier one out of this row's
        // log. The global has to follow, since the script works on obj.
        mObject = engine::SceneObject::Create(std::string("item ") + c.type, mRoot);
        SetGlobal("obj", mObject);
        const std::string type = c.type;
        ASSERT_EQ(Run("local f = function(...) note('" + type + "') end held.f = f T.SetScript(obj, '" + type +
                      "', f) f = nil T.RemoveScript(obj, '" + type + "')"),
                  "");
        EXPECT_EQ(Eval("released('f')"), c.removed ? "true" : "false");
        WimbScriptListener* listener = Listener();
        DragDropItem* item = Item();
        // A row sets one handler, so it has either a listener or an item and the other pointer is
        // null. All events of the existing component are raised, which shows that no event but the
        // handler's own reaches it.
        if (listener) {
            listener->OnUiClick();
            listener->OnUiPress(true);
            listener->OnUiSelect(true);
            listener->OnUiDragStart();
            listener->OnUiDrag({1, 1});
            listener->OnUiDragEnd();
            listener->OnUiTooltip(true);
        }
        if (item) {
            item->RaiseDragDropStart();
            item->RaiseDragDropRelease(mOther);
        }
        // A handler that stayed is called exactly once, so the log is just its type, for example
        // "OnSelect".
        EXPECT_EQ(Calls(), c.removed ? "" : type);
    }
}

TEST_F(ScriptObjectFunctions, ACallbackThatReplacesOrRemovesItselfFinishesItsCall) {
    // Both handlers drop their own stored reference while they run and then force a collection.
    // They go on to use count and o, so the running function has to stay alive until it returns.
    ASSERT_EQ(Run(R"(
        local count = 0
        T.SetScript(obj, 'OnClick', function(o)
            T.SetScript(obj, 'OnClick', function(o) note('next') end)
            collectgarbage('collect')
            count = count + 1
            note('first', count, T.GetName(o))
        end)
        T.SetScript(obj, 'OnDragStop', function(o)
            T.RemoveScript(obj, 'OnDragStop')
            collectgarbage('collect')
            note('stop', count)
        end))"),
              "");
    // The first click installs the replacement and still logs "first 1 button"; the second logs
    // "next". The first drag end removes its handler and logs "stop 1", with count still 1, and
    // the second finds no handler.
    Listener()->OnUiClick();
    Listener()->OnUiClick();
    Listener()->OnUiDragEnd();
    Listener()->OnUiDragEnd();
    EXPECT_EQ(Calls(), "first 1 button|next|stop 1");
}

TEST_F(ScriptObjectFunctions, AScriptErrorInACallbackIsLoggedAndNeverReachesTheToolkit) {
    testsupport::LogCapture log;
    ASSERT_EQ(Run("T.SetScript(obj, 'OnPointerDown', function(o, down) error('press failed') end)"), "");
    // Taken after the handler is set, so that the comparison covers the failing call alone. The
    // error value must not be left on the stack.
    const int top = lua_gettop(L);
    // The call has to return normally: the script error ends up as one log entry and does not pass
    // through the native caller.
    Listener()->OnUiPress(true);
    EXPECT_EQ(lua_gettop(L), top);
    ASSERT_EQ(log.Errors().size(), 1u);
    // Searched for as a part, because the logged text may hold more than the script's own message.
    EXPECT_NE(log.Errors()[0].find("press failed"), std::string::npos) << log.Errors()[0];
}

TEST_F(ScriptObjectFunctions, DestroyingTheComponentsClearsTheirCallbacksAndReleasesTheFunctions) {
    ASSERT_EQ(Run(R"(
        local a = function() note('a') end
        local b = function() note('b') end
        held.a, held.b = a, b
        T.SetScript(obj, 'OnClick', a)
        T.SetScript(obj, 'OnDragDropStart', b)
        a, b = nil, nil)"),
              "");
    // Both pointers are fetched while the components exist, since they are the arguments for the
    // destruction below.
    WimbScriptListener* listener = Listener();
    DragDropItem* item = Item();
    engine::Object::DestroyImmediate(listener);
    engine::Object::DestroyImmediate(item);
    // The script cleared a and b, so the components held the last strong references. Immediate
    // destruction lets the collection in released find them gone within the same test.
    EXPECT_EQ(Eval("released('a') and released('b')"), "true");
}

TEST_F(ScriptObjectFunctions, FunctionsOnAClosedStateReleaseNothing) {
    ASSERT_EQ(Run("T.SetScript(obj, 'OnClick', function() end)"), "");
    WimbScriptListener* listener = Listener();
    // The listener outlives the Lua state here. Its stored handler then refers to a state that is
    // gone, so neither the click nor the destruction may touch Lua.
    LuaToAddonMgr::Reset();
    // The inherited pointer would otherwise still name the state that Reset gave up.
    L = nullptr;
    listener->OnUiClick();
    engine::Object::DestroyImmediate(listener);
}

TEST_F(ScriptObjectFunctions, NameAlphaAndVisibility) {
    auto* label = mObject->AddComponent<engine::UiLabel>();
    SetGlobal("label", label);
    // A component has no name of its own here; it answers with the name of the object it sits on.
    EXPECT_EQ(Eval("T.GetName(label)"), "button");
    ASSERT_EQ(Run("T.SetDrawAlpha(label, 0.25)"), "");
    EXPECT_FLOAT_EQ(label->alpha(), 0.25f);

    // Hiding one widget switches its whole scene object off, which affects the other components on
    // it as well.
    ASSERT_EQ(Run("T.SetVisible(label, false)"), "");
    EXPECT_FALSE(mObject->activeSelf());
    ASSERT_EQ(Run("T.SetVisible(label, true)"), "");
    EXPECT_TRUE(mObject->activeSelf());

    std::string seen;
    // An installed hook receives the object and the wanted state in place of the default
    // switching.
    LuaToScriptObject::setActiveHook = [&](engine::SceneObject& object, bool active) {
        seen = object.name() + (active ? " on" : " off");
    };
    ASSERT_EQ(Run("T.SetVisible(label, false)"), "");
    EXPECT_EQ(seen, "button off");
    EXPECT_TRUE(mObject->activeSelf()) << "the installed hook does the switching";
}

TEST_F(ScriptObjectFunctions, MarkParentAsChangedCountsAChangeOnEveryWidgetBelow) {
    // The three labels stand for the object itself, a child of it, and a sibling outside its
    // branch.
    auto* own = mObject->AddComponent<engine::UiLabel>();
    auto* below = engine::SceneObject::Create("text", mObject)->AddComponent<engine::UiLabel>();
    auto* outside = mOther->AddComponent<engine::UiLabel>();
    // Creating the labels may already have counted changes, so the test compares with these
    // starting values and not with zero.
    const auto ownCount = own->changeCount();
    const auto belowCount = below->changeCount();
    const auto outsideCount = outside->changeCount();
    ASSERT_EQ(Run("T.MarkParentAsChanged(obj)"), "");
    // Exactly one more for each widget in the branch, so no widget is visited twice.
    EXPECT_EQ(own->changeCount(), ownCount + 1);
    EXPECT_EQ(below->changeCount(), belowCount + 1);
    EXPECT_EQ(outside->changeCount(), outsideCount);
}

TEST_F(ScriptObjectFunctions, BaseOnWidthOrHeightKeepsTheAspectAndSetsTheSize) {
    auto* label = mObject->AddComponent<engine::UiLabel>();
    SetGlobal("label", label);
    // 100 by 50 is a ratio of 2, so a width of 40 gives a height of 40 / 2 = 20.
    label->SetDimensions(100, 50);
    ASSERT_EQ(Run("T.SetBaseOnWidth(label, 40)"), "");
    EXPECT_EQ(label->aspect(), engine::UiAspect::BasedOnWidth);
    EXPECT_EQ(label->width(), 40);
    EXPECT_EQ(label->height(), 20);

    // The first half left the aspect locked to the width. Freeing it lets 30 by 60 set a new ratio
    // of 0.5, so a height of 30 gives a width of 30 * 0.5 = 15.
    label->SetAspect(engine::UiAspect::Free);
    label->SetDimensions(30, 60);
    ASSERT_EQ(Run("T.SetBaseOnHeight(label, 30)"), "");
    EXPECT_EQ(label->aspect(), engine::UiAspect::BasedOnHeight);
    EXPECT_EQ(label->height(), 30);
    EXPECT_EQ(label->width(), 15);
}

TEST_F(ScriptObjectFunctions, DrawDepthGoesToTheObjectsOrTheNamedChildsWidget) {
    auto* own = mObject->AddComponent<engine::UiLabel>();
    auto* child = engine::SceneObject::Create("icon", mObject)->AddComponent<engine::UiLabel>();
    testsupport::LogCapture log;
    ASSERT_EQ(Run("T.SetWimbDrawDepth(obj, 7)"), "");
    ASSERT_EQ(Run("T.SetWimbDrawDepth(obj, 9, 'icon')"), "");
    // Read after both calls, so it also shows that naming the child left the object's own depth at
    // 7.
    EXPECT_EQ(own->depth(), 7);
    EXPECT_EQ(child->depth(), 9);
    EXPECT_TRUE(log.Errors().empty());

    // The number 1 is not converted to a child name. The call logs an error but still applies the
    // depth to the object's own widget.
    ASSERT_EQ(Run("T.SetWimbDrawDepth(obj, 3, 1)"), "");
    EXPECT_EQ(own->depth(), 3) << "a child selector that is no text uses the object";
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "bad arg 3, need child name.");

    ASSERT_EQ(Run("T.SetWimbDrawDepth(other, 5)"), "") << "an object without a widget: nothing";
}

TEST_F(ScriptObjectFunctions, TheSceneObjectClassCarriesThreeOfThem) {
    auto* label = mObject->AddComponent<engine::UiLabel>();
    const auto changes = label->changeCount();
    // Called with a colon on the object itself, so self is obj and the table T is not involved.
    ASSERT_EQ(Run("obj:GO_SetScript('OnClick', function(o) note('click', o) end)"), "");
    Listener()->OnUiClick();
    ASSERT_EQ(Run("obj:GO_RemoveScript('OnClick')"), "");
    // The handler is gone by now, so this click adds nothing and the log keeps a single record.
    Listener()->OnUiClick();
    EXPECT_EQ(Calls(), "click button");
    ASSERT_EQ(Run("obj:GO_MarkParentAsChanged()"), "");
    EXPECT_EQ(label->changeCount(), changes + 1);
}

// The toolkit's event camera delivers touches to the listener, and so to the script.
class ScriptTouches : public ScriptObjectFunctions {
protected:
    void SetUp() override {
        // Creates mRoot and mObject, which the UI tree below is built from.
        ScriptObjectFunctions::SetUp();
        engine::UiToolkit::Register();
        // Screen and input are static, so both start from their defaults before this test installs
        // its own source.
        engine::Screen::Reset();
        engine::Input::Reset();
        auto source = std::make_unique<uitest::QueuedInput>();
        // Taken before the move below hands over ownership. mInput does not own the source; it is
        // kept so that the test can go on queueing touches.
        mInput = source.get();
        engine::Input::SetSource(std::move(source));
        engine::SceneObject* ui = engine::SceneObject::Create("ui", mRoot);
        ui->AddComponent<engine::UiRoot>();
        engine::SceneObject::Create("camera", ui)->AddComponent<engine::EventCamera>();
        // The button moves under the UI root that also holds the camera, and the collider gives it
        // an area that a touch can hit.
        mObject->SetParent(ui, false);
        mObject->AddComponent<engine::BoxCollider>()->size = {100, 100, 0};
    }
    void TearDown() override {
        // Undone before the base fixture, in the reverse order of the set-up, so that the queued
        // source does not serve a later test.
        engine::Input::Reset();
        engine::Screen::Reset();
        ScriptObjectFunctions::TearDown();
    }
    // Only fills the input source. The script sees nothing until RunFrame processes what is
    // queued.
    void Touch(engine::InputEvent::Action action, float x, float y) { mInput->Touch(0, action, x, y); }

    uitest::QueuedInput* mInput = nullptr;
};

TEST_F(ScriptTouches, ATapAndADragReachTheScriptFunctions) {
    using Action = engine::InputEvent::Action;
    ASSERT_EQ(Run(R"(
        for _, name in ipairs({'OnClick', 'OnPointerDown', 'OnDragStart', 'OnDrag', 'OnDragStop'}) do
            T.SetScript(obj, name, function(...) note(name, ...) end)
        end)"),
              "");
    // The 720 x 1280 screen's centre is the UI origin.
    Touch(Action::Began, 360, 640);
    // Press and release fall into the same frame and neither may get lost. The click follows the
    // release.
    Touch(Action::Ended, 360, 640);
    mRuntime->RunFrame();
    EXPECT_EQ(Calls(), "OnPointerDown button true|OnPointerDown button false|OnClick button");

    // The drag is spread over three frames. The move from x 360 to 380 at an unchanged y gives
    // "OnDrag button 20 0". At the end the drag stops before the release is reported, and no click
    // follows.
    Touch(Action::Began, 360, 640);
    mRuntime->RunFrame();
    Touch(Action::Moved, 380, 640);
    mRuntime->RunFrame();
    Touch(Action::Ended, 380, 640);
    mRuntime->RunFrame();
    EXPECT_EQ(Calls(),
              "OnPointerDown button true|OnDragStart button|OnDrag button 20 0|OnDragStop button|"
              "OnPointerDown button false");
}

}  // namespace
}  // namespace scriptapitest
