// The script table handle: counts, reads and writes, typed reads, conversion to program
// containers, building from lists, and the guard's errors with the stack unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "ScriptFixture.h"
#include "script/LuaRgsTableX.h"

namespace scripttest {
namespace {

// Tests a C++ handle to a Lua table through its raw reads and writes, its conversion to and from
// C++ containers, and its failures on unusable references or keys. TableOf evaluates a table
// expression, takes a handle and pops the value, so the handle alone must keep the table
// reachable. ExpectError puts a marker on the stack, runs an operation, compares the message and
// the stack height, then clears the stack. The other tests finish at height 0, which shows that
// the operations clean up after themselves.
class LuaRgsTableXTest : public ScriptFixture {
protected:
    std::shared_ptr<LuaRgsTableX> TableOf(const std::string& code) {
        EXPECT_EQ(Run("return " + code, 1), "");
        auto table = LuaRgsHelper::GetTable(L, -1);
        lua_pop(L, 1);
        return table;
    }
    // Runs op expecting a program error with that text and the stack unchanged.
    template <class F>
    void ExpectError(F op, const char* text) {
        // With a value already on the stack, an operation that pops one too many changes the
        // height instead of going unnoticed on an empty stack.
        lua_pushstring(L, "below");
        int top = lua_gettop(L);
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), text);
        }
        EXPECT_EQ(lua_gettop(L), top);
        lua_settop(L, 0);
    }
};

TEST_F(LuaRgsTableXTest, ReadsWritesAndCountsWithRawAccess) {
    LuaRgsTableX table;
    EXPECT_EQ(table.Count(), 0);
    table.Add<int, std::string>(1, "one");
    table.Add<std::string, bool>("a", false);
    EXPECT_EQ(table.Count(), 2);

    // Starting from a text shows that a failed lookup overwrites the output with none instead of
    // leaving the old value.
    vorn::Var value = vorn::Var::FromText("unset");
    EXPECT_FALSE(table.TryGetValue(vorn::Var::FromText("missing"), value));
    EXPECT_TRUE(value.IsNone());
    EXPECT_TRUE(table.TryGetValue(vorn::Var::FromText("a"), value));
    EXPECT_EQ(value.kind(), vorn::Var::Kind::Bool);
    EXPECT_FALSE(value.AsBool());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((table.GetValue<int, std::string>(1)), "one");
    EXPECT_EQ(table[vorn::Var::FromNumber(1)].AsText(), "one");
    EXPECT_EQ((table.GetValue<int, int>(9)), 0) << "a missing key reads as the converter's nil";
    EXPECT_TRUE(table.ContainsKey<std::string>("a"));
    EXPECT_FALSE(table.ContainsKey<int>(2));
    table.Set(vorn::Var::FromText("a"), vorn::Var());
    EXPECT_FALSE(table.ContainsKey<std::string>("a")) << "a nil value removes the key";

    auto nested = TableOf("{inner = {x = 5}, [1] = 'a', [2] = 'b'}");
    EXPECT_TRUE(nested->GetValue(vorn::Var::FromText("inner")).IsNone()) << "a nested table is none";
    // An untyped read gives none for a nested table, so asking for the handle type is the way to
    // reach it.
    auto inner = nested->GetValue<std::shared_ptr<LuaRgsTableX>>("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ((inner->GetValue<std::string, int>("x")), 5);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaRgsTableXTest, ConvertsToProgramContainersFromACopyOfTheKey) {
    auto table = TableOf("{10, 20, 30, k = 'v'}");
    // lua_next needs the original key to continue. Reading a number key as text converts it in
    // place, which would derail the traversal, so the text must be taken from a copy of the key.
    auto pairs = table->ToList<std::string, vorn::Var>();
    ASSERT_EQ(pairs.size(), 4u) << "every pair once, number keys read as text";
    // Lua gives no order for a traversal, so the number keys are counted rather than compared by
    // position.
    int numbered = 0;
    for (const auto& [key, value] : pairs)
        if (key == "1" || key == "2" || key == "3") ++numbered;
    EXPECT_EQ(numbered, 3);
    auto dictionary = table->ToDictionary<vorn::Var, vorn::Var>();
    EXPECT_EQ(dictionary.size(), 4u);
    EXPECT_EQ(dictionary.at(vorn::Var::FromNumber(2)).AsNumber(), 20);
    auto view = table->View();
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->at(vorn::Var::FromText("k")).AsText(), "v");
    EXPECT_EQ(table->TextPairs().size(), 4u);

    auto empty = LuaRgsTableX::Create(std::vector<std::string>{});
    EXPECT_EQ(empty->Count(), 0);
    auto xyz = LuaRgsTableX::Create(std::vector<std::string>{"x", "y", "z"});
    // Push leaves the table on top, and lua_setglobal takes it off again.
    xyz->Push();
    lua_setglobal(L, "xyz");
    // The length operator binds tighter than concatenation, so the text is 3 followed by the three
    // elements.
    EXPECT_EQ(Eval("#xyz .. xyz[1] .. xyz[2] .. xyz[3]"), "3xyz");
    std::vector<int> numbers{4, 5};
    auto sequence = LuaRgsTableX::Create(numbers.begin(), numbers.end());
    // Lists are stored from index 1, so key 2 holds the second element, 5.
    EXPECT_EQ((sequence->GetValue<int, int>(2)), 5);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaRgsTableXTest, TheGuardFailsWithTheStackUnchanged) {
    LuaRgsTableX none(0);
    ExpectError([&] { none.Count(); }, "[LuaRgsTableX] null data");
    ExpectError([&] { none.GetValue(vorn::Var::FromNumber(1)); }, "[LuaRgsTableX] null data");
    ExpectError([&] { none.Add<int, int>(1, 1); }, "[LuaRgsTableX] null data");
    // View reports a null reference as an empty optional, whereas the operations above throw.
    EXPECT_FALSE(none.View().has_value());

    lua_pushnumber(L, 7);
    // luaL_ref pops the 7 and stores it in the registry. The reference is therefore valid but
    // leads to a number, which separates the bad type error from the null one.
    LuaRgsTableX number(luaL_ref(L, LUA_REGISTRYINDEX));
    ExpectError([&] { number.Count(); }, "[LuaRgsTableX] bad table type");
    ExpectError([&] { number.ToList<vorn::Var, vorn::Var>(); }, "[LuaRgsTableX] bad table type");

    LuaRgsTableX released;
    released.Dispose();
    ExpectError([&] { released.Count(); }, "[LuaRgsTableX] null data");

    // Keys Lua cannot store never reach the table.
    LuaRgsTableX table;
    // Lua raises an error when nil or NaN is used as a key for a write. Outside a protected call
    // that would end in the panic handler, so the handle rejects both keys first.
    ExpectError([&] { table.Set(vorn::Var(), vorn::Var::FromNumber(1)); }, "[LuaRgsTableX] bad key");
    ExpectError([&] { table.Add<double, int>(std::nan(""), 1); }, "[LuaRgsTableX] bad key");
    EXPECT_EQ(table.Count(), 0);
}

}  // namespace
}  // namespace scripttest
