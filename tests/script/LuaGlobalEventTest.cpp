// Numbered global event handlers, the main-state form of the script-callback seam, and the
// panic handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "foundation/kv_callback2.h"
#include "script/LuaGlobalEvent.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

class LuaGlobalEventTest : public ScriptFixture {
protected:
    void TearDown() override {
        // Must come before the base TearDown: the handlers hold registry references, which can be
        // released only while the Lua state still exists.
        LuaGlobalEvent::Unload();
        ScriptFixture::TearDown();
    }
    // Registers the function a chunk returns under id.
    void Handler(std::int32_t id, const std::string& code) {
        ASSERT_EQ(Run("return " + code, 1), "");
        // luaL_ref pops the function and returns its registry key. SetHandler takes over that
        // reference, so the test never releases it.
        LuaGlobalEvent::SetHandler(id, luaL_ref(L, LUA_REGISTRYINDEX));
    }
    // Live registry references (the registry's length counts every slot ever used, so
    // this counts the function values it holds).
    int RegistryFunctions() {
        // Only integer keys are counted, since luaL_ref uses those, and a freed slot holds no
        // function. Popping just the value leaves the key for the next lua_next, which removes the
        // last key itself, so the stack ends level.
        int count = 0;
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
            if (lua_type(L, -2) == LUA_TNUMBER && lua_isfunction(L, -1)) ++count;
            lua_pop(L, 1);
        }
        return count;
    }
};

TEST_F(LuaGlobalEventTest, EventsCallTheirOneHandlerWithTypedArguments) {
    ASSERT_EQ(Run("log = ''"), "");
    // A marker below everything else: the later checks for a top of 1 show that no event takes or
    // leaves a value.
    lua_pushstring(L, "below");
    LuaGlobalEvent::CallEvent(3);
    EXPECT_EQ(lua_gettop(L), 1) << "an unknown id does nothing";

    int before = RegistryFunctions();
    Handler(7, "function(...) log = log .. 'first' end");
    Handler(7, "function(a, b, s) log = log .. 'second:' .. a .. b .. s end");
    EXPECT_EQ(RegistryFunctions(), before + 1) << "the replaced handler's reference is released";
    // The arguments 1, 2.5 and "x" join to "12.5x". Only the second handler ran, or "first" would
    // be in the log too.
    LuaGlobalEvent::CallEvent(7, 1, true ? 2.5 : 0.0, std::string("x"));
    EXPECT_EQ(Eval("log"), "second:12.5x");
    EXPECT_EQ(lua_gettop(L), 1);

    Handler(8, "function(a, b, c, d, e, f) log = a + b + c + d + e + f end");
    LuaGlobalEvent::CallEvent(8, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(Eval("log"), "21");

    testsupport::LogCapture log;
    Handler(9, "function() error('handler failed') end");
    LuaGlobalEvent::CallEvent(9);
    EXPECT_EQ(log.Errors().size(), 1u) << "logged once";
    EXPECT_TRUE(log.Contains("failed call lua function : "));
    EXPECT_EQ(lua_gettop(L), 1);

    LuaGlobalEvent::Unload();
    // Handlers 7, 8 and 9 are all gone, so the count is back to where it was before the first was
    // set.
    EXPECT_EQ(RegistryFunctions(), before) << "Unload releases every handler";
    LuaGlobalEvent::CallEvent(7);
    EXPECT_EQ(Eval("log"), "21");
    lua_settop(L, 0);
}

class LuaGlobalEventNoState : public ScriptFixture {
protected:
    // Set in the constructor because gtest calls SetUp only after it, and the base SetUp reads the
    // flag.
    LuaGlobalEventNoState() { mStartInSetUp = false; }
};

TEST_F(LuaGlobalEventNoState, AnEventBeforeTheStartDoesNothing) {
    LuaGlobalEvent::CallEvent(1, 2);
    EXPECT_EQ(LuaToAddonMgr::m_L, nullptr);
    EXPECT_EQ(kv_callback2::MainState(), nullptr) << "no callback state before the start";
}

TEST_F(ScriptFixture, CommandCallbacksRunOnTheMainState) {
    ASSERT_NE(kv_callback2::MainState(), nullptr);
    kv_callback2 callbacks;
    // A Lua C function cannot capture, so the lambda reaches the local object through a static
    // pointer.
    static kv_callback2* current = nullptr;
    current = &callbacks;
    auto register_ = [](lua_State*) -> int {
        current->SetOnCallBack(1, 2, 1, LuaRgsHelper::Get<std::string>(2));
        return 0;
    };
    SetGlobalFunction("register", +register_);
    ASSERT_EQ(Run("register(function(t, c, p, d) got = t .. c .. p .. tostring(d) end, 'a')"), "");
    callbacks.InvokeCallBack(1, 2, 3, std::span<const std::uint8_t>());
    EXPECT_EQ(Eval("got"), "123nil") << "no data passes nil";
    const std::uint8_t data[] = {'h', 0, 'i'};
    callbacks.InvokeCallBack(1, 2, 4, data);
    // "124" and the three data bytes make 6; cut at the NUL, the length would be 4.
    EXPECT_EQ(Eval("#got"), "6") << "the data with its NUL byte";

    EXPECT_EQ(ErrorOf("register(5, 'a')"), "kv_callback : bad callback function type");
    EXPECT_EQ(ErrorOf("register(print, '')"), "kv_callback : bad callback function name");

    testsupport::LogCapture log;
    ASSERT_EQ(Run("register(function() error('cb failed') end, 'a')"), "");
    // The script error stops at the callback: it is logged, and the caller goes on with an empty
    // stack.
    callbacks.InvokeCallBack(1, 2, 0, std::span<const std::uint8_t>());
    EXPECT_TRUE(log.Contains("[PCall error]"));
    EXPECT_TRUE(log.Contains("cb failed"));
    EXPECT_EQ(lua_gettop(L), 0);
    // The callbacks object outlives the Reset below, so its script functions are let go while the
    // state is still there.
    callbacks.ClearLuaCallback();

    LuaToAddonMgr::Reset();
    EXPECT_EQ(kv_callback2::MainState(), nullptr) << "Reset removes the seam";
}

TEST_F(ScriptFixture, ThePanicHandlerLogsTheMessage) {
    testsupport::LogCapture log;
    lua_pushstring(L, "unprotected failure");
    // Called directly, because after a real unprotected error Lua would end the process once the
    // handler returned.
    LuaToAddonMgr::Panic(L);
    EXPECT_TRUE(log.Contains("Lua panic: unprotected failure"));
    lua_settop(L, 0);
}

}  // namespace
}  // namespace scripttest
