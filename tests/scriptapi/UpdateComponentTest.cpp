// The component that calls a script function every frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/shell/GameGlobal.h"
#include "script/ScriptFixture.h"
#include "scriptapi/UpdateComponent.h"
#include "support/TestSupport.h"

namespace scriptapitest {
namespace {

using DovaZur::UpdateComponent;

// A component on the object ticker, whose function is called once a frame. Tests set it from C++
// through Global, or from Lua through set_update, which lets a script swap the function while that
// very function is running.
class UpdateCalls : public scripttest::ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        sComponent = nullptr;
        mObject = engine::SceneObject::Create("ticker", mRoot);
        mUpdate = UpdateComponent::CheckArg(mObject);
        ASSERT_NE(mUpdate, nullptr);
        // set_update(name): the component's function becomes global `name` (nil: none).
        SetGlobalFunction("set_update", [](lua_State* state) -> int {
            sComponent->SetUpdate(vorn::LuaFunction::FromStack(state, 1));
            return 0;
        });
        sComponent = mUpdate;
        ASSERT_EQ(Run("n = 0"), "");
    }
    void TearDown() override {
        // The flag is global to the program, so it is put back before the base clean-up and cannot
        // leak into the next test.
        GameGlobal::IsAppExit = false;
        sComponent = nullptr;
        ScriptFixture::TearDown();
    }

    // The handle is made while the function is still on the stack; the pop then restores the stack
    // height, which some tests compare.
    std::shared_ptr<vorn::LuaFunction> Global(const char* name) {
        lua_getglobal(L, name);
        auto fn = vorn::LuaFunction::FromStack(L, -1);
        lua_pop(L, 1);
        return fn;
    }

    // The set_update lambda captures nothing, so this static is its way to the component of the
    // current test.
    static inline UpdateComponent* sComponent = nullptr;
    engine::SceneObject* mObject = nullptr;
    UpdateComponent* mUpdate = nullptr;
};

TEST_F(UpdateCalls, AFailingFunctionIsLoggedAndCalledAgainNextFrame) {
    // A second request finds the component that SetUp got instead of adding another.
    EXPECT_EQ(UpdateComponent::CheckArg(mObject), mUpdate);
    EXPECT_EQ(UpdateComponent::CheckArg(nullptr), nullptr);
    // Even calls fail. Over four frames n runs 1, 2, 3, 4, so the failures are "broken 2" and
    // "broken 4", and reaching 4 proves that an error does not unset the function.
    ASSERT_EQ(Run("function f() n = n + 1; if n % 2 == 0 then error('broken ' .. n) end end"), "");
    mUpdate->SetUpdate(Global("f"));
    testsupport::LogCapture log;
    const int top = lua_gettop(L);
    for (int i = 0; i < 4; ++i) mRuntime->RunFrame();
    EXPECT_EQ(Eval("n"), "4");
    EXPECT_EQ(lua_gettop(L), top);
    auto failures = log.Texts(engine::LogType::Exception);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("UpdateComponent.Update failed on 'ticker'"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("broken 2"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("broken 4"), std::string::npos) << failures[1];
}

TEST_F(UpdateCalls, AFunctionMayReplaceOrClearItselfWhileItRuns) {
    // f hands over to g in its first call and then still runs to its end; g clears itself
    // in its second call.
    ASSERT_EQ(Run("calls = ''\n"
                  "function f() calls = calls .. 'f'; set_update('g'); collectgarbage(); calls = calls .. '.' end\n"
                  "function g() calls = calls .. 'g'; n = n + 1; if n == 2 then set_update(nil) end end"),
              "");
    // set_update takes the global's value.
    ASSERT_EQ(Run("local set = set_update; set_update = function(name) set(name and _G[name]) end"), "");
    // The handle is moved into the component below, so the test itself keeps no strong one and
    // heldF shows when the component lets go.
    std::shared_ptr<vorn::LuaFunction> f = Global("f");
    std::weak_ptr<vorn::LuaFunction> heldF = f;
    mUpdate->SetUpdate(std::move(f));
    testsupport::LogCapture log;
    for (int i = 0; i < 5; ++i) mRuntime->RunFrame();
    // Frame 1 writes "f", switches to g and still adds the dot, so the replaced function must stay
    // usable until its call returns. Frames 2 and 3 write "g" each, the second clearing the
    // function, and frames 4 and 5 add nothing.
    EXPECT_EQ(Eval("calls"), "f.gg");
    EXPECT_TRUE(heldF.expired()) << "the replaced function is released";
    EXPECT_EQ(mUpdate->fnUpdate, nullptr);
    EXPECT_TRUE(log.Texts(engine::LogType::Exception).empty());
}

TEST_F(UpdateCalls, DestructionReleasesTheFunctionAndNeedsNoLiveState) {
    ASSERT_EQ(Run("function f() n = n + 1 end"), "");
    testsupport::LogCapture log;
    // An object with a function of its own; `held` watches the function's handle.
    auto make = [&](std::weak_ptr<vorn::LuaFunction>& held) {
        auto* object = engine::SceneObject::Create("ticker", mRoot);
        std::shared_ptr<vorn::LuaFunction> own = Global("f");
        held = own;
        // Once make returns, the component holds the handle alone, so an expired held means that
        // its destruction released it.
        UpdateComponent::CheckArg(object)->SetUpdate(std::move(own));
        return object;
    };
    for (bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "quitting" : "running");
        std::weak_ptr<vorn::LuaFunction> held;
        engine::SceneObject* object = make(held);
        GameGlobal::IsAppExit = quitting;
        engine::Object::DestroyImmediate(object);
        GameGlobal::IsAppExit = false;
        EXPECT_TRUE(held.expired());
    }
    // The script runtime closed first (shutdown): nothing is called or released into it.
    std::weak_ptr<vorn::LuaFunction> heldA, heldB;
    // Both objects are made before the runtime closes, since fetching f needs a live state.
    engine::SceneObject* a = make(heldA);
    engine::SceneObject* b = make(heldB);
    LuaToAddonMgr::Reset();
    L = nullptr;
    // One object goes with the quitting flag set and the other without, so the closed state must
    // be respected either way, not just when the program says it is exiting.
    GameGlobal::IsAppExit = true;
    engine::Object::DestroyImmediate(a);
    GameGlobal::IsAppExit = false;
    engine::Object::DestroyImmediate(b);
    EXPECT_TRUE(heldA.expired());
    EXPECT_TRUE(heldB.expired());
    // The log was opened at the start, so this covers all four destructions and lines of any kind,
    // not errors alone.
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace scriptapitest
