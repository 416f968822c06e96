// Stack access of native functions: typed and untyped reads and pushes, the tests, the
// argument-count check, enumerations, 64-bit texts, engine objects and RgsError.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ScriptFixture.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

// Checks how native functions read arguments from the Lua stack and push results back, including
// the conversions, the type tests and the errors raised on the way. The fixture declares the
// enumeration and the Animal hierarchy before each test, and Args runs a return statement so that
// its values land at positions 1 upward. Most helpers take no state and work on the current one,
// so the order of pushes decides which position a check refers to. LuaStackCheck compares the
// height with an expected change. Fruit's values have gaps (0, 2, 5), which keeps a member's value
// distinct from its ordinal.
enum class Fruit : std::int32_t { Apple = 0, Pear = 2, Plum = 5 };

struct Animal {
    virtual ~Animal() = default;
};
// The alias repeats the base class because C++ gives a template no way to ask a class for its
// bases.
struct Dog : Animal {
    using ScriptBase = Animal;
};
// Unrelated to Animal and never declared to vorn::Type, so it serves as the object of the wrong
// type.
struct Stone {};

struct Marker : engine::Component {};
struct Other : engine::Component {};

// Runs a chunk whose values end up as the arguments 1.. of the stack; `body` reads them.
class LuaRgsStack : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        vorn::Type::DeclareEnum<Fruit>("Test.Fruit",
                                       {{"Apple", Fruit::Apple}, {"Pear", Fruit::Pear}, {"Plum", Fruit::Plum}});
        vorn::Type::Declare<Animal>("Test.Animal");
        vorn::Type::Declare<Dog, Animal>("Test.Dog");
    }
    // Puts the results of `return <values>` on the stack (positions 1..).
    void Args(const std::string& values) {
        // Clearing first makes the first result position 1. LUA_MULTRET keeps every result,
        // trailing nils included. The ASSERT leaves only this helper on failure, not the calling
        // test.
        lua_settop(L, 0);
        ASSERT_EQ(Run("return " + values, LUA_MULTRET), "");
    }
};

TEST_F(LuaRgsStack, TestsNeverChangeTheStackAndTellNilFromNothing) {
    Args("nil, {}, 3");
    // Created after Args, so the three arguments belong to the baseline and the expected change is
    // 0.
    LuaStackCheck check(L, 0, LuaStackCheck::Probe);
    EXPECT_TRUE(LuaRgsHelper::IsArg(1));
    EXPECT_TRUE(LuaRgsHelper::IsNil(1));
    // Position 4 lies above the top. Lua reports such a position as no value, which is different
    // from the nil stored at 1.
    EXPECT_FALSE(LuaRgsHelper::IsArg(4));
    EXPECT_FALSE(LuaRgsHelper::IsNil(4));
    EXPECT_TRUE(LuaRgsHelper::IsTable(2));
    EXPECT_TRUE(LuaRgsHelper::IsType<int>(3));
    EXPECT_FALSE(LuaRgsHelper::IsType<bool>(3));
    // The types are matched from the given position on: 2 against table, then 3 against double.
    // The next line fails at its first type, because position 2 is a table.
    EXPECT_TRUE(LuaRgsHelper::CheckTypes(2, vorn::Type::Of<vorn::LuaTable>(), vorn::Type::Of<double>()));
    EXPECT_FALSE(LuaRgsHelper::CheckTypes(2, vorn::Type::Of<double>(), vorn::Type::Of<double>()));
    EXPECT_TRUE(check.Balanced());
}

TEST_F(LuaRgsStack, TheGeneralReadGivesEachLuaTypeItsProgramValue) {
    Args("true, 3, '3', {}, function() return 1 end");
    // Any pointer would do; it becomes position 6, after the five values from Args.
    lua_pushlightuserdata(L, this);
    LuaStackCheck check(L, 0, LuaStackCheck::Probe);
    EXPECT_TRUE(LuaRgsHelper::GetVarObject(1).AsBool());
    EXPECT_EQ(LuaRgsHelper::GetVarObject(2).kind(), vorn::Var::Kind::Number);
    EXPECT_EQ(LuaRgsHelper::GetVarObject(2).AsNumber(), 3.0);
    EXPECT_EQ(LuaRgsHelper::GetVarObject(3).kind(), vorn::Var::Kind::Text);
    // The text '3' stays text although Lua could convert it, so it remains distinct from the
    // number at position 2.
    EXPECT_EQ(LuaRgsHelper::GetVarObject(3).AsText(), "3");
    EXPECT_TRUE(LuaRgsHelper::GetVarObject(4).IsNone());
    EXPECT_TRUE(LuaRgsHelper::GetVarObject(6).IsNone()) << "light userdata";
    vorn::Var function = LuaRgsHelper::GetVarObject(5);
    ASSERT_NE(function.As<vorn::LuaFunction>(), nullptr);
    // The call leaves its result on the stack, so the pop below has to come before the balance
    // check.
    EXPECT_EQ(function.As<vorn::LuaFunction>()->PCall(L, 0), 1) << "a live handle of its own";
    lua_pop(L, 1);
    EXPECT_TRUE(check.Balanced());

    // Without a converter, IsType is an instance test.
    lua_settop(L, 0);
    LuaToAddonMgr::PushObject(vorn::Var::FromShared(std::make_shared<Dog>()));
    LuaToAddonMgr::PushObject(vorn::Var::FromShared(std::make_shared<Stone>()));
    lua_pushnil(L);
    // These tests must run before the typed reads below. Asking about position 2 gives false now,
    // but throws InvalidCastException once Get has made a converter for Animal.
    EXPECT_TRUE(LuaRgsHelper::IsType(1, vorn::Type::Of<Animal>()));
    EXPECT_FALSE(LuaRgsHelper::IsType(2, vorn::Type::Of<Animal>()));
    EXPECT_FALSE(LuaRgsHelper::IsType(3, vorn::Type::Of<Animal>()));
    EXPECT_NE(LuaRgsHelper::Get<Animal*>(1), nullptr) << "a subclass reads as its base";
    EXPECT_EQ(LuaRgsHelper::Get<Animal*>(3), nullptr);
    EXPECT_THROW(LuaRgsHelper::Get<Animal*>(2), InvalidCastException);
    // The typed read made Animal's converter, which the untyped read now shares.
    EXPECT_THROW(LuaRgsHelper::GetVarObject(2, vorn::Type::Of<Animal>()), InvalidCastException);
    EXPECT_THROW(LuaRgsHelper::IsType(2, vorn::Type::Of<Animal>()), InvalidCastException);
    lua_settop(L, 0);
}

TEST_F(LuaRgsStack, NumbersNarrowTowardZeroWithinTheirRange) {
    Args("300, -1, 200, 3.9, -3.9, 1e10, '12', nil, 0/0");
    // Small integer types keep the low bits: 300 - 256 = 44, -1 becomes 255, and 200 read as a
    // signed byte is 200 - 256 = -56.
    EXPECT_EQ(LuaRgsHelper::Get<std::uint8_t>(1), 44);
    EXPECT_EQ(LuaRgsHelper::Get<std::uint8_t>(2), 255);
    EXPECT_EQ(LuaRgsHelper::Get<std::int8_t>(3), -56);
    EXPECT_EQ(LuaRgsHelper::Get<int>(4), 3);
    EXPECT_EQ(LuaRgsHelper::Get<int>(5), -3);
    // 1e10 does not fit an int, so it stops at the maximum instead of wrapping as the byte types
    // do.
    EXPECT_EQ(LuaRgsHelper::Get<int>(6), std::numeric_limits<int>::max());
    EXPECT_EQ(LuaRgsHelper::Get<int>(7), 12);
    EXPECT_EQ(LuaRgsHelper::Get<int>(8), 0);
    // Position 9 holds NaN, which has no integer value and reads as 0.
    EXPECT_EQ(LuaRgsHelper::Get<int>(9), 0);
    EXPECT_EQ(LuaRgsHelper::Get<std::uint32_t>(2), 4294967295u);
    // The typed and untyped reads differ for a negative number: -1 wraps to 4294967295 in the
    // typed read above, but is clamped to 0 here.
    EXPECT_EQ(*LuaRgsHelper::GetVarObject(2, vorn::Type::Of<std::uint32_t>()).As<std::uint32_t>(), 0u);
    EXPECT_EQ(LuaRgsHelper::Get<std::string>(4), "3.9") << "numbers read as their text";
    EXPECT_EQ(LuaRgsHelper::Get<std::string>(8), "");
    EXPECT_FALSE(LuaRgsHelper::Get<bool>(8));
    // Only nil and false are false in Lua, so a number such as -1 reads as true.
    EXPECT_TRUE(LuaRgsHelper::Get<bool>(2));
    lua_settop(L, 0);
}

TEST_F(LuaRgsStack, SixtyFourBitIntegersCrossAsUnsignedDecimalText) {
    struct Put {
        std::uint64_t value;
        const char* text;
    };
    // Lua numbers are doubles, exact for integers only up to 2^53, so the largest value here would
    // lose digits if it were pushed as a number.
    const Put puts[] = {{0, "0"}, {255, "255"}, {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"}};
    for (const Put& p : puts) {
        // A new check in each pass takes its baseline before the push and expects exactly one more
        // value, so it must be read before the pop.
        LuaStackCheck check(L, 1, LuaStackCheck::Probe);
        LuaRgsHelper::PutULong(p.value);
        EXPECT_TRUE(check.Balanced());
        EXPECT_STREQ(lua_tostring(L, -1), p.text);
        lua_pop(L, 1);
    }
    // -1 has the same 64 bits as 2^64 - 1, so it is written as that unsigned text. Reading it back
    // reinterprets the bits and restores -1.
    LuaRgsHelper::Put(std::int64_t{-1});
    EXPECT_STREQ(lua_tostring(L, -1), "18446744073709551615");
    EXPECT_EQ(LuaRgsHelper::Get<std::int64_t>(-1), -1) << "reads back as the same signed value";
    lua_pop(L, 1);

    Args("' 12 34x', '-5', 3.9, nil, {}, '18446744073709551616', -2.5, 1e300");
    // The digits 1, 2, 3, 4 build up across the space to 1234, and the x stops the scan.
    EXPECT_EQ(LuaRgsHelper::GetULong(1), 1234u) << "spaces are skipped, a letter ends it";
    EXPECT_EQ(LuaRgsHelper::GetULong(2), 0u) << "no sign is understood";
    EXPECT_EQ(LuaRgsHelper::GetULong(3), 3u);
    EXPECT_EQ(LuaRgsHelper::GetULong(4), 0u);
    EXPECT_EQ(LuaRgsHelper::GetULong(5), 0u);
    EXPECT_EQ(LuaRgsHelper::GetULong(6), 0u) << "2^64 wraps to 0";
    // A signed read of a Lua number drops the fraction toward zero, giving -2, and stops at the
    // type's limit when the number is too large, as 1e300 is.
    EXPECT_EQ(LuaRgsHelper::Get<std::int64_t>(7), -2);
    EXPECT_EQ(LuaRgsHelper::Get<std::int64_t>(8), std::numeric_limits<std::int64_t>::max());
    lua_settop(L, 0);
}

TEST_F(LuaRgsStack, EnumerationsReadNumbersMemberNamesAndDecimalTexts) {
    const vorn::Type* fruit = vorn::Type::Of<Fruit>();
    Args("2.7, 'Plum', 'plum', '5', 9, {}, nil");
    struct Case {
        int position;
        bool isEnum;
        std::int64_t value;  // -1: none
    };
    // 2.7 is cut to 2, 'Plum' is looked up as 5 and '5' is parsed as 5. The number 9 is accepted
    // although no member has it. Position 3 is left out because reading it throws, which is
    // checked after the loop.
    const Case cases[] = {{1, true, 2}, {2, true, 5}, {4, true, 5}, {5, true, 9}, {6, false, -1}, {7, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(LuaRgsHelper::IsEnum(c.position, fruit), c.isEnum);
        // Starts at -1, which no Fruit has, so a read that yields no enumeration value leaves the
        // marker in place.
        std::int64_t value = -1;
        LuaRgsHelper::GetEnum(c.position, fruit).GetEnumValue(value);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_FALSE(LuaRgsHelper::IsEnum(3, fruit)) << "member names are case-sensitive";
    EXPECT_THROW(LuaRgsHelper::GetEnum(3, fruit), std::invalid_argument);
    EXPECT_EQ(LuaRgsHelper::Get<Fruit>(2), Fruit::Plum);
    lua_settop(L, 0);

    LuaRgsHelper::Put(Fruit::Pear);
    LuaRgsHelper::PutVarObject(vorn::Var::FromEnum(fruit, 5));
    // No member has the value 77, so its decimal text is pushed instead of a name. Names and
    // decimal texts are both forms that the reads above accept.
    LuaRgsHelper::PutVarObject(vorn::Var::FromEnum(fruit, 77));
    EXPECT_STREQ(lua_tostring(L, 1), "Pear");
    EXPECT_STREQ(lua_tostring(L, 2), "Plum");
    EXPECT_STREQ(lua_tostring(L, 3), "77");
    lua_settop(L, 0);
}

TEST_F(LuaRgsStack, TheArgumentCountCheckRaisesTheUsageText) {
    auto movedTo = [](lua_State* state) -> int {
        // The count must match exactly: three arguments fail as well as none. The check comes
        // before the reads, so a bad call never reaches the addition. The usage text is raised
        // literally, percent sign included.
        LuaRgsHelper::luaL_argcheck(state, 2, "Usage: obj:Move(x, y) with 100%");
        return LuaRgsHelper::Put(LuaRgsHelper::Get<int>(1) + LuaRgsHelper::Get<int>(2));
    };
    // The unary plus turns the captureless lambda into a plain function pointer.
    SetGlobalFunction("move", +movedTo);
    EXPECT_EQ(Eval("move(1, 2)"), "3");
    EXPECT_EQ(ErrorOf("move(1, 2, 3)"), "Usage: obj:Move(x, y) with 100%");
    EXPECT_EQ(ErrorOf("move()"), "Usage: obj:Move(x, y) with 100%");
}

TEST_F(LuaRgsStack, EngineObjectsReadThroughWhateverObjectIsGiven) {
    engine::SceneObject* holder = engine::SceneObject::Create("holder");
    Marker* marker = holder->AddComponent<Marker>();
    Other* other = holder->AddComponent<Other>();
    engine::SceneObject* gone = engine::SceneObject::Create("gone");

    lua_settop(L, 0);
    LuaRgsHelper::Put(static_cast<engine::Component*>(marker));
    LuaRgsHelper::Put(holder);
    LuaRgsHelper::Put(gone);
    lua_pushnumber(L, 1);
    LuaRgsHelper::Put(&holder->transform());
    // Destroyed only after it was pushed, so position 3 still holds a userdata whose object is
    // gone.
    engine::Object::DestroyImmediate(gone);

    EXPECT_EQ(LuaRgsHelper::GetSceneObject(1), holder) << "a component gives its scene object";
    EXPECT_EQ(LuaRgsHelper::GetSceneObject(2), holder);
    EXPECT_EQ(LuaRgsHelper::GetSceneObject(3), nullptr) << "destroyed";
    EXPECT_EQ(LuaRgsHelper::GetSceneObject(5), holder) << "a transform gives its scene object";
    EXPECT_EQ(LuaRgsHelper::GetTransform(2), &holder->transform());
    EXPECT_EQ(LuaRgsHelper::GetTransform(1), &holder->transform());
    EXPECT_EQ(LuaRgsHelper::GetTransform(5), &holder->transform());
    // The lookup goes from the marker to its scene object and from there to the Other component,
    // so any component can stand in for its siblings.
    EXPECT_EQ(LuaRgsHelper::GetComponent<Other>(1), other) << "the Other of the marker's object";
    EXPECT_EQ(LuaRgsHelper::GetComponent<Marker>(2), marker);
    EXPECT_EQ(LuaRgsHelper::GetComponent<Other>(4), nullptr) << "a number";
    EXPECT_EQ(LuaRgsHelper::GetComponent<Marker>(5), marker) << "a transform finds its object's components";
    EXPECT_EQ(LuaRgsHelper::Get<Other*>(5), other);
    EXPECT_EQ(LuaRgsHelper::Get<Other*>(1), other);

    // Each push of an engine object is a fresh userdata.
    LuaRgsHelper::Put(holder);
    // Raw equality compares userdata by identity, so two pushes of the same holder are unequal
    // although both read back as holder. Scripts cannot rely on rawequal to recognise an engine
    // object.
    EXPECT_FALSE(lua_rawequal(L, 2, -1));
    EXPECT_EQ(LuaRgsHelper::GetSceneObject(-1), holder);
    lua_settop(L, 0);
}

TEST_F(LuaRgsStack, RgsErrorLogsWhenSafeAndRaisesOtherwise) {
    testsupport::LogCapture log;
    // The braces come through unchanged, so the message is not used as a format pattern.
    LuaRgsHelper::RgsError(true, "bad {0} value");
    EXPECT_TRUE(log.Contains("bad {0} value"));
    // RgsError with false raises and does not come back; the return only satisfies the lambda's
    // result type.
    auto raise = [](lua_State*) -> int {
        LuaRgsHelper::RgsError(false, "100% wrong");
        return 0;
    };
    SetGlobalFunction("raise", +raise);
    EXPECT_EQ(ErrorOf("raise()"), "100% wrong");
}

TEST_F(LuaRgsStack, TypedPutsPushTheirScriptForms) {
    lua_settop(L, 0);
    // Expects eight more values, one for each push below, with nil counted as a value too.
    LuaStackCheck check(L, 8, LuaStackCheck::Probe);
    LuaRgsHelper::Put(true);
    LuaRgsHelper::Put(std::uint8_t{200});
    // Above the largest signed 32-bit value, so it would turn negative if it went through an int.
    LuaRgsHelper::Put(std::uint32_t{4000000000u});
    LuaRgsHelper::Put(2.5f);
    // The length is given explicitly because a plain literal would stop at the embedded NUL. The
    // same three bytes go in as text here and as a byte buffer below, and only the buffer keeps
    // all of them.
    LuaRgsHelper::Put(std::string("a\0b", 3));
    LuaRgsHelper::Put(engine::Vector3(1, 2, 3));
    LuaRgsHelper::Put(vorn::ByteBuffer("a\0b", 3));
    LuaRgsHelper::PutNil();
    EXPECT_TRUE(check.Balanced());
    EXPECT_TRUE(lua_toboolean(L, 1));
    EXPECT_EQ(lua_tonumber(L, 2), 200);
    EXPECT_EQ(lua_tonumber(L, 3), 4000000000.0);
    EXPECT_EQ(lua_tonumber(L, 4), 2.5);
    EXPECT_EQ(lua_objlen(L, 5), 1u) << "a text ends at its first NUL";
    EXPECT_EQ(LuaRgsHelper::Get<engine::Vector3>(6), engine::Vector3(1, 2, 3));
    EXPECT_EQ(lua_objlen(L, 7), 3u) << "a byte buffer keeps its NUL bytes";
    EXPECT_TRUE(lua_isnil(L, 8));
    lua_settop(L, 0);
}

}  // namespace
}  // namespace scripttest
