// Calls from the program into scripts: the protected calls and their failures, the callback
// adapters, the add-on call half (CallFunction, the guard, the traceback) and the script
// entries of widget event lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "ScriptFixture.h"
#include "engine/EventDelegate.h"
#include "script/ConvertionDelegate.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

class ScriptCalls : public ScriptFixture {
protected:
    // The function a chunk returns, as a handle.
    std::shared_ptr<vorn::LuaFunction> Function(const std::string& code) {
        // Run leaves the one returned value on the stack. The handle is taken from it before the
        // pop, so callers find the stack depth unchanged.
        EXPECT_EQ(Run("return " + code, 1), "");
        auto fn = vorn::LuaFunction::FromStack(L, -1);
        lua_pop(L, 1);
        return fn;
    }
};

TEST_F(ScriptCalls, RCallGivesTheResultOrLogsTheErrorAndTheDefault) {
    testsupport::LogCapture log;
    // A value underneath lets the depth checks notice a call that pops too much as well as one
    // that leaves something behind.
    lua_pushstring(L, "below");
    int top = lua_gettop(L);
    EXPECT_TRUE(LuaRgsHelper::RCall<bool>(Function("function() return true end")));
    EXPECT_EQ(lua_gettop(L), top);
    // The failure is not thrown to the caller: RCall logs it and returns the default, which is
    // false for bool.
    EXPECT_FALSE(LuaRgsHelper::RCall<bool>(Function("function() error('boom') end")));
    EXPECT_EQ(lua_gettop(L), top);
    // An ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(log.Errors().size(), 1u);
    const std::string line = log.Errors()[0];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(line.rfind("[PCall error]", 0), 0u) << line;
    EXPECT_NE(line.find("boom"), std::string::npos);
    EXPECT_NE(line.find("stack traceback"), std::string::npos) << "with its traceback";
    // A function that returns nothing reads as a null table pointer.
    EXPECT_EQ(LuaRgsHelper::RCall<std::shared_ptr<vorn::LuaTable>>(Function("function() end")), nullptr);

    // A failure whose error value is no text.
    log.Clear();
    EXPECT_FALSE(LuaRgsHelper::RCall<bool>(Function("function() error({}) end")));
    EXPECT_TRUE(log.Contains("[PCall error]Unknown Lua Error"));
    EXPECT_EQ(lua_gettop(L), top);
    lua_settop(L, 0);
}

// Apple and Brick share no base, so neither can be read as the other.
struct Apple {
    virtual ~Apple() = default;
};
struct Brick {
    virtual ~Brick() = default;
};

// A result of another class than the call asks for does not fit: it is logged, the call
// gives none, and the stack is as it was; the converter's own read still throws.
TEST_F(ScriptCalls, AClassResultThatDoesNotFitIsLoggedAndReadAsNone) {
    auto apple = std::make_shared<Apple>();
    // Put leaves the object on the stack and lua_setglobal pops it, so the script functions below
    // can return it by name.
    LuaRgsHelper::Put(apple);
    lua_setglobal(L, "apple");
    LuaRgsHelper::Put(std::make_shared<Brick>());
    lua_setglobal(L, "brick");
    lua_settop(L, 0);
    lua_pushstring(L, "below");
    testsupport::LogCapture log;
    EXPECT_EQ(LuaRgsHelper::RCall<std::shared_ptr<Apple>>(Function("function() return brick end")), nullptr);
    EXPECT_EQ(lua_gettop(L), 1);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("[PCall error]invalid cast", 0), 0u) << log.Errors()[0];
    // The same mismatch on a call that passes two arguments: it must log a second error and leave
    // the stack just as level.
    auto returnsBrick = Function("function(a, b) return brick end");
    EXPECT_EQ(LuaRgsHelper::RCall<std::shared_ptr<Apple>>(returnsBrick, vorn::Var(), vorn::Var()), nullptr);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(LuaRgsHelper::RCall<std::shared_ptr<Apple>>(Function("function() return apple end")), apple);
    EXPECT_EQ(lua_gettop(L), 1);

    lua_getglobal(L, "brick");
    // Get is called directly here, with no RCall around it to turn the exception into a log line.
    EXPECT_THROW(LuaRgsHelper::Get<std::shared_ptr<Apple>>(-1), InvalidCastException);
    lua_settop(L, 0);
}

// Tests push this with lua_pushcfunction and not through SafeCall, so the exception reaches Lua
// without first being turned into a script error.
int ThrowsProgramError(lua_State*) { throw std::runtime_error("not a Lua error"); }

TEST_F(ScriptCalls, PCallLeavesItsNilsOnFailureAndCatchesNoLuaErrors) {
    testsupport::LogCapture log;
    lua_settop(L, 0);
    auto failing = Function("function(x) error('bad ' .. x) end");
    // The returned top is the depth beneath what PCallCreate pushes. Two entries lie above it
    // before any argument is added.
    int top = LuaRgsHelper::PCallCreate(L, failing);
    EXPECT_EQ(lua_gettop(L), top + 2);
    LuaRgsHelper::Put(1);
    // One argument and two results. After the failure the two nils stand where the results would
    // have been, so the depth is top + 2 again, and the caller must cut the stack back to top
    // itself.
    LuaRgsHelper::PCall(L, top, 1, 2);
    EXPECT_EQ(lua_gettop(L), top + 2);
    EXPECT_TRUE(lua_isnil(L, -1) && lua_isnil(L, -2));
    lua_settop(L, top);

    // A plain C function that throws: Lua's catch-all swallows the exception and sets no
    // error value.
    lua_pushcfunction(L, ThrowsProgramError);
    auto plain = vorn::LuaFunction::FromStack(L, -1);
    lua_pop(L, 1);
    log.Clear();
    top = LuaRgsHelper::PCallCreate(L, plain);
    // With no results asked for, a failed call leaves no nils and the depth returns to top.
    LuaRgsHelper::PCall(L, top, 0);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(log.Contains("[PCall error]Unknown Lua Error"));

    // VCall with arguments passes them in order.
    ASSERT_EQ(Run("seen = nil"), "");
    LuaRgsHelper::VCall<int, std::string>(Function("function(a, b) seen = a .. '/' .. b end"), 7, std::string("x"));
    EXPECT_EQ(Eval("seen"), "7/x");
    // Without a function there is no adapter at all, so callers get null and not an empty
    // delegate.
    EXPECT_EQ(LuaRgsHelper::MakeDelegateV(nullptr), nullptr);
    lua_settop(L, 0);
}

TEST_F(ScriptCalls, TheParameterlessVCallThrowsWithTheStackRestored) {
    lua_settop(L, 0);
    lua_pushstring(L, "below");
    try {
        LuaRgsHelper::VCall(Function("function() error('stop') end"));
        // Reached only if the call returned normally. Without it, a VCall that stopped throwing
        // would go unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const vorn::ScriptException& error) {
        // Only a part is searched for, since the message may carry more than the text given to
        // error().
        EXPECT_NE(std::string(error.what()).find("stop"), std::string::npos);
    }
    EXPECT_EQ(lua_gettop(L), 1);
    try {
        LuaRgsHelper::VCall(Function("function() error({}) end"));
        ADD_FAILURE() << "no exception";
    } catch (const vorn::ScriptException& error) {
        // An error value without text gives exactly this fixed message, so the whole string is
        // compared.
        EXPECT_STREQ(error.what(), "Unknown Lua Error");
    }
    lua_pushcfunction(L, ThrowsProgramError);
    auto plain = vorn::LuaFunction::FromStack(L, -1);
    lua_pop(L, 1);
    // The runtime_error thrown inside the C function does not come out under its own type; the
    // caller sees a ScriptException.
    EXPECT_THROW(LuaRgsHelper::VCall(plain), vorn::ScriptException);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);
}

TEST_F(ScriptCalls, AdaptersPassTheirArgumentsAndSurviveTheirOwnRelease) {
    engine::SceneObject* item = engine::SceneObject::Create("item");
    ASSERT_EQ(Run("got = nil"), "");
    // select('#', ...) counts what really arrived: the Vector2 is spread into two numbers, so two
    // C++ arguments become three script arguments.
    auto drag = LuaRgsHelper::MakeDelegateV<engine::SceneObject*, engine::Vector2>(
        Function("function(...) local o, x, y = ... got = select('#', ...) .. type(o) .. ':' .. x .. ',' .. y end"));
    drag->InvokeVector2(item, engine::Vector2(1.5f, -2));
    EXPECT_EQ(Eval("got"), "3userdata:1.5,-2") << "the object, x and y";

    auto three = LuaRgsHelper::MakeDelegateV<int, int, int>(Function("function(a, b, c) got = a + b * c end"));
    // The formula depends on the order: 1 + 2 * 3 is 7, while the reversed arguments would give 3
    // + 2 * 1, which is 5.
    three->Invoke(1, 2, 3);
    EXPECT_EQ(Eval("got"), "7");
    auto loaded = LuaRgsHelper::MakeDelegateV<std::string>(Function("function(name) got = 'loaded ' .. name end"));
    loaded->InvokeL(L, std::string("ui"));
    EXPECT_EQ(Eval("got"), "loaded ui");

    // A handler that drops the only reference to itself while it runs.
    auto self = LuaRgsHelper::MakeDelegateV<>(nullptr);
    EXPECT_EQ(self, nullptr);
    auto holder = std::make_shared<ConvertionDelegateV<>>();
    // Static, because a lambda that becomes a lua_CFunction cannot capture. The pointer owns
    // nothing; holder keeps the delegate alive throughout the call.
    static ConvertionDelegateV<>* current = nullptr;
    current = holder.get();
    auto clear = [](lua_State*) -> int {
        current->m_function.reset();
        return 0;
    };
    // The unary plus converts the lambda to a plain function pointer.
    SetGlobalFunction("clearMe", +clear);
    // The script drops the delegate's handle and then runs a full collection. Unless Invoke keeps
    // its own hold on the function, it could be freed before the assignment to got.
    holder->m_function = Function("function() clearMe() collectgarbage() got = 'still running' end");
    holder->Invoke();
    EXPECT_EQ(Eval("got"), "still running");
    EXPECT_EQ(holder->m_function, nullptr);
    lua_settop(L, 0);
}

TEST_F(ScriptCalls, CallFunctionLeavesItsResultsOrLogsAndRestores) {
    testsupport::LogCapture log;
    lua_settop(L, 0);
    lua_pushstring(L, "below");
    // CallFunction expects this order on the stack: the traceback function, then the function to
    // call, then its arguments.
    LuaToAddonMgr::mBaseState->PushTraceback(L);
    ASSERT_EQ(Run("return function(a, b) return 5 end", 1), "");
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    // Two arguments, one result. On success only the result stays above "below", so the depth is
    // 2.
    EXPECT_TRUE(LuaToAddonMgr::CallFunction(2, 1));
    EXPECT_EQ(lua_gettop(L), 2) << "the traceback function is gone";
    EXPECT_EQ(lua_tonumber(L, -1), 5);
    lua_settop(L, 1);

    LuaToAddonMgr::mBaseState->PushTraceback(L);
    ASSERT_EQ(Run("return function() error('nope') end", 1), "");
    // After a failure the traceback function is removed as well and no nils are left in place of
    // results, unlike PCall.
    EXPECT_FALSE(LuaToAddonMgr::CallFunction(0, 0));
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(log.Contains("failed call lua function : "));
    EXPECT_TRUE(log.Contains("nope"));

    // A failure that is no Lua error: the exception form with a traceback.
    log.Clear();
    LuaToAddonMgr::mBaseState->PushTraceback(L);
    lua_pushcfunction(L, ThrowsProgramError);
    // Two results are requested, yet the depth still returns to 1 because the call failed.
    EXPECT_FALSE(LuaToAddonMgr::CallFunction(0, 2));
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(log.Contains("failed call lua function with exception : Unknown Lua Error\ntraceback :\n"));

    // The guard.
    {
        // The guard remembers the depth at this point, and leaving the block drops the two numbers
        // pushed after it.
        LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
        lua_pushnumber(L, 1);
        lua_pushnumber(L, 2);
    }
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);
}

// The traceback has to be taken while the script is still running, so a native function stores it
// here for the test to read afterwards.
std::string gTraceback;
int TakeTraceback(lua_State*) {
    gTraceback = LuaToAddonMgr::GetTraceback();
    return 0;
}

TEST_F(ScriptCalls, ATracebackWritesAtMostNineScriptLevels) {
    SetGlobalFunction("takeTraceback", TakeTraceback);
    // deep(11) calls down to n == 0, which makes 12 levels. The recursive call is not returned, so
    // it is no tail call and each level keeps its own frame. Eight newlines mean nine lines, as
    // the last one has none after it.
    ASSERT_EQ(Run("local function deep(n) if n == 0 then takeTraceback() return end deep(n - 1) end\n"
                  "deep(11)"),
              "");
    // 12 script levels of deep (plus the chunk), the native ones not counted.
    EXPECT_EQ(std::count(gTraceback.begin(), gTraceback.end(), '\n'), 8) << gTraceback;
    // The innermost level comes first, so the text starts with deep and not with the chunk.
    EXPECT_EQ(gTraceback.rfind("    =test(1) : deep ", 0), 0u) << gTraceback;

    gTraceback.clear();
    ASSERT_EQ(Run("takeTraceback()"), "");
    EXPECT_EQ(gTraceback, "    =test(1) :   main");
}

TEST_F(ScriptCalls, EventDelegatesKeepOneScriptEntryPerList) {
    engine::EventDelegate::List list;
    int program = 0;
    engine::EventDelegate::Add(list, [&] { ++program; });
    // The list has no script entry yet, so Get appends an empty one behind the program's entry.
    auto entry = LuaRgsHelper::EventDelegate_Get(list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(LuaRgsHelper::EventDelegate_Get(list), entry) << "found after other entries, nothing appended";
    EXPECT_EQ(list.size(), 2u);
    engine::EventDelegate::Execute(list);
    EXPECT_EQ(program, 1) << "an entry without a function does nothing";

    // The property adapter's assignment: stack position 3 holds the value.
    auto set = [&](const std::string& value) {
        // Two nils fill positions 1 and 2, so that the value returned by Run lands at 3, where
        // EventDelegate_Set reads it.
        lua_settop(L, 0);
        lua_pushnil(L);
        lua_pushnil(L);
        ASSERT_EQ(Run("return " + value, 1), "");
        LuaRgsHelper::EventDelegate_Set(list);
        lua_settop(L, 0);
    };
    ASSERT_EQ(Run("fired = ''"), "");
    set("function() fired = fired .. 'a' end");
    set("function() fired = fired .. 'b' end");
    // The program entry runs here too, which brings its count to 2.
    engine::EventDelegate::Execute(list);
    EXPECT_EQ(Eval("fired"), "b") << "the second function replaced the first";
    EXPECT_EQ(list.size(), 2u);

    // A failing script entry is logged by the list, the others still run.
    testsupport::LogCapture log;
    set("function() error('entry failed') end");
    engine::EventDelegate::Add(list, [&] { ++program; });
    engine::EventDelegate::Execute(list);
    // The count was 2 before this run, and the entries before and after the failing one each add
    // 1.
    EXPECT_EQ(program, 4) << "both program entries ran";
    EXPECT_TRUE(log.Contains("entry failed"));

    // nil removes only the first script entry.
    list.push_back(std::make_shared<LuaRgsHelper::LuaEventDelegate>(std::make_shared<ConvertionDelegateV<>>()));
    set("nil");
    // The list held two program entries and one script entry, and the push made it four. Setting
    // nil removes one, so the script entry just added is the one left.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [](const auto& e) { return std::dynamic_pointer_cast<LuaRgsHelper::LuaEventDelegate>(e) != nullptr; }),
              1);

    // A non-function value raises the converter's error in a script call.
    auto bad = [](lua_State*) -> int {
        static engine::EventDelegate::List none;
        LuaRgsHelper::EventDelegate_Set(none);
        return 0;
    };
    SetGlobalFunction("badSet", +bad);
    // The call's own arguments fill positions 1 to 3 here, so the 3 is the value being assigned.
    EXPECT_EQ(ErrorOf("badSet(nil, nil, 3)"), "Converter : bad function");

    // The script entry pushes as a program object.
    lua_settop(L, 0);
    LuaRgsHelper::EventDelegate_Put(list);
    EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);
    lua_settop(L, 0);
}

}  // namespace
}  // namespace scripttest
