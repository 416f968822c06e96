// The per-object timer table and the game index component.
#include <gtest/gtest.h>

#include <string>

#include "foundation/shell/GameGlobal.h"
#include "engine/Template.h"
#include "script/ScriptFixture.h"
#include "scriptapi/GameIndexComponent.h"
#include "scriptapi/LuaTimerQueue.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

using DovaZur::GameIndexComponent;
using DovaZur::LuaTimerQueue;

// Holds an object with a timer queue and shares the queue's table with script as tq. The tests
// store functions in tq, end the object or its table in different ways, and read the script
// counter n to see what was called.
class TimerTable : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        ASSERT_EQ(Run("n = 0"), "");
        mObject = engine::SceneObject::Create("holder", mRoot);
        mQueue = mObject->AddComponent<LuaTimerQueue>();
        // Adding the component makes its table, which needs the script state that the base SetUp
        // has started.
        ASSERT_NE(mQueue->table, nullptr);
        // The table as scripts hold it.
        mQueue->table->Push();
        // Pops the table pushed above, so the stack is level again when a test begins.
        lua_setglobal(L, "tq");
    }
    void TearDown() override {
        // The flag is static and would carry over into later tests. Clearing it here also covers a
        // test that an assertion ended early.
        GameGlobal::IsAppExit = false;
        ScriptFixture::TearDown();
    }

    engine::SceneObject* mObject = nullptr;
    LuaTimerQueue* mQueue = nullptr;
};

TEST_F(TimerTable, DestroyingTheObjectCallsElementOneOnceWithTheTable) {
    // Element 2 adds 100, so a call to it would show in n. rawequal compares identity and ignores
    // metamethods.
    ASSERT_EQ(Run("tq[1] = function(t, extra) n = n + 1; same = rawequal(t, tq); more = extra end; tq[2] = function() "
                  "n = n + 100 end"),
              "");
    const int top = lua_gettop(L);
    engine::Object::Destroy(mObject);
    mRuntime->RunFrame();
    // The second frame shows that the call is not repeated: n must still be 1.
    mRuntime->RunFrame();
    EXPECT_EQ(Eval("n"), "1");
    EXPECT_EQ(Eval("same"), "true");
    EXPECT_EQ(Eval("more"), "nil") << "the table is the only argument";
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(TimerTable, NothingIsCalledWithoutAFunctionOrWhileQuittingOrUnloaded) {
    struct Case {
        const char* name;
        const char* script;
        void (*before)();
    };
    const Case cases[] = {
        {"nil element 1", "tq[2] = function() n = n + 1 end", [] {}},
        {"quitting", "tq[1] = function() n = n + 1 end", [] { GameGlobal::IsAppExit = true; }},
        {"unloaded", "tq[1] = function() n = n + 1 end", [] { LuaToAddonMgr::Unload(); }},
    };
    // Each case gets its own object and points tq at that object's table. The unloaded case has to
    // stay last, since the loop does not undo Unload and a case after it would run unloaded too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        auto* object = engine::SceneObject::Create("holder", mRoot);
        auto* queue = object->AddComponent<LuaTimerQueue>();
        queue->table->Push();
        lua_setglobal(L, "tq");
        ASSERT_EQ(Run(c.script), "");
        const int top = lua_gettop(L);
        c.before();
        // Destroys within the call, so the condition set by before() still holds when the queue
        // goes.
        engine::Object::DestroyImmediate(object);
        EXPECT_EQ(Eval("n"), "0");
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_TRUE(log.Errors().empty());
        // Otherwise the next case would run as quitting and make no call for the wrong reason.
        GameGlobal::IsAppExit = false;
    }
}

TEST_F(TimerTable, AFailingCallIsLoggedAndTheStackRestored) {
    testsupport::LogCapture log;
    ASSERT_EQ(Run("tq[1] = function(t) error('stop failed') end"), "");
    const int top = lua_gettop(L);
    // DestroyData clears the component's own pointer, so a second owner is needed to ask the table
    // afterwards whether its handle is still alive.
    std::shared_ptr<LuaRgsTableX> held = mQueue->table;
    LuaTimerQueue::DestroyData(mQueue->table);
    EXPECT_EQ(mQueue->table, nullptr);
    EXPECT_FALSE(held->IsAlive()) << "the handle is released";
    EXPECT_EQ(lua_gettop(L), top);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("failed call lua function : ", 0), 0u) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("stop failed"), std::string::npos);
    // The component goes later: nothing is called again.
    engine::Object::DestroyImmediate(mObject);
    EXPECT_EQ(log.Errors().size(), 1u);
    std::shared_ptr<LuaRgsTableX> none;
    // An empty pointer is accepted and does nothing.
    LuaTimerQueue::DestroyData(none);
}

TEST_F(TimerTable, ATableOfAClosedStateCallsNothing) {
    ASSERT_EQ(Run("tq[1] = function() n = n + 1 end"), "");
    // Closes the state while the component still holds its table, so the destruction below must
    // notice this and not call into a closed state. L is cleared because it would dangle; TearDown
    // calls Reset a second time.
    LuaToAddonMgr::Reset();
    L = nullptr;
    engine::Object::DestroyImmediate(mObject);
    // A component made without a state has no table.
    auto* late = mRoot->AddComponent<LuaTimerQueue>();
    EXPECT_EQ(late->table, nullptr);
}

class GameIndex : public ScriptFixture {};

TEST_F(GameIndex, CheckArgGivesTheObjectsComponentOrAddsOne) {
    engine::SceneObject* object = engine::SceneObject::Create("slot", mRoot);
    GameIndexComponent* made = GameIndexComponent::CheckArg(object);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameId, 0);
    made->gameId = 4;
    // The same pointer comes back, so the id set above is kept.
    EXPECT_EQ(GameIndexComponent::CheckArg(object), made);
    std::vector<GameIndexComponent*> all;
    object->GetComponents(all);
    EXPECT_EQ(all.size(), 1u) << "none added for an object that has one";
    EXPECT_EQ(GameIndexComponent::CheckArg(nullptr), nullptr);
}

TEST_F(GameIndex, TemplatesSetTheId) {
    // The template text names the component type by string, so the type is registered before a
    // template is instantiated.
    GameIndexComponent::Register();
    engine::Template slots(R"({"name": "slots", "children": [
        {"name": "a", "components": [{"type": "GameIndexComponent", "fields": {"gameId": 7}}]},
        {"name": "b", "components": [{"type": "GameIndexComponent"}]}]})",
                           "slots");
    engine::SceneObject* copy = slots.Instantiate(mRoot);
    ASSERT_NE(copy, nullptr);
    // A component added by CheckArg itself would have id 0, so 7 can only come from the template's
    // field.
    EXPECT_EQ(GameIndexComponent::CheckArg(copy->Find("a"))->gameId, 7);
    EXPECT_EQ(GameIndexComponent::CheckArg(copy->Find("b"))->gameId, 0);
}

}  // namespace
}  // namespace scripttest
