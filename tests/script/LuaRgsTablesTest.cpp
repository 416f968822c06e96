// Module and class tables: dotted module paths, class metatables chained to their bases,
// functions and properties, the class call and the shared text form.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ScriptFixture.h"

namespace scripttest {
namespace {

// Builds module and class tables from C++ and checks how scripts see them: member lookup through
// base classes, properties, construction by calling the class, and the text form of objects. The
// native functions below read arguments by position and return the count that Put gives them.
// RegisterShapes opens a scope for one table at a time, fills it with FunctionX and PropertyX, and
// closes it before the next. Objects and class tables share the registered metatables, so a
// function added to a class is also found on its existing objects.
struct Shape {
    virtual ~Shape() = default;
    int sides = 0;
    std::string label;
};
struct Square : Shape {
    using ScriptBase = Shape;
};
// RegisterShapes leaves this class out, so a test can push a Circle before its class table exists.
struct Circle : Shape {
    using ScriptBase = Shape;
};

// Called as sq:Sides(), so position 1 is the object. Reading it as Shape* accepts any derived
// object.
int Sides(lua_State*) { return LuaRgsHelper::Put(LuaRgsHelper::Get<Shape*>(1)->sides); }
int LabelGet(lua_State*) { return LuaRgsHelper::Put(LuaRgsHelper::Get<Shape*>(1)->label); }
int LabelSet(lua_State*) {
    // The setter reads the new value at 3; 2 holds the key.
    LuaRgsHelper::Get<Shape*>(1)->label = LuaRgsHelper::Get<std::string>(3);
    return 0;
}
int KindGet(lua_State*) { return LuaRgsHelper::Put(std::string("shape")); }
// Position 1 is already the first constructor argument, because the class call drops the class
// table. Test.Square(4) therefore sets sides to 4.
int SquareNew(lua_State*) {
    auto square = std::make_shared<Square>();
    square->sides = LuaRgsHelper::Get<int>(1);
    return LuaRgsHelper::Put(square);
}
int Radius(lua_State*) { return LuaRgsHelper::Put(7); }
int Twice(lua_State*) { return LuaRgsHelper::Put(2 * LuaRgsHelper::Get<int>(1)); }
int TypeName(lua_State*) {
    const vorn::Type* type = LuaRgsHelper::Get<const vorn::Type*>(1);
    // A nil argument can give a null type, which must be tested before FullName is called.
    return LuaRgsHelper::Put(type ? type->FullName() : std::string("none"));
}
int Shout(lua_State*) { return LuaRgsHelper::Put(LuaRgsHelper::Get<std::string>(1) + "!"); }

class LuaRgsTables : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        vorn::Type::Declare<Shape>("Test.Shape");
        vorn::Type::Declare<Square, Shape>("Test.Square");
        vorn::Type::Declare<Circle, Shape>("Test.Circle");
    }

    void RegisterShapes() {
        LuaStackCheck check(L, 0, LuaStackCheck::Probe);
        {
            // The scope object must stay alive while the members are added: they go into the table
            // it keeps on the stack, and its destructor takes that table off again. Without the
            // braces the next class would open on top of this one.
            LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<Shape>("Test.Shape");
            LuaRgsHelper::FunctionX("Sides", Sides);
            LuaRgsHelper::PropertyX("label", LabelGet, LabelSet);
            // A null setter makes the property read-only, and assigning to it raises an error.
            LuaRgsHelper::PropertyX("kind", KindGet, nullptr);
        }
        {
            // The second template argument names the base, whose members become reachable from
            // Test.Square.
            LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<Square, Shape>("Test.Square");
            LuaRgsHelper::FunctionX("New", SquareNew);
            // Adds GetClassType to the class table, which gives scripts the type object.
            LuaRgsHelper::ClassType<Square>();
        }
        {
            LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Test.Tools");
            LuaRgsHelper::FunctionX("Twice", Twice);
        }
        EXPECT_TRUE(check.Balanced());
    }
};

TEST_F(LuaRgsTables, DottedModulePathsMakeOrReuseTablesAndRestoreTheStack) {
    lua_pushstring(L, "below");
    LuaStackCheck check(L, 0, LuaStackCheck::Probe);
    {
        LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Alpha.Beta");
        // The marker is at 1 and the module at 2. The intermediate table Alpha is no longer on the
        // stack.
        EXPECT_EQ(lua_gettop(L), 2) << "the module table is on top";
    }
    EXPECT_TRUE(check.Balanced());
    {
        LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Alpha");
        lua_getfield(L, -1, "Beta");
        EXPECT_TRUE(lua_istable(L, -1)) << "the same Alpha, Beta still in it";
        // The Beta table pushed by lua_getfield is still above the module, so Dispose has to
        // restore the height from when the scope opened, not just pop one value. The destructor
        // still runs at the brace, and the later balance check shows that it does not pop again.
        scope.Dispose();
        EXPECT_TRUE(check.Balanced());
    }
    {
        // The path names Lua's own string library, which is extended and not replaced, so
        // string.upper still works. Strings look up their methods in this table, which is why
        // ('yo'):shout() finds the new function.
        LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("string");
        LuaRgsHelper::FunctionX("shout", Shout);
    }
    EXPECT_TRUE(check.Balanced());
    lua_settop(L, 0);
    EXPECT_EQ(Eval("string.shout('hey') .. ('yo'):shout() .. string.upper('a')"), "hey!yo!A");
}

TEST_F(LuaRgsTables, APartThatIsNeitherTableNorNilIsABadModuleName) {
    ASSERT_EQ(Run("Ten = 10"), "");
    lua_pushstring(L, "below");
    LuaStackCheck check(L, 0, LuaStackCheck::Probe);
    try {
        // The exception leaves RgsM before scope is constructed, so no destructor will tidy up.
        // RgsM has to restore the stack itself before it throws.
        LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Ten.Sub");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Bad module name Ten.Sub");
    }
    EXPECT_TRUE(check.Balanced());
    EXPECT_THROW(LuaRgsHelper::RgsClass<Shape>("Ten.Shape"), std::runtime_error);
    EXPECT_TRUE(check.Balanced());
    lua_settop(L, 0);
}

TEST_F(LuaRgsTables, AClassFindsItsOwnAndItsBaseMembersThroughTheMetatableChain) {
    RegisterShapes();
    ASSERT_EQ(Run("sq = Test.Square(4)"), "") << "the class call runs New without the class table";
    EXPECT_EQ(Eval("sq:Sides()"), "4") << "a base function on an object";
    EXPECT_EQ(Eval("type(Test.Square.Sides)"), "function") << "and on the class table";
    // rawget skips metatables, so nil shows that the class table does not hold the function
    // itself.
    EXPECT_EQ(Eval("rawget(Test.Square, 'Sides')"), "nil") << "entries go into the metatable";
    EXPECT_EQ(Eval("Test.Tools.Twice(21)"), "42");
    EXPECT_EQ(ErrorOf("return sq.Twice"), "no member named 'Twice'") << "module functions stay in the module";
    // Shape was registered without a New function, so calling its class table fails.
    EXPECT_EQ(ErrorOf("return Test.Shape()"), "this class has no constructor 'New'");

    // Properties: a setter reads the value at 3; a getter-only property cannot be assigned.
    ASSERT_EQ(Run("sq.label = 'blue'"), "");
    EXPECT_EQ(Eval("sq.label"), "blue");
    EXPECT_EQ(Eval("sq.kind"), "shape");
    EXPECT_EQ(ErrorOf("sq.kind = 'circle'"), "member 'kind' cannot be assigned");
    EXPECT_EQ(ErrorOf("sq.missing = 1"), "no member named 'missing'");

    // Registering a class again keeps its metatable and its base.
    ASSERT_EQ(Run("shapeMeta = getmetatable(getmetatable(Test.Square))"), "");
    { LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<Square, Circle>("Test.Square"); }
    EXPECT_EQ(Eval("rawequal(getmetatable(getmetatable(Test.Square)), shapeMeta)"), "true");
    // The metatable of a class has its base's metatable as its own metatable. Two steps from
    // Test.Square therefore reach Shape's, even after the attempt to register Circle as the base.
    EXPECT_EQ(Eval("rawequal(shapeMeta, getmetatable(Test.Shape))"), "true");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaRgsTables, AnObjectPrintsAsItsTextAndHashAndAClassTableAsBadType) {
    RegisterShapes();
    auto square = std::make_shared<Square>();
    LuaToAddonMgr::PushObject(vorn::Var::FromShared(square));
    lua_setglobal(L, "sq");
    // Eight hexadecimal digits and the terminator take 9 bytes, so 16 are enough.
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08X", vorn::Var::FromShared(square).HashCode());
    EXPECT_EQ(Eval("sq"), std::string("Test.Square: ") + hash);
    // The class table shares the text function with its objects but is not an object itself, so it
    // gets the fallback text.
    EXPECT_EQ(Eval("Test.Square"), "(bad type)");

    LuaToAddonMgr::PushObject(mRoot);
    lua_setglobal(L, "root");
    // %X expects an unsigned value. A negative id prints as its 32-bit pattern, for example -1 as
    // FFFFFFFF.
    std::snprintf(hash, sizeof hash, "%08X", static_cast<unsigned>(mRoot->GetInstanceID()));
    EXPECT_EQ(Eval("root"), std::string("root (Engine.SceneObject): ") + hash);

    // Both routes give the same userdata, so scripts can compare type objects by identity.
    EXPECT_EQ(Eval("rawequal(Test.Square.GetClassType(), vorn.typeof('Test.Square'))"), "true");
    EXPECT_EQ(LuaToAddonMgr::GetType("Test.Square"), vorn::Type::Of<Square>());

    // Type arguments: a type object or a type name.
    SetGlobalFunction("typeName", TypeName);
    EXPECT_EQ(Eval("typeName(Test.Square.GetClassType())"), "Test.Square");
    EXPECT_EQ(Eval("typeName('Test.Square')"), "Test.Square");
    EXPECT_EQ(ErrorOf("typeName('No.Such')"), "bad type name : No.Such");
    EXPECT_EQ(ErrorOf("typeName(sq)"), "need Type, got Square");
    lua_pushstring(L, "Test.Square");
    // A text counts as a type argument, since a name is accepted wherever a type object is.
    EXPECT_TRUE(LuaRgsHelper::IsType<const vorn::Type*>(-1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaRgsTables, AClassWhoseTypeAlreadyHasARuntimeMetatableReusesIt) {
    RegisterShapes();
    auto circle = std::make_shared<Circle>();
    circle->sides = 1;
    LuaToAddonMgr::PushObject(vorn::Var::FromShared(circle));  // the runtime makes Circle's metatable
    lua_setglobal(L, "c");
    EXPECT_EQ(Eval("c:Sides()"), "1") << "found through the runtime's chain to the base";
    {
        LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<Circle, Shape>("Test.Circle");
        LuaRgsHelper::FunctionX("Radius", Radius);
    }
    // The object c was pushed before Radius existed and still finds it, because registration adds
    // to the metatable c already has. The sum is 7 from Radius plus 1 side.
    EXPECT_EQ(Eval("c:Radius() + c:Sides()"), "8");
    EXPECT_EQ(Eval("rawequal(getmetatable(c), getmetatable(Test.Circle))"), "true");
}

}  // namespace
}  // namespace scripttest
