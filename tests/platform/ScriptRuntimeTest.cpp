// The script runtime stand-in on its own: the state and its libraries, the object table and
// object userdata, the member handlers, the traceback, handles, byte buffers, vectors and
// type objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "platform/ScriptArray.h"
#include "platform/ScriptState.h"
#include "platform/ScriptVector.h"
#include "support/LuaSupport.h"

namespace {

// The default weight of 3 differs from the 9 a test sets later, so a getter that reads the wrong
// object shows up.
struct Crate {
    virtual ~Crate() = default;
    int weight = 3;
};
struct BigCrate : Crate {
    using ScriptBase = Crate;
};
enum class Color { Red = 1, Green = 2 };

// Each test gets a fresh, started state. The hooks are static and would carry over from one test
// to the next, so they are reset on both sides.
class ScriptRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::ScriptHooks::Reset();
        mState = std::make_unique<vorn::ScriptState>();
        mState->Start();
        // Borrowed from `mState`: it is valid only as long as that state lives and must be fetched
        // again when the state is replaced.
        L = mState->L();
    }
    void TearDown() override {
        // The state is closed while the hooks of the test are still set; they are cleared only
        // afterwards.
        mState.reset();
        vorn::ScriptHooks::Reset();
    }
    // Gives an empty string when the chunk ran without error, which is what the tests assert for
    // their set-up code.
    std::string Run(const std::string& code, int results = 0) { return testsupport::RunLua(L, code, results); }
    // Gives the value as text. A script error comes back as its message in the same string, so
    // tests can search the result for the expected complaint.
    std::string Eval(const std::string& expression) { return testsupport::EvalLua(L, expression); }

    std::unique_ptr<vorn::ScriptState> mState;
    lua_State* L = nullptr;
};

TEST_F(ScriptRuntime, OpensTheStandardJsonAndSocketLibraries) {
    EXPECT_EQ(Eval("require('cjson').encode({1, 2})"), "[1,2]");
    // Where the plain module raises an error, cjson.safe returns nil and a message; select(2, ...)
    // picks out that message.
    EXPECT_EQ(Eval("select(2, require('cjson.safe').decode('{'))~= nil"), "true") << "the safe variant reports";
    EXPECT_EQ(Eval("type(require('socket.core').gettime)"), "function");
    // Three libraries in one string: floor gives 2, rep gives "aa" and type gives "function".
    EXPECT_EQ(Eval("math.floor(2.5) .. string.rep('a', 2) .. type(os.time)"), "2aafunction");
    // The helpers must leave the stack as they found it.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptRuntime, TheSearcherComesFirstAndReadsThroughTheFileLoader) {
    vorn::ScriptHooks::fileLoader = [](const std::string& name) -> std::optional<vorn::ScriptFile> {
        // Only 'greet' is known. The empty optional for any other name is what makes the second
        // require below fail.
        if (name == "greet") return vorn::ScriptFile{"return 'hello'", true};
        return std::nullopt;
    };
    EXPECT_EQ(Eval("require('greet')"), "hello");
    // pcall returns false and the message, and select(2, ...) keeps the message. The text searched
    // for is the searcher's own part of the error from require.
    EXPECT_NE(Eval("select(2, pcall(require, 'absent'))").find("no script file for 'absent'"), std::string::npos);
}

TEST_F(ScriptRuntime, PlainObjectsKeepOneHandleWhileTheirUserdataLives) {
    auto crate = std::make_shared<Crate>();
    vorn::Var value = vorn::Var::FromShared(crate);
    mState->PushObject(L, value);
    // The second push of the same object must find the first userdata and add no entry to the
    // table.
    mState->PushObject(L, value);
    EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "the cached userdata again";
    EXPECT_EQ(mState->Translator().Count(), 1u);
    EXPECT_EQ(mState->ToObject(L, -1).As<Crate>(), crate.get());
    EXPECT_EQ(crate.use_count(), 3) << "the value, the test and the table entry";
    // With the stack cleared, no strong reference to the userdata is left, so the full collection
    // finalises it. A cache that held it strongly would keep the count at 1.
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(mState->Translator().Count(), 0u) << "the collector released the handle";
    EXPECT_EQ(crate.use_count(), 2);

    // Each fresh push is its own handle and userdata.
    mState->PushNewObject(L, value);
    // PushNewObject goes past the cache: the same object now has two entries and two userdata that
    // are not equal.
    mState->PushNewObject(L, value);
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    EXPECT_EQ(mState->Translator().Count(), 2u);
    lua_settop(L, 0);
}

TEST_F(ScriptRuntime, AStaleHandleNeverReachesAnotherEntry) {
    // A table on its own, without the script state. A handle is an index plus a serial, and the
    // serial tells apart successive users of one slot.
    vorn::ObjectTable table;
    auto a = vorn::Var::FromShared(std::make_shared<Crate>());
    auto b = vorn::Var::FromShared(std::make_shared<Crate>());
    vorn::ObjectTable::Handle first = table.Add(a);
    EXPECT_EQ(table.Add(a).index, first.index) << "reused for the same object";
    // One release frees the slot although the object was added twice: adding it again does not
    // count references.
    EXPECT_TRUE(table.Release(first));
    vorn::ObjectTable::Handle second = table.Add(b);
    EXPECT_EQ(second.index, first.index) << "the slot is reused";
    // Index and slot match the new entry, but the serial is the old one, so the lookup must give
    // null and not `b`.
    EXPECT_EQ(table.Get(first), nullptr);
    EXPECT_FALSE(table.Release(first)) << "the old serial releases nothing";
    EXPECT_NE(table.Get(second), nullptr);
}

TEST_F(ScriptRuntime, EngineObjectsAreHeldWeaklyAndReadAsNoneOnceDestroyed) {
    engine::Runtime runtime;
    engine::SceneObject* box = engine::SceneObject::Create("box");
    vorn::Var held = vorn::Var::FromEngine(box);
    mState->PushNewObject(L, held);
    lua_setglobal(L, "box");
    EXPECT_EQ(Eval("box"), "box (Engine.SceneObject)");
    // The script global still holds the userdata after this; only the engine object behind it is
    // gone.
    engine::Object::DestroyImmediate(box);
    lua_getglobal(L, "box");
    // The read does two things: it gives none, and it drops the table entry. The count below is
    // therefore 0 only after this call.
    EXPECT_TRUE(mState->ToObject(L, -1).IsNone());
    EXPECT_EQ(mState->Translator().Count(), 0u) << "the dead entry was released";
    lua_pop(L, 1);
    mState->PushNewObject(L, held);
    EXPECT_TRUE(lua_isnil(L, -1)) << "a destroyed object pushes nil";
    lua_pop(L, 1);
}

TEST_F(ScriptRuntime, MetatablesCarryTheTagAndChainToTheBaseType) {
    // The types are declared, base first, before any object of them is pushed, so that the
    // metatable of the derived type can chain to that of the base.
    vorn::Type::Declare<Crate>("Test.Crate");
    vorn::Type::Declare<BigCrate, Crate>("Test.BigCrate");
    auto big = std::make_shared<BigCrate>();
    big->weight = 9;
    mState->PushObject(L, vorn::Var::FromShared(big));
    lua_setglobal(L, "big");

    // A function and a property pair in the base type's metatable.
    mState->PushMetatable(L, vorn::Type::Of<Crate>());
    // Added to the base's metatable after the derived object was pushed, yet `big` must still find
    // it: the chain is followed at lookup time.
    lua_pushcfunction(L, [](lua_State* s) -> int {
        lua_pushstring(s, "lifted");
        return 1;
    });
    lua_setfield(L, -2, "Lift");
    lua_createtable(L, 2, 0);
    lua_pushcfunction(L, [](lua_State* s) -> int {
        auto* crate = vorn::ScriptState::Of(s)->ToObject(s, 1).As<Crate>();
        lua_pushnumber(s, crate ? crate->weight : -1);
        return 1;
    });
    // Slot 1 of the pair is the getter. Slot 2 is left empty, which makes the property read-only
    // and gives the assignment error checked below.
    lua_rawseti(L, -2, 1);
    lua_setfield(L, -2, "weight");
    lua_pop(L, 1);

    EXPECT_EQ(Eval("big:Lift()"), "lifted");
    // The 9 set on the derived object shows that the getter received that very object and could
    // read it as its base type.
    EXPECT_EQ(Eval("big.weight"), "9");
    EXPECT_NE(Eval("big.height").find("no member named 'height'"), std::string::npos);
    // An assignment is a statement, so it is wrapped in a function to be usable inside an
    // expression.
    EXPECT_NE(Eval("(function() big.weight = 1 end)()").find("member 'weight' cannot be assigned"), std::string::npos);
    EXPECT_EQ(Eval("big"), "Test.BigCrate");

    lua_getglobal(L, "big");
    vorn::ObjectTable::Handle handle;
    EXPECT_TRUE(vorn::ScriptState::GetHandle(L, -1, handle));
    lua_pop(L, 1);
    // Big enough for some data but without the runtime's tag, so GetHandle must refuse it and not
    // read its bytes as a handle.
    lua_newuserdata(L, 8);
    EXPECT_FALSE(vorn::ScriptState::GetHandle(L, -1, handle)) << "an untagged userdata is no object";
    lua_pop(L, 1);
}

TEST_F(ScriptRuntime, TheTracebackFunctionAppendsTheStack) {
    ASSERT_EQ(Run("function inner() error('deep trouble') end function outer() inner() end"), "");
    // Must be pushed onto an empty stack: lua_pcall below names its message handler by index 1.
    // The handler runs before the stack unwinds, so the frames of `inner` and `error` are still
    // there to list.
    mState->PushTraceback(L);
    lua_getglobal(L, "outer");
    ASSERT_NE(lua_pcall(L, 0, 0, 1), 0);
    // Copied before the stack is cleared, since Lua may free the string once nothing refers to it.
    std::string message = lua_tostring(L, -1);
    lua_settop(L, 0);
    EXPECT_NE(message.find("deep trouble\nstack traceback:"), std::string::npos) << message;
    EXPECT_NE(message.find("in function 'inner'"), std::string::npos) << message;
    EXPECT_NE(message.find("[C]: in function 'error'"), std::string::npos) << message;
}

TEST_F(ScriptRuntime, FunctionHandlesCallProtectedAndOutliveTheirState) {
    // Level 0 keeps error from putting a file position in front of 'nope'.
    ASSERT_EQ(Run("function add(a, b) return a + b, 'sum' end function fail() error('nope', 0) end"), "");
    lua_getglobal(L, "add");
    auto add = vorn::LuaFunction::FromStack(L, -1);
    lua_getglobal(L, "fail");
    auto fail = vorn::LuaFunction::FromStack(L, -1);
    lua_settop(L, 0);
    ASSERT_TRUE(add && fail);

    // A marker under the arguments. The call takes 2 and 3 and leaves 5 and 'sum' in their place,
    // so the top is 3 and the sum lies at -2, with the marker untouched.
    lua_pushstring(L, "below");
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    ASSERT_EQ(add->PCall(L, 2), 2);
    EXPECT_EQ(lua_tonumber(L, -2), 5);
    EXPECT_EQ(lua_gettop(L), 3);
    lua_settop(L, 1);
    try {
        fail->PCall(L, 0);
        // Reached only if the failing call did not throw.
        ADD_FAILURE();
    } catch (const vorn::ScriptException& e) {
        EXPECT_NE(std::string(e.what()).find("nope"), std::string::npos);
    }
    EXPECT_EQ(lua_gettop(L), 1) << "the stack is set back";
    lua_settop(L, 0);
    // The stack is empty, so index 1 holds no function and the result is a null handle, not an
    // exception.
    EXPECT_EQ(vorn::LuaFunction::FromStack(L, 1), nullptr);

    mState.reset();  // the handles outlive the state
    EXPECT_FALSE(add->IsAlive());
    // Disposing of a handle after its state has closed must not touch the old Lua state.
    add->Dispose();
    // Replaces the state destroyed above, and `L` is fetched again because the old pointer died
    // with it.
    mState = std::make_unique<vorn::ScriptState>();
    L = mState->L();
}

TEST_F(ScriptRuntime, BuffersVectorsEnumsAndTypesCrossInTheirForms) {
    vorn::Type::DeclareEnum<Color>("Test.Color", {{"Red", Color::Red}, {"Green", Color::Green}});
    // The length is given because the data holds a NUL; measured as a C string it would be 1 byte
    // and not 3.
    mState->PushVar(L, vorn::Var::Box(vorn::ByteBuffer("x\0y", 3)));
    EXPECT_EQ(lua_objlen(L, -1), 3u);
    EXPECT_EQ(vorn::ByteBuffer::FromStack(L, -1).Bytes().size(), 3u);
    mState->PushVar(L, vorn::Var::Box(engine::Vector3(1, 2, 3)));
    EXPECT_EQ(vorn::ScriptVector::Get(L, -1), engine::Vector3(1, 2, 3));
    lua_setglobal(L, "v");
    EXPECT_EQ(Eval("v.x + v.y + v.z"), "6");
    EXPECT_EQ(Eval("v"), "(1.00, 2.00, 3.00)");
    mState->PushVar(L, vorn::Var::Box(Color::Green));
    EXPECT_STREQ(lua_tostring(L, -1), "Green");
    mState->PushVar(L, vorn::Var::Box(std::int64_t{-1}));
    // The integer crosses as the digits of its 64 bits read as unsigned, so -1 becomes 2^64 - 1. A
    // Lua number, being a double, could not hold that exactly.
    EXPECT_STREQ(lua_tostring(L, -1), "18446744073709551615");
    lua_settop(L, 0);

    ASSERT_EQ(Run("t = {x = 4}"), "");
    lua_getglobal(L, "t");
    // The table has only x; the missing y and z read as 0.
    EXPECT_EQ(vorn::ScriptVector::Get(L, -1), engine::Vector3(4, 0, 0)) << "a table a script wrote";
    lua_settop(L, 0);

    EXPECT_EQ(vorn::Type::Find("Test.Color"), vorn::Type::Of<Color>());
    // No member has the value 7, so the number itself serves as the name.
    EXPECT_EQ(vorn::Type::Of<Color>()->EnumName(7), "7");
    EXPECT_EQ(Eval("vorn.typeof('Test.Color')"), "Test.Color");
    EXPECT_EQ(Eval("vorn.typeof('No.Such')"), "nil");
    // rawequal skips any __eq handler, so both lookups must give the very same value.
    EXPECT_EQ(Eval("rawequal(vorn.typeof('Test.Color'), vorn.typeof('Test.Color'))"), "true");
    EXPECT_EQ(vorn::Type::Of<engine::SceneObject>()->AssemblyQualifiedName(), "Engine.SceneObject, Engine");
    EXPECT_TRUE(vorn::Type::Of<engine::Object>()->IsAssignableFrom(vorn::Type::Of<engine::SceneObject>()));

    mState->PushObject(L, vorn::MakeArray(std::vector<int>{1, 2}));
    luaL_getmetatable(L, vorn::ScriptState::kArrayMetatable);
    // The registered metatable now lies on top, so the array is at -2. After this call the two
    // topmost values are the registered metatable and the array's own.
    lua_getmetatable(L, -2);
    EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "arrays share the runtime's array metatable";
    lua_settop(L, 0);
}

}  // namespace
