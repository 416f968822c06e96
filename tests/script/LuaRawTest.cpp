// The raw entries, the runtime's hooks into the binding layer, and the dictionary shortcuts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "ScriptFixture.h"
#include "script/DictionaryShortcuts.h"
#include "script/LuaNativeRaw.h"
#include "script/LuaRaw.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

// Exercises three thin layers directly: raw string and chunk-loading entries, the function push
// that wraps native code, and map lookups that fall back to a default. The tests on the fixture
// pass values through the live stack of L and pop each one before the next step reads from the
// top. Fails leaves its exception to the wrapper that PushFunction puts round it, while RawFails
// catches its own and hands it to LuaRaw::Error. The dictionary test needs no Lua state.
int Fails(lua_State*) { throw std::runtime_error("no luck"); }

// Nothing follows the catch, so this function relies on LuaRaw::Error leaving through a Lua error;
// returning from it would run off the end of a non-void function.
int RawFails(lua_State* state) {
    try {
        throw std::logic_error("handler broke");
    } catch (const std::exception& e) {
        LuaRaw::Error("__gc", state, e);
    }
}

TEST_F(ScriptFixture, RawStringsKeepTheirBytesAndLength) {
    const char bytes[] = {'a', 'b', '\0', 'c', 'd'};
    LuaNativeRaw::lua_pushlstring(L, bytes, std::int32_t{5});
    std::int32_t length = -1;
    const std::uint8_t* back = LuaNativeRaw::lua_tolstring(L, -1, length);
    ASSERT_EQ(length, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back), 5), std::string(bytes, 5));
    lua_pop(L, 1);

    lua_newtable(L);
    // A non-zero start value shows that a failed read writes the length as well as returning null.
    std::size_t wide = 9;
    EXPECT_EQ(LuaNativeRaw::lua_tolstring(L, -1, wide), nullptr);
    EXPECT_EQ(wide, 0u);
    lua_pop(L, 1);

    lua_pushnumber(L, 12);
    back = LuaNativeRaw::lua_tolstring(L, -1, length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back), static_cast<std::size_t>(length)), "12");
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING) << "converted in place";
    lua_pop(L, 1);

    LuaNativeRaw::lua_pushlstring(L, nullptr, std::size_t{0});
    EXPECT_EQ(lua_objlen(L, -1), 0u);
    lua_pop(L, 1);

    const char chunk[] = "return 6 * 7";
    // The chunk has 12 characters, so the length leaves out the terminating NUL.
    ASSERT_EQ(LuaNativeRaw::luaL_loadbuffer(L, chunk, std::int32_t{12}, "=raw"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pop(L, 1);
}

TEST_F(ScriptFixture, PushFunctionUsesTheSingleEntryOnlyOnTheCurrentState) {
    std::int32_t records = LuaRgsHelper::SafeCall::Count();
    LuaRaw::PushFunction(L, "fails", Fails);
    EXPECT_EQ(LuaRgsHelper::SafeCall::Count(), records + 1);
    lua_setglobal(L, "fails");
    EXPECT_EQ(ErrorOf("fails()"), "[SafeCall] : exception \nstd::runtime_error: no luck");

    // Caching adds a second record even for a function already pushed. The push on the other state
    // below adds none, which is why the total stops at two.
    int ref = LuaRaw::CacheFunction(L, "fails", Fails);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    EXPECT_TRUE(lua_iscfunction(L, -1));
    lua_pop(L, 1);

    lua_State* other = luaL_newstate();
    LuaRaw::PushFunction(other, "fails", Fails);
    EXPECT_EQ(lua_tocfunction(other, -1), &Fails) << "a plain function on another state";
    EXPECT_EQ(LuaRgsHelper::SafeCall::Count(), records + 2);
    lua_close(other);

    // The runtime's own functions are closures of the entry too.
    lua_getglobal(L, "print");
    EXPECT_EQ(lua_tocfunction(L, -1), &LuaRgsHelper::SafeCall::Call);
    lua_pop(L, 1);
}

TEST_F(ScriptFixture, RuntimeErrorsCarryTheFunctionNameAndTheRuntimePrintLogs) {
    lua_pushcfunction(L, RawFails);
    lua_setglobal(L, "rawFails");
    EXPECT_EQ(ErrorOf("rawFails()"), "__gc : exception \nstd::logic_error: handler broke");

    testsupport::LogCapture log;
    // The percent sign shows that printed text is not treated as a format string.
    ASSERT_EQ(Run("print('100%', 2, nil, true)"), "");
    EXPECT_TRUE(log.Contains("100%\t2\tnil\ttrue"));
}

TEST(DictionaryShortcuts, AnAbsentKeyGivesTheDefault) {
    std::unordered_map<std::string, std::shared_ptr<int>> pointers{{"one", std::make_shared<int>(1)}};
    std::map<int, int> numbers{{1, 10}};
    std::unordered_map<std::string, vorn::Var> values{{"a", vorn::Var::FromNumber(2)}};
    EXPECT_EQ(*DictionaryShortcuts::TryGetValue(pointers, "one"), 1);
    // The default is the value-initialised mapped type: a null pointer here, 0 for the int map and
    // none for Var.
    EXPECT_EQ(DictionaryShortcuts::TryGetValue(pointers, std::string("two")), nullptr);
    EXPECT_EQ(DictionaryShortcuts::TryGetValue(numbers, 1), 10);
    EXPECT_EQ(DictionaryShortcuts::TryGetValue(numbers, 2), 0);
    EXPECT_EQ(DictionaryShortcuts::TryGetValue(values, std::string("a")).AsNumber(), 2);
    EXPECT_TRUE(DictionaryShortcuts::TryGetValue(values, std::string("b")).IsNone());
}

}  // namespace
}  // namespace scripttest
