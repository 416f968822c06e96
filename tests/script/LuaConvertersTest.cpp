// The converter registry: the built-in conversions through the typed and the registry
// paths, their errors, the generic converters and the identity of converter objects.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "ScriptFixture.h"
#include "platform/ScriptArray.h"
#include "script/LuaConverters.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

// The values have a gap, so numbers such as 7 and 9 are valid for the type but have no member
// name.
enum class Mood : std::int32_t { Calm = 0, Happy = 3 };

struct Gadget {
    virtual ~Gadget() = default;
};
struct Widget : Gadget {
    using ScriptBase = Gadget;
};
struct Unrelated {
    virtual ~Unrelated() = default;
};
// Two component classes placed on one object, so a test can offer a slot that holds the wrong
// component of the right object.
struct Badge : engine::Component {};
struct Panel : engine::Component {};
// Only for the registration test: nothing else touches its converter.
struct Lonely {
    virtual ~Lonely() = default;
};

class LuaConverters : public ScriptFixture {
protected:
    // The enumeration is declared with its member names, since those are the texts in which its
    // values cross to Lua. Unrelated is left undeclared and gets by with the fall-back converter.
    void SetUp() override {
        ScriptFixture::SetUp();
        vorn::Type::DeclareEnum<Mood>("Test.Mood", {{"Calm", Mood::Calm}, {"Happy", Mood::Happy}});
        vorn::Type::Declare<Gadget>("Test.Gadget");
        vorn::Type::Declare<Widget, Gadget>("Test.Widget");
    }
    // Clears the stack first, so the values sit at positions 1, 2, 3 and so on, and the tests can
    // name them by number.
    void Args(const std::string& values) {
        lua_settop(L, 0);
        ASSERT_EQ(Run("return " + values, LUA_MULTRET), "");
    }
    // The registry's converter of T, seen untyped.
    template <class T>
    static IVarObjectConverter* Var() {
        return LuaRgsHelper::GetVarConverter(vorn::Type::Of<T>());
    }
};

// One table over both paths: the typed read and the registry converter's typed and
// untyped reads agree, and Check follows each converter's rule.
TEST_F(LuaConverters, TheTypedAndRegistryPathsReadAlike) {
    // Positions: 1 is 300, 2 is -1, 3 is 200, 4 is 3.9, 5 is -3.9, 6 is 1e10, 7 is '12', 8 is nil,
    // 9 is the table, 10 is 0, 11 is the empty string, 12 is 3, 13 is ' 12 34x' and 14 is '-5'.
    Args("300, -1, 200, 3.9, -3.9, 1e10, '12', nil, {}, 0, '', 3, ' 12 34x', '-5'");
    auto* u8 = dynamic_cast<IConverter<std::uint8_t>*>(LuaRgsHelper::Converters().mConverters.at(vorn::Type::Of<std::uint8_t>()).get());
    ASSERT_NE(u8, nullptr);
    // Narrow integers keep the low byte: 300 - 256 = 44. In the same way -1 becomes 255 as
    // unsigned, and 200 becomes 200 - 256 = -56 as signed.
    EXPECT_EQ(LuaRgsHelper::Get<std::uint8_t>(1), 44);
    EXPECT_EQ(u8->Get(1), 44);
    EXPECT_EQ(LuaRgsHelper::Get<std::uint8_t>(2), 255);
    EXPECT_EQ(*Var<std::uint8_t>()->GetVarObject(2).As<std::uint8_t>(), 255);
    EXPECT_EQ(LuaRgsHelper::Get<std::int8_t>(3), -56);
    EXPECT_EQ(*Var<std::int8_t>()->GetVarObject(3).As<std::int8_t>(), -56);

    struct Int32Case {
        int position;
        std::int32_t value;
    };
    // Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. Unlike the bytes, 1e10 does
    // not wrap but stops at the largest value. The numeric string '12' is read, while nil and a
    // table give 0.
    for (Int32Case c : {Int32Case{4, 3}, {5, -3}, {6, std::numeric_limits<std::int32_t>::max()}, {7, 12}, {8, 0}, {9, 0}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(LuaRgsHelper::Get<std::int32_t>(c.position), c.value);
        EXPECT_EQ(*LuaRgsHelper::GetVarObject(c.position, vorn::Type::Of<std::int32_t>()).As<std::int32_t>(), c.value);
    }
    // Here the two paths differ: the typed read wraps -1 to 2^32 - 1, and the registry converter
    // gives 0 for the same slot.
    EXPECT_EQ(LuaRgsHelper::Get<std::uint32_t>(2), 4294967295u);
    EXPECT_EQ(*LuaRgsHelper::GetVarObject(2, vorn::Type::Of<std::uint32_t>()).As<std::uint32_t>(), 0u);

    EXPECT_EQ(LuaRgsHelper::Get<std::uint64_t>(13), 1234u);
    // A minus sign is not understood in 64-bit text: '-5' gives 0, not -5. Negative values cross
    // in their unsigned form instead, as shown further down.
    EXPECT_EQ(LuaRgsHelper::Get<std::int64_t>(14), 0);
    EXPECT_EQ(LuaRgsHelper::Get<std::int64_t>(9), 0) << "a table";
    EXPECT_TRUE(LuaRgsHelper::IsType(9, vorn::Type::Of<std::int64_t>()) == false);
    EXPECT_TRUE(LuaRgsHelper::IsType(13, vorn::Type::Of<std::int64_t>())) << "any string";

    // bool: Lua truth, but Check takes booleans only.
    EXPECT_TRUE(LuaRgsHelper::Get<bool>(10));
    // In Lua only nil and false are false, so the number 0 and the empty string both read as true.
    EXPECT_TRUE(LuaRgsHelper::Get<bool>(11));
    EXPECT_TRUE(LuaRgsHelper::GetVarObject(11, vorn::Type::Of<bool>()).AsBool());
    EXPECT_FALSE(LuaRgsHelper::IsType<bool>(10));
    EXPECT_FALSE(LuaRgsHelper::IsType(10, vorn::Type::Of<bool>()));

    // Numeric Check is lua_isnumber: numeric strings count.
    EXPECT_TRUE(LuaRgsHelper::IsType<int>(7));
    EXPECT_TRUE(LuaRgsHelper::IsType(7, vorn::Type::Of<float>()));
    EXPECT_FALSE(LuaRgsHelper::IsType<float>(11));

    // Texts: a number slot turns into its text; no text reads as the empty text typed and
    // as none untyped.
    EXPECT_EQ(lua_type(L, 12), LUA_TNUMBER);
    // The read changes the slot itself, as lua_tolstring does with numbers, so the type is checked
    // both before and after it. Code that reads a number as text can no longer rely on the slot's
    // type.
    EXPECT_EQ(LuaRgsHelper::Get<std::string>(12), "3");
    EXPECT_EQ(lua_type(L, 12), LUA_TSTRING);
    EXPECT_EQ(LuaRgsHelper::Get<std::string>(8), "");
    EXPECT_TRUE(LuaRgsHelper::GetVarObject(8, vorn::Type::Of<std::string>()).IsNone());
    EXPECT_EQ(LuaRgsHelper::GetVarObject(7, vorn::Type::Of<std::string>()).AsText(), "12");
    lua_settop(L, 0);

    // 64-bit: -1 crosses as the twenty digits and back.
    LuaRgsHelper::Put(std::int64_t{-1});
    // The bits of -1 taken as unsigned are 2^64 - 1. Text is used because a Lua number is a double
    // and cannot hold every 64-bit integer exactly.
    EXPECT_STREQ(lua_tostring(L, -1), "18446744073709551615");
    EXPECT_EQ(*LuaRgsHelper::GetVarObject(-1, vorn::Type::Of<std::int64_t>()).As<std::int64_t>(), -1);
    LuaRgsHelper::PutVarObject(vorn::Var::Box(std::int64_t{-1}));
    // The typed and the boxed push must give the same Lua value, not merely texts that read back
    // alike.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    // A null text pushes nil.
    LuaRgsHelper::Put(static_cast<const char*>(nullptr));
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

TEST_F(LuaConverters, CheckAtNilAndPastTheTop) {
    // Slot 1 holds nil and slot 2 lies above the top. Lua tells the two apart, as LUA_TNIL and
    // LUA_TNONE.
    Args("nil");
    struct Case {
        const char* name;
        IVarObjectConverter* converter;
        bool atNil;
        bool pastTop;
    };
    // Three rules: the object converter accepts nil but not a missing argument, the class
    // fall-back accepts both, and the rest accept neither. Anyone who uses Check to choose between
    // overloads depends on these differences.
    const Case cases[] = {
        {"object", Var<vorn::Var>(), true, false},
        {"class fall-back", Var<Unrelated>(), true, true},
        {"int", Var<std::int32_t>(), false, false},
        {"bool", Var<bool>(), false, false},
        {"string", Var<std::string>(), false, false},
        {"long", Var<std::int64_t>(), false, false},
        {"function", Var<vorn::LuaFunction>(), false, false},
        {"scene object", Var<engine::SceneObject>(), false, false},
        {"enum fall-back", Var<Mood>(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.converter->Check(1), c.atNil);
        EXPECT_EQ(c.converter->Check(2), c.pastTop);
    }
    lua_settop(L, 0);
}

// Put pushes the value, and its return value serves as the number of results that Lua expects from
// a C function.
int ReadFunction(lua_State*) {
    auto fn = LuaRgsHelper::Get<std::shared_ptr<vorn::LuaFunction>>(1);
    return LuaRgsHelper::Put(fn != nullptr);
}
// Get gives a null type for nil, which is turned into the text "none" before FullName() would be
// called on it.
int ReadType(lua_State*) {
    const vorn::Type* type = LuaRgsHelper::Get<const vorn::Type*>(1);
    return LuaRgsHelper::Put(type ? type->FullName() : std::string("none"));
}
int ReadMood(lua_State*) { return LuaRgsHelper::Put(static_cast<int>(LuaRgsHelper::Get<Mood>(1))); }

TEST_F(LuaConverters, ConverterErrorsRaiseInScriptCallsAndAreLoggedBySafeGet) {
    SetGlobalFunction("readFunction", ReadFunction);
    SetGlobalFunction("readType", ReadType);
    SetGlobalFunction("readMood", ReadMood);
    EXPECT_EQ(Eval("readFunction(nil)"), "false");
    EXPECT_EQ(Eval("readFunction(print)"), "true");
    // A wrong value raises, while nil above reads as a null function. A missing argument is
    // treated like the wrong value, not like nil.
    EXPECT_EQ(ErrorOf("readFunction(3)"), "Converter : bad function");
    EXPECT_EQ(ErrorOf("readFunction()"), "Converter : bad function") << "past the top";
    EXPECT_EQ(ErrorOf("readType('x')"), "bad type name : x");
    EXPECT_EQ(Eval("readMood('Happy')"), "3");
    EXPECT_EQ(Eval("readMood(7)"), "7") << "any integer";
    // Member names are matched by case: 'Happy' reads as 3, but 'happy' ends in an exception,
    // whose text is what Eval returns.
    EXPECT_NE(Eval("readMood('happy')").find("[SafeCall] : exception"), std::string::npos);

    testsupport::LogCapture log;
    lua_settop(L, 0);
    lua_pushnumber(L, 3);
    auto* functions = dynamic_cast<IConverter<std::shared_ptr<vorn::LuaFunction>>*>(
        LuaRgsHelper::Converters().mConverters.at(vorn::Type::Of<vorn::LuaFunction>()).get());
    // This call is made outside a script call, where nothing would catch a raised error. SafeGet
    // logs the failure and returns an empty result.
    EXPECT_EQ(functions->SafeGet(1), nullptr);
    EXPECT_TRUE(log.Contains("Converter : bad function"));
    lua_pushnil(L);
    auto* moods = LuaRgsHelper::GetConverter<Mood>();
    ASSERT_NE(moods, nullptr);
    // After a failure the caller gets the zero value, which for this enumeration is Calm. It
    // cannot be told from a real Calm without the log.
    EXPECT_EQ(moods->SafeGet(2), Mood::Calm);
    EXPECT_TRUE(log.Contains("ConverterE : ")) << "with the error's text";
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);

    // Enumerations cross as member names.
    LuaRgsHelper::Put(Mood::Happy);
    EXPECT_STREQ(lua_tostring(L, -1), "Happy");
    // 9 has no member name, so its decimal text crosses instead.
    LuaRgsHelper::Put(static_cast<Mood>(9));
    EXPECT_STREQ(lua_tostring(L, -1), "9");
    lua_settop(L, 0);
}

TEST_F(LuaConverters, TypesByteBuffersAndTablesKeepTheirForms) {
    lua_settop(L, 0);
    LuaRgsHelper::PutVarObject(vorn::Var::FromType(vorn::Type::Of<Widget>()));
    EXPECT_EQ(LuaRgsHelper::GetVarObject(1, vorn::Type::Of<vorn::Type>()).AsType(), vorn::Type::Of<Widget>());
    EXPECT_EQ(LuaRgsHelper::Get<const vorn::Type*>(1), vorn::Type::Of<Widget>());

    // NUL bytes both ways; a number reads as its text, though Check is false for it.
    LuaRgsHelper::Put(vorn::ByteBuffer("a\0b", 3));
    // The length is given explicitly on both sides. Treated as a C string, the buffer would end at
    // its NUL byte with length 1.
    EXPECT_EQ(lua_objlen(L, 2), 3u);
    EXPECT_EQ(LuaRgsHelper::Get<vorn::ByteBuffer>(2).Bytes().size(), 3u);
    lua_pushnumber(L, 42);
    EXPECT_FALSE(LuaRgsHelper::IsType(3, vorn::Type::Of<vorn::ByteBuffer>()));
    // The number 42 is read through its text, so the bytes are the characters '4' and '2', not the
    // value 42.
    EXPECT_EQ(LuaRgsHelper::Get<vorn::ByteBuffer>(3).Bytes(), (std::vector<std::uint8_t>{'4', '2'}));
    lua_newtable(L);
    // A table has no text form, so it reads as an empty buffer without an error.
    EXPECT_TRUE(LuaRgsHelper::Get<vorn::ByteBuffer>(4).Bytes().empty());
    EXPECT_NE(LuaRgsHelper::Get<std::shared_ptr<vorn::LuaTable>>(4), nullptr);
    EXPECT_EQ(LuaRgsHelper::Get<std::shared_ptr<vorn::LuaTable>>(3), nullptr);

    // A program byte array crosses as a program object, not as a string.
    LuaRgsHelper::Put(std::make_shared<vorn::ArrayOf<std::uint8_t>>(std::vector<std::uint8_t>{7, 8}));
    EXPECT_EQ(lua_type(L, 5), LUA_TUSERDATA);
    lua_setglobal(L, "bytes");
    // Length is 2, and index 1 gives 8, the second byte: program arrays count from 0 in script,
    // unlike Lua tables.
    EXPECT_EQ(Eval("bytes.Length .. ':' .. bytes[1]"), "2:8");
    lua_settop(L, 0);
}

TEST_F(LuaConverters, ClassesAndComponentsGetGenericConvertersOnFirstUse) {
    engine::SceneObject* holder = engine::SceneObject::Create("holder");
    Badge* badge = holder->AddComponent<Badge>();
    Panel* panel = holder->AddComponent<Panel>();
    lua_settop(L, 0);
    // The slots become 1 holder, 2 panel, 3 nil, 4 a Widget and 5 an Unrelated.
    LuaRgsHelper::Put(holder);
    LuaRgsHelper::Put(panel);
    lua_pushnil(L);
    LuaRgsHelper::Put(std::make_shared<Widget>());
    LuaRgsHelper::Put(std::make_shared<Unrelated>());

    // A component class reads through whatever object is given; Check does not.
    EXPECT_EQ(LuaRgsHelper::Get<Badge*>(1), badge);
    EXPECT_EQ(LuaRgsHelper::Get<Badge*>(2), badge) << "another component of its object";
    EXPECT_EQ(LuaRgsHelper::Get<Badge*>(3), nullptr);
    // Check on the wrong component throws instead of answering false, while nil does answer false.
    // A caller that probes types has to expect the exception.
    EXPECT_THROW(LuaRgsHelper::IsType<Badge*>(2), InvalidCastException);
    EXPECT_FALSE(LuaRgsHelper::IsType<Badge*>(3));
    // at() would throw if the entry were missing, so this relies on the typed reads above having
    // created the converter.
    IVarObjectConverter* typed = LuaRgsHelper::Converters().mVarConverters.at(vorn::Type::Of<Badge>()).get();
    EXPECT_EQ(Var<Badge>(), typed) << "the untyped lookup finds the same object";
    EXPECT_EQ(LuaRgsHelper::GetVarObject(2, vorn::Type::Of<Badge>()).EngineObject(), badge);

    // Other classes: an instance (a subclass included) reads, another class is an invalid
    // cast, nil is none.
    EXPECT_NE(LuaRgsHelper::Get<std::shared_ptr<Gadget>>(4), nullptr);
    EXPECT_EQ(LuaRgsHelper::Get<Gadget*>(3), nullptr);
    EXPECT_THROW(LuaRgsHelper::Get<Gadget*>(5), InvalidCastException);
    // The slot holds a Widget, which passes as its base class.
    EXPECT_TRUE(LuaRgsHelper::IsType<Gadget*>(4));

    // Scene objects: Check raises on a component although Get gives its scene object.
    EXPECT_EQ(LuaRgsHelper::Get<engine::SceneObject*>(2), holder);
    // The panel in slot 2 reads as its scene object, but Check does not take that detour.
    EXPECT_THROW(Var<engine::SceneObject>()->Check(2), InvalidCastException);
    EXPECT_TRUE(Var<engine::SceneObject>()->Check(1));
    lua_settop(L, 0);
}

TEST_F(LuaConverters, ARegistrationReplacesBothEntriesButNotATypedPathInUse) {
    lua_settop(L, 0);
    LuaRgsHelper::Put(std::make_shared<Lonely>());
    // This first typed read creates the generic converter, and the typed path keeps using it from
    // then on.
    ASSERT_NE(LuaRgsHelper::Get<Lonely*>(1), nullptr);
    auto& registry = LuaRgsHelper::Converters();
    ConverterBase* first = registry.mConverters.at(vorn::Type::Of<Lonely>()).get();
    // The entry is stored as ConverterBase, so a cast across to the untyped interface is needed
    // before the addresses can be compared.
    EXPECT_EQ(dynamic_cast<IVarObjectConverter*>(first), Var<Lonely>()) << "one object serves both tables";

    // Puts a new converter in both tables under the same type. The old pointer in first is only
    // compared by address from here on.
    LuaRgsHelper::RgsConverter<Lonely, Converter_object>();
    ConverterBase* second = registry.mConverters.at(vorn::Type::Of<Lonely>()).get();
    EXPECT_NE(second, first);
    EXPECT_EQ(dynamic_cast<IVarObjectConverter*>(second), Var<Lonely>());
    EXPECT_NE(LuaRgsHelper::Get<Lonely*>(1), nullptr) << "the typed path keeps the converter it found";
    lua_settop(L, 0);
}

}  // namespace
}  // namespace scripttest
