// The single native entry: records, closures, the index check, the state switch for Lua
// threads and the turning of program errors into script errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptFixture.h"

namespace scripttest {
namespace {

using SafeCall = LuaRgsHelper::SafeCall;

// Lua C functions are plain function pointers and cannot capture, so they report to the tests
// through these globals. A test resets the one it reads before relying on it.
lua_State* gSeenState = nullptr;
int gReleased = 0;

// Counts how often a native frame's locals are destroyed. Copying is deleted so that one guard can
// add only one to the count.
struct Releases {
    Releases() = default;
    Releases(const Releases&) = delete;
    Releases& operator=(const Releases&) = delete;
    ~Releases() { ++gReleased; }
};

// Reports twice: the global keeps the current state for the C++ checks, and the boolean tells the
// script whether it equals the state the function was called with.
int SeeState(lua_State* state) {
    gSeenState = LuaToAddonMgr::m_L;
    lua_pushboolean(state, gSeenState == state);
    return 1;
}

// The state is recorded before the throw, since a failing call has no result through which to
// report it.
int SeeStateThenThrow(lua_State*) {
    gSeenState = LuaToAddonMgr::m_L;
    throw std::runtime_error("thrown on a thread");
}

int SeeStateThenRaise(lua_State* state) {
    gSeenState = LuaToAddonMgr::m_L;
    return luaL_error(state, "raised on a thread");
}

// The text is full of percent signs on purpose. If it were ever used as a format string, %d and %s
// would be replaced or read arguments that do not exist.
int ThrowPercent(lua_State*) {
    Releases guard;
    throw std::runtime_error("100% broken, %d %s");
}

// The guard's destructor runs only if the Lua error unwinds the C++ stack. An error raised by
// longjmp would skip it and leave gReleased unchanged.
int RaiseUsage(lua_State* state) {
    Releases guard;
    return luaL_error(state, "Usage: obj:Move(x, y)");
}

// lua_call is unprotected, so an error in the script function passes through this frame while the
// guard is alive.
int CallBack(lua_State* state) {
    Releases guard;
    lua_pushvalue(state, 1);
    lua_call(state, 0, 0);
    return 0;
}

// The first upvalue holds the record's index, so the extra values begin at the second.
int ReadUpvalues(lua_State* state) {
    lua_pushvalue(state, lua_upvalueindex(2));
    lua_pushvalue(state, lua_upvalueindex(3));
    return 2;
}

// The index is stored as the pointer value of a light userdata and is converted back to a number
// here, never dereferenced.
int OwnIndex(lua_State* state) {
    auto index = reinterpret_cast<std::intptr_t>(lua_touserdata(state, lua_upvalueindex(1)));
    lua_pushnumber(state, static_cast<lua_Number>(index));
    return 1;
}

TEST_F(ScriptFixture, ABadFunctionIndexIsAScriptError) {
    // The closures are built by hand because SafeCall::Push would supply a valid index. The cases
    // are zero, one past the last record, and a negative number.
    for (std::intptr_t index : {std::intptr_t{0}, std::intptr_t{SafeCall::Count() + 1}, std::intptr_t{-3}}) {
        lua_pushlightuserdata(L, reinterpret_cast<void*>(index));
        lua_pushcclosure(L, &SafeCall::Call, 1);
        lua_setglobal(L, "broken");
        EXPECT_EQ(ErrorOf("broken()"), "SafeCallApi : bad function index " + std::to_string(index));
    }
}

TEST_F(ScriptFixture, AProgramErrorBecomesTheFixedScriptErrorWithItsTextUnchanged) {
    gReleased = 0;
    SetGlobalFunction("throwPercent", ThrowPercent);
    ASSERT_EQ(Run("ok, message = pcall(function() throwPercent() end)"), "");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_EQ(Eval("message"), "test:1: [SafeCall] : exception \nstd::runtime_error: 100% broken, %d %s");
    EXPECT_EQ(gReleased, 1) << "the function's own objects were destroyed";
}

TEST_F(ScriptFixture, AScriptErrorPassesThroughAndUnwindsProgramFrames) {
    gReleased = 0;
    SetGlobalFunction("raiseUsage", RaiseUsage);
    SetGlobalFunction("callBack", CallBack);
    EXPECT_EQ(ErrorOf("raiseUsage()"), "Usage: obj:Move(x, y)");
    EXPECT_EQ(gReleased, 1);
    // Level 0 makes error() add no position, so the message arrives as exactly "deep". The count
    // goes from 1 to 2 for CallBack's guard.
    EXPECT_EQ(ErrorOf("callBack(function() error('deep', 0) end)"), "deep");
    EXPECT_EQ(gReleased, 2) << "a script error raised further down unwound through the program function";
}

TEST_F(ScriptFixture, ACallFromACoroutineSwitchesTheCurrentStateForItsLength) {
    SetGlobalFunction("seeState", SeeState);
    SetGlobalFunction("seeStateThenThrow", SeeStateThenThrow);
    SetGlobalFunction("seeStateThenRaise", SeeStateThenRaise);
    struct Case {
        const char* body;
        const char* result;
    };
    // The result column is the first value of coroutine.resume: true after a normal return, false
    // after an exception or a script error. All three ways out have to restore the main state.
    const Case cases[] = {
        {"return seeState()", "true"},
        {"seeStateThenThrow()", "false"},
        {"seeStateThenRaise()", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Cleared for each case, so a pointer left by the previous one cannot satisfy the checks.
        gSeenState = nullptr;
        ASSERT_EQ(Run(std::string("co = coroutine.create(function() ") + c.body +
                      " end) ok, value = coroutine.resume(co)"),
                  "");
        EXPECT_EQ(Eval("ok"), c.result);
        ASSERT_NE(gSeenState, nullptr);
        EXPECT_NE(gSeenState, L) << "the function saw the coroutine's state";
        EXPECT_EQ(LuaToAddonMgr::m_L, L) << "and the main state is current again";
    }
    // select(2, ...) skips the false from resume and yields the error message.
    EXPECT_EQ(Eval("select(2, coroutine.resume(coroutine.create(function() seeStateThenThrow() end)))"),
              "test:1: [SafeCall] : exception \nstd::runtime_error: thrown on a thread");
    // On the main state nothing is switched.
    EXPECT_EQ(Eval("seeState()"), "true");
    EXPECT_EQ(gSeenState, L);
}

TEST_F(ScriptFixture, TheTableGrowsByDoublingAndOldClosuresKeepTheirFunctions) {
    // Each closure returns the index of its own record.
    std::vector<std::int32_t> made;
    std::int32_t firstCapacity = SafeCall::Capacity();
    lua_newtable(L);
    int n = 0;
    // Looping until the count passes the starting capacity forces exactly one growth, however many
    // records earlier tests have left in the table.
    while (SafeCall::Count() <= firstCapacity) {
        SafeCall::Push("own", OwnIndex);
        made.push_back(SafeCall::Count());
        // lua_rawseti pops the closure and stores it in the table beneath it, so the table is on
        // top again for the next round.
        lua_rawseti(L, -2, ++n);
    }
    lua_setglobal(L, "closures");
    EXPECT_EQ(SafeCall::Capacity(), 2 * firstCapacity);
    // The exact figures hold only if the table has not grown before: from 200, the loop stops at
    // record 201 with the capacity at 400.
    if (firstCapacity == 200) {
        EXPECT_EQ(SafeCall::Count(), 201);
        EXPECT_EQ(SafeCall::Capacity(), 400);
    }
    // The records were made one after another, so closure i must report the first index plus i -
    // 1. If the first were 180, closures[3] would return 182.
    ASSERT_EQ(Run("for i = 1, #closures do assert(closures[i]() == " + std::to_string(made.front()) +
                  " + i - 1, i) end"),
              "");
    EXPECT_EQ(SafeCall::Record(made.front())->name, "own");
    EXPECT_EQ(SafeCall::Record(0), nullptr);
}

TEST_F(ScriptFixture, ExtraUpvaluesFollowTheIndexInTheOrderPushed) {
    // The expected change is 1: two values are pushed, then the closure takes both and leaves only
    // itself.
    LuaStackCheck check(L, 1, LuaStackCheck::Probe);
    lua_pushstring(L, "second");
    lua_pushnumber(L, 3);
    SafeCall::Push("upvalues", ReadUpvalues, 2);
    EXPECT_TRUE(check.Balanced()) << "the values went into the closure";
    lua_setglobal(L, "upvalues");
    EXPECT_EQ(Eval("table.concat({upvalues()}, ',')"), "second,3");

    // Make returns only the index. PushClosure later builds a closure from it and takes the two
    // top values as upvalues 2 and 3.
    std::int32_t index = SafeCall::Make("upvalues", ReadUpvalues);
    lua_pushstring(L, "a");
    lua_pushstring(L, "b");
    SafeCall::PushClosure(index, 2);
    lua_setglobal(L, "again");
    EXPECT_EQ(Eval("table.concat({again()}, ',')"), "a,b");

    // Here the change is 3, the two strings that stay plus the nil.
    LuaStackCheck none(L, 3, LuaStackCheck::Probe);
    lua_pushstring(L, "kept");
    lua_pushstring(L, "kept");
    SafeCall::PushClosure(0, 2);
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_TRUE(none.Balanced()) << "index 0 pushes nil and leaves the values";
    lua_settop(L, 0);
    SafeCall::PushClosure(0);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

}  // namespace
}  // namespace scripttest
