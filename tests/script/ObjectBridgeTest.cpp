// The object bridge: push kinds per type (weak, plain, cached), reads back of destroyed
// objects, userdata held by references, and copied metatables.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScriptFixture.h"
#include "foundation/shell/GameGlobal.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

using Weak = LuaToAddonMgr::Weak;

struct Tool {
    virtual ~Tool() = default;
};
struct Hammer : Tool {
    using ScriptBase = Tool;
};
struct Mallet : Hammer {
    using ScriptBase = Hammer;
};
struct Saw : Tool {
    using ScriptBase = Tool;
};
struct Sticker : engine::Component {};

class ObjectBridge : public ScriptFixture {
protected:
    // The fixture's own setup runs first, then each class is declared after the base it names.
    // Hammer and Saw form two separate branches under Tool, so a test can push one branch before
    // Tool gets a record of its own and the other after it.
    void SetUp() override {
        ScriptFixture::SetUp();
        vorn::Type::Declare<Tool>("Test.Tool");
        vorn::Type::Declare<Hammer, Tool>("Test.Hammer");
        vorn::Type::Declare<Mallet, Hammer>("Test.Mallet");
        vorn::Type::Declare<Saw, Tool>("Test.Saw");
    }
    // EXPECT_TRUE is used because gtest's ASSERT macros return nothing and cannot stand in a
    // function with a result. A failed read therefore marks the test as failed but still returns
    // the default handle.
    vorn::ObjectTable::Handle HandleAt(int index) {
        vorn::ObjectTable::Handle handle;
        EXPECT_TRUE(vorn::ScriptState::GetHandle(L, index, handle));
        return handle;
    }
    vorn::ObjectTable& Objects() { return LuaToAddonMgr::mBaseState->Translator(); }
};

TEST_F(ObjectBridge, EngineObjectsArePushedWeaklyOneHandlePerPush) {
    engine::SceneObject* so = engine::SceneObject::Create("so");
    lua_settop(L, 0);
    // The push counter is static and shared by all pushes, so the test compares it with a value
    // read just before and never with a fixed number.
    std::int32_t before = Weak::TypeRecord_Weak::weakPush;
    LuaToAddonMgr::PushObject(so);
    LuaToAddonMgr::PushObject(so);
    EXPECT_FALSE(lua_rawequal(L, 1, 2)) << "two userdata";
    EXPECT_NE(HandleAt(1).index, HandleAt(2).index);
    EXPECT_EQ(Weak::TypeRecord_Weak::weakPush, before + 2);
    // GetTypeRecord returns a base reference, so the dynamic_cast tells the kind: it gives null
    // for a record of another class.
    EXPECT_NE(dynamic_cast<Weak::TypeRecord_Weak*>(&Weak::GetTypeRecord(vorn::Var::FromEngine(so))), nullptr);

    // Destroyed: it reads as none and its handle is gone.
    vorn::ObjectTable::Handle handle = HandleAt(1);
    // The handle was read while the object still lived, because the table is asked about that same
    // handle afterwards.
    engine::Object::DestroyImmediate(so);
    EXPECT_TRUE(Weak::GetObject(1).IsNone());
    EXPECT_EQ(Objects().Get(handle), nullptr);
    EXPECT_EQ(Eval("tostring(nil)"), "nil");

    // A destroyed object pushes nil, uncounted.
    engine::SceneObject* gone = engine::SceneObject::Create("gone");
    // The Var is made before the destruction, so it refers to an object that has since died and is
    // not simply an empty value.
    vorn::Var held = vorn::Var::FromEngine(gone);
    engine::Object::DestroyImmediate(gone);
    std::int32_t counted = Weak::TypeRecord_Weak::weakPush;
    LuaToAddonMgr::PushObject(held);
    EXPECT_TRUE(lua_isnil(L, -1));
    // This goes straight to the record and past PushObject, so the dead-object check has to hold
    // at both levels.
    Weak::GetTypeRecord(vorn::Type::Of<engine::SceneObject>()).Put(held);
    EXPECT_TRUE(lua_isnil(L, -1)) << "also by the weak record itself";
    EXPECT_EQ(Weak::TypeRecord_Weak::weakPush, counted);

    // Derived engine types (a component, a transform) inherit the weak kind.
    engine::SceneObject* other = engine::SceneObject::Create("other");
    Sticker* sticker = other->AddComponent<Sticker>();
    // Three pushes follow, one of the component and two of the same transform, which gives counted
    // + 3.
    counted = Weak::TypeRecord_Weak::weakPush;
    LuaRgsHelper::Put(sticker);
    LuaRgsHelper::Put(&other->transform());
    LuaRgsHelper::Put(&other->transform());
    EXPECT_EQ(Weak::TypeRecord_Weak::weakPush, counted + 3);
    // The two top values are the two pushes of one transform. They are separate userdata, yet
    // reading either back leads to the same native transform.
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    EXPECT_EQ(LuaRgsHelper::GetTransform(-1), &other->transform());
    lua_settop(L, 0);
}

TEST_F(ObjectBridge, ClassesWithoutARegisteredBaseArePlainAndKeepTheirKind) {
    lua_settop(L, 0);
    auto hammer = std::make_shared<Hammer>();
    // Hammer has to be pushed before Tool gets its record below. In the opposite order it would
    // take the cached kind from Tool, as Saw does.
    LuaToAddonMgr::PushObject(vorn::Var::FromShared(hammer));
    LuaToAddonMgr::PushObject(vorn::Var::FromShared(hammer));
    // lua_rawequal ignores any __eq metamethod, so it proves that both slots hold one userdata and
    // not two that merely compare equal.
    EXPECT_TRUE(lua_rawequal(L, 1, 2)) << "one userdata";
    EXPECT_NE(dynamic_cast<Weak::TypeRecord_Object*>(&Weak::GetTypeRecord(vorn::Type::Of<Hammer>())), nullptr);

    // A base registered after its derived type was pushed changes nothing for it (nor for
    // the types below it, whose nearest base with a kind it is); a derived type met later
    // takes the new kind.
    Weak::AddTypeRecord<Weak::TypeRecord_MetaObject>(vorn::Type::Of<Tool>());
    EXPECT_NE(dynamic_cast<Weak::TypeRecord_Object*>(&Weak::GetTypeRecord(vorn::Type::Of<Hammer>())), nullptr);
    EXPECT_NE(dynamic_cast<Weak::TypeRecord_Object*>(&Weak::GetTypeRecord(vorn::Type::Of<Mallet>())), nullptr);
    auto saw = std::make_shared<Saw>();
    // The hammers still occupy slots 1 and 2, so the two saws land in 3 and 4, the positions the
    // checks below use.
    LuaToAddonMgr::PushObject(vorn::Var::FromShared(saw));
    LuaToAddonMgr::PushObject(vorn::Var::FromShared(saw));
    EXPECT_NE(dynamic_cast<Weak::TypeRecord_MetaObject*>(&Weak::GetTypeRecord(vorn::Type::Of<Saw>())), nullptr);
    EXPECT_TRUE(lua_rawequal(L, 3, 4)) << "the cached kind reuses its userdata";
    lua_getmetatable(L, 3);
    // The metatable is looked up under Tool's name, not Saw's, since the record was added for
    // Tool.
    luaL_getmetatable(L, vorn::Type::Of<Tool>()->AssemblyQualifiedName().c_str());
    EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "derived types share the registered type's metatable";
    EXPECT_EQ(Weak::GetObject(3).Share<Saw>(), saw);
    EXPECT_TRUE(Weak::IsCast<Tool>(vorn::Type::Of<Mallet>()));
    EXPECT_FALSE(Weak::IsCast<Mallet>(vorn::Type::Of<Tool>()));
    lua_settop(L, 0);
}

TEST_F(ObjectBridge, UserdataHeldByAReferenceAndCopiedMetatables) {
    lua_settop(L, 0);
    engine::SceneObject* so = engine::SceneObject::Create("held");
    std::int32_t ref = LUA_NOREF;
    // The first push finds LUA_NOREF and stores a new reference through the argument. The second
    // finds that reference and pushes the userdata it holds.
    Weak::RefObject_Push(vorn::Var::FromEngine(so), ref);
    ASSERT_NE(ref, LUA_NOREF);
    Weak::RefObject_Push(vorn::Var::FromEngine(so), ref);
    EXPECT_TRUE(lua_rawequal(L, 1, 2)) << "pushed again from the reference";
    vorn::ObjectTable::Handle handle = HandleAt(1);
    // With the stack emptied, only the reference still keeps the userdata, so the handle checks
    // below depend on it alone.
    lua_settop(L, 0);
    // The flag has to be cleared again before the second Unref, which would otherwise do nothing
    // as well, and so that no later test sees it set.
    GameGlobal::IsAppExit = true;
    Weak::RefObject_Unref(ref);
    GameGlobal::IsAppExit = false;
    EXPECT_NE(ref, LUA_NOREF) << "nothing while the application quits";
    EXPECT_NE(Objects().Get(handle), nullptr);
    // This time the reference is given up: the variable returns to LUA_NOREF and the handle stops
    // resolving at once, without the test running the collector.
    Weak::RefObject_Unref(ref);
    EXPECT_EQ(ref, LUA_NOREF);
    EXPECT_EQ(Objects().Get(handle), nullptr);
    EXPECT_EQ(lua_gettop(L), 0);

    testsupport::LogCapture log;
    const vorn::Type* copy = vorn::Type::Named("Test.CopyTarget");
    const vorn::Type* missing = vorn::Type::Named("Test.NoSource");
    // A missing source is logged and leaves the stack level, but the target's metatable has been
    // registered all the same, as the lookup below shows.
    Weak::CopyMetatable(copy, missing);
    EXPECT_TRUE(log.Contains("failed get type : Test.NoSource"));
    EXPECT_EQ(lua_gettop(L), 0);
    luaL_getmetatable(L, copy->AssemblyQualifiedName().c_str());
    EXPECT_TRUE(lua_istable(L, -1)) << "the new, empty metatable stays";
    lua_settop(L, 0);

    const vorn::Type* second = vorn::Type::Named("Test.CopyTarget2");
    Weak::CopyMetatable(second, vorn::Type::Of<engine::SceneObject>());
    luaL_getmetatable(L, second->AssemblyQualifiedName().c_str());
    lua_getfield(L, -1, "__index");
    EXPECT_TRUE(lua_isfunction(L, -1)) << "the source's fields are copied";
    lua_settop(L, 0);
}

}  // namespace
}  // namespace scripttest
