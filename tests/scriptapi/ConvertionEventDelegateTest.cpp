// The property adapter of a widget event list, bound as a getter and a setter.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TarvelFixture.h"
#include "engine/EventDelegate.h"
#include "scriptapi/ConvertionEventDelegate.h"

namespace scriptapitest {
namespace {

class Clicker : public engine::Component {
public:
    LuaRgsHelper::EventDelegateList onClick;
};

// Gives script a table P whose get and set go through one adapter to a Clicker's onClick list,
// plus two objects to call them on: obj has a Clicker, plain has none.
class EventListProperty : public TarvelFixture {
protected:
    void SetUp() override {
        TarvelFixture::SetUp();
        // Both closures below capture this shared pointer by value, so the adapter outlives SetUp.
        // The accessor returns a reference, so that a set changes the component's own list and not
        // a copy.
        auto adapter = std::make_shared<ConvertionEventDelegate<Clicker>>(
            [](Clicker& c) -> LuaRgsHelper::EventDelegateList& { return c.onClick; });
        {
            LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("P");
            LuaRgsHelper::FunctionX("get", LuaRgsHelper::BoundFunction([adapter](lua_State*) { return adapter->Get(); }));
            LuaRgsHelper::FunctionX("set", LuaRgsHelper::BoundFunction([adapter](lua_State*) { return adapter->Set(); }));
        }
        mObject = engine::SceneObject::Create("button", mRoot);
        mClicker = mObject->AddComponent<Clicker>();
        LuaToAddonMgr::PushObject(mObject);
        lua_setglobal(L, "obj");
        LuaToAddonMgr::PushObject(vorn::Var::FromEngine(engine::SceneObject::Create("plain", mRoot)));
        lua_setglobal(L, "plain");
        // The script functions add to n, so its value tells which of them ran and how often.
        ASSERT_EQ(Run("n = 0"), "");
    }

    engine::SceneObject* mObject = nullptr;
    Clicker* mClicker = nullptr;
};

TEST_F(EventListProperty, TheSetterPutsAFunctionIntoTheListsScriptEntry) {
    // The key at position 2 is no child path: the object's own component is used.
    EXPECT_EQ(Eval("select('#', P.set(obj, 'onClick', function() n = n + 1 end))"), "0");
    ASSERT_EQ(mClicker->onClick.size(), 1u);
    engine::EventDelegate::Execute(mClicker->onClick);
    EXPECT_EQ(Eval("n"), "1");

    ASSERT_EQ(Run("P.set(obj, 'onClick', function() n = n + 10 end)"), "");
    EXPECT_EQ(mClicker->onClick.size(), 1u) << "the one script entry gets the new function";
    engine::EventDelegate::Execute(mClicker->onClick);
    // 1 + 10: only the new function ran. Had the first one stayed in the entry too, n would be 12.
    EXPECT_EQ(Eval("n"), "11");

    EXPECT_EQ(Eval("P.get(obj, 'onClick') ~= nil"), "true");
    EXPECT_EQ(mClicker->onClick.size(), 1u) << "the getter gives the existing entry";

    // Setting nil takes the entry out of the list; it does not leave one without a function.
    ASSERT_EQ(Run("P.set(obj, 'onClick', nil)"), "");
    EXPECT_TRUE(mClicker->onClick.empty());
}

TEST_F(EventListProperty, TheGetterAddsAnEntryAndBadValuesRaise) {
    // The list is empty here, so the read itself creates the entry that the next line counts.
    EXPECT_EQ(Eval("P.get(obj, 'onClick') ~= nil"), "true");
    EXPECT_EQ(mClicker->onClick.size(), 1u);
    EXPECT_EQ(ErrorOf("P.set(obj, 'onClick', 5)"), "Converter : bad function");
    const std::string error = ErrorOf("P.get(plain, 'onClick')");
    // A result of 0 from rfind with start 0 means that the text begins with this prefix.
    EXPECT_EQ(error.rfind("[SafeCall] : exception \n", 0), 0u) << error;
    EXPECT_NE(error.find("ConvertionEventDelegate : no "), std::string::npos) << error;
}

}  // namespace
}  // namespace scriptapitest
