// The start of the script runtime, its state record and the operations around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Time.h"
#include "platform/ScriptArray.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

// Follows the script runtime from start to unload: when Init makes a state, what its registrations
// leave behind, how script files are located and loaded, and how arrays, types, add-ons and ticks
// behave afterwards. LuaToAddonMgr keeps its state in statics that all tests share, so the
// fixture's set-up or an explicit Reset gives a test its starting point. This class turns off the
// automatic start, because its tests need to act before Init or to call it themselves. The other
// tests use the plain fixture and begin with a running state.
class LuaToAddonMgrStart : public ScriptFixture {
protected:
    LuaToAddonMgrStart() { mStartInSetUp = false; }
};

TEST_F(LuaToAddonMgrStart, MakesNoStateWithoutARootOrInBrowseMode) {
    struct Case {
        const char* what;
        bool hasSource;
        bool hasRoot;
        std::int32_t gamePlay;
    };
    const Case cases[] = {
        {"no root component", false, false, 1},
        {"a root component without its object", true, false, 1},
        {"Browse mode", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the root source set by the previous case, so the cases do not affect each other.
        LuaToAddonMgr::Reset();
        if (c.hasSource) {
            engine::SceneObject* root = c.hasRoot ? mRoot : nullptr;
            std::int32_t mode = c.gamePlay;
            // The callback outlives this block, so it captures root and mode by value; references
            // would dangle by the time Init calls it.
            LuaToAddonMgr::SetRootSource([root, mode]() -> std::optional<LuaToAddonMgr::RootFacts> {
                return LuaToAddonMgr::RootFacts{root, mode, 0};
            });
        }
        // The count is taken before Init, so an attempt that registered functions and then gave up
        // would show as a difference.
        std::int32_t records = LuaRgsHelper::SafeCall::Count();
        LuaToAddonMgr::Init();
        EXPECT_EQ(LuaToAddonMgr::m_L, nullptr);
        EXPECT_EQ(LuaToAddonMgr::mScriptMgr, nullptr);
        EXPECT_FALSE(LuaToAddonMgr::IsInit());
        EXPECT_EQ(LuaRgsHelper::SafeCall::Count(), records) << "nothing was registered";
    }
}

TEST_F(LuaToAddonMgrStart, ASecondInitDoesNothingAndAfterUnloadOnlyReloads) {
    // The state is started here because the fixture's SetUp was told not to.
    Start();
    lua_State* first = L;
    std::int32_t records = LuaRgsHelper::SafeCall::Count();
    LuaToAddonMgr::Init();
    EXPECT_EQ(LuaToAddonMgr::m_L, first);
    EXPECT_EQ(LuaRgsHelper::SafeCall::Count(), records);

    LuaToAddonMgr::Unload();
    EXPECT_TRUE(LuaToAddonMgr::IsUnload());
    // After Unload the Lua state still exists, so Init only clears the unloaded mark. The same
    // state pointer and an unchanged record count show that nothing was registered a second time.
    LuaToAddonMgr::Init();
    EXPECT_FALSE(LuaToAddonMgr::IsUnload()) << "the add-ons come back";
    EXPECT_EQ(LuaToAddonMgr::m_L, first);
    EXPECT_EQ(LuaRgsHelper::SafeCall::Count(), records);
}

TEST_F(ScriptFixture, TheRegistrationsRunInTheirOrderAndEachLeavesItsTables) {
    const auto& list = LuaToAddonMgr::Registrations();
    // An ASSERT, because the indexed accesses below would run past the end of a shorter list.
    ASSERT_EQ(list.size(), 35u);
    // Numbers start at 1 while the list starts at 0, so entry 3 is registration 4.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].number, static_cast<int>(i) + 1);
    // Tarvel.CONST comes one step before Tarvel itself, so opening the dotted path creates the
    // outer table, and the later registration must reuse it rather than replace it.
    EXPECT_STREQ(list[3].names[0], "Tarvel.CONST");
    EXPECT_STREQ(list[4].names[0], "Tarvel");
    EXPECT_STREQ(list[20].names[0], "numunit");

    for (const auto& registration : list) {
        for (const char* name : registration.names) {
            // A registration has room for several names, and unused places are null.
            if (!name) continue;
            SCOPED_TRACE(name);
            std::string path = name;
            EXPECT_EQ(Eval("type(" + path + ")"), "table");
            // Class tables carry a metatable for member lookup and the class call, while module
            // tables are plain and have none.
            bool isClass = registration.kind == LuaToAddonMgr::Registration::Kind::Class;
            EXPECT_EQ(Eval("getmetatable(" + path + ") ~= nil"), isClass ? "true" : "false");
        }
    }
    // Tarvel.CONST was made first and Tarvel kept it; the string library kept its own.
    EXPECT_EQ(Eval("Tarvel.CONST ~= nil"), "true");
    EXPECT_EQ(Eval("string.format('%d', 7)"), "7");
    // The function returns two values: 2500000 / 1000000 = 2.50 first, then the unit M. Eval shows
    // the first, and select(2, ...) reaches the second.
    EXPECT_EQ(Eval("numunit.ToShortUnit(2500000)"), "2.50");
    EXPECT_EQ(Eval("select(2, numunit.ToShortUnit(2500000))"), "M");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptFixture, InternedReferencesHoldTheirTextsAndTheSharedMetatableReadsGlobals) {
    struct Ref {
        std::int32_t ref;
        const char* text;
    };
    const Ref refs[] = {{LuaToAddonMgr::m_ref_sceneObject, "sceneObject"},
                        {LuaToAddonMgr::m_ref_Component, "Component"},
                        {LuaToAddonMgr::m_ref_OnLoad, "OnLoad"},
                        {LuaToAddonMgr::m_ref_OnEvent, "OnEvent"},
                        {LuaToAddonMgr::m_ref_OnDestroy, "OnDestroy"},
                        {LuaToAddonMgr::m_ref___tostring, "__tostring"},
                        {LuaToAddonMgr::m_ref_tostring, "tostring"},
                        {LuaToAddonMgr::m_ref_OnData, "OnData"},
                        {LuaToAddonMgr::m_ref_OnScrollChanged, "OnScrollChanged"},
                        {LuaToAddonMgr::m_ref_OnScrollNearest, "OnScrollNearest"}};
    for (const Ref& r : refs) {
        // A reference is an integer key into the registry, so the interned text comes back without
        // being built again.
        lua_rawgeti(L, LUA_REGISTRYINDEX, r.ref);
        EXPECT_STREQ(lua_tostring(L, -1), r.text);
        lua_pop(L, 1);
    }
    ASSERT_TRUE(LuaToAddonMgr::m_ref_ad.has_value());
    // The size equals the ten texts checked above plus the shared metatable, whose reference
    // stands first.
    EXPECT_EQ(LuaToAddonMgr::m_ref_ad->size(), 11u);
    EXPECT_EQ(LuaToAddonMgr::m_ref_ad->front(), LuaToAddonMgr::m_ref_G_metatable);

    lua_rawgeti(L, LUA_REGISTRYINDEX, LuaToAddonMgr::m_ref_G_metatable);
    lua_getfield(L, -1, "__index");
    // With the globals table as __index, a table given this metatable reads missing names from the
    // globals.
    EXPECT_TRUE(lua_rawequal(L, -1, LUA_GLOBALSINDEX));
    lua_pop(L, 2);

    LuaToAddonMgr::DestroyRefIndex();
    EXPECT_FALSE(LuaToAddonMgr::m_ref_ad.has_value());
    EXPECT_EQ(LuaToAddonMgr::mBaseState, nullptr);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LuaToAddonMgr::m_ref_OnLoad);
    // A released registry slot may hold a free-list number instead of nil, and lua_isstring
    // accepts numbers too, so the text itself is compared.
    EXPECT_FALSE(lua_isstring(L, -1) && std::string(lua_tostring(L, -1)) == "OnLoad") << "released";
    lua_pop(L, 1);
}

TEST_F(ScriptFixture, ReadLuaFileFormsTheRuntimeScriptPathAndSaysWhereTheFileCameFrom) {
    struct Case {
        const char* name;
        const char* asset;
    };
    // The .lua ending is dropped in any letter case before dots become slashes, otherwise a.b.lua
    // would end in b/lua. The rest keeps its case and goes between lua/vorn/ and .bytes.
    const Case cases[] = {
        {"a.b.lua", "lua/vorn/a/b.bytes"},
        {"x/y", "lua/vorn/x/y.bytes"},
        {"net.client", "lua/vorn/net/client.bytes"},
        {"Net.Client.LUA", "lua/vorn/Net/Client.bytes"},
        {"ui/main.lua", "lua/vorn/ui/main.bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before the file is written, so the later success must come from this case's own
        // file.
        EXPECT_FALSE(LuaToAddonMgr::ReadLuaFile(c.name).has_value());
        std::filesystem::path file = AddFile(c.asset, std::string("return '") + c.name + "'");
        auto read = LuaToAddonMgr::ReadLuaFile(c.name);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->bytes, std::string("return '") + c.name + "'");
        EXPECT_TRUE(read->builtIn);
        // Removed so that no case finds another's file. On a file system that ignores case,
        // net/client and Net/Client would be the same one.
        std::filesystem::remove(file);
    }
    // A name that climbs out finds nothing, in the res directory or the resources.
    EXPECT_FALSE(LuaToAddonMgr::ReadLuaFile("../../etc/passwd").has_value());

    // A replacement file of the res directory wins and does not count as built in.
    AddFile("lua/vorn/tools/sum.bytes", "return 40 + 1");
    // The third argument puts this copy in the res directory instead of the package. The two
    // copies return 42 and 41, so the result shows which one was loaded.
    AddFile("lua/vorn/tools/sum.bytes", "return 40 + 2", false);
    auto file = LuaToAddonMgr::ReadLuaFile("tools.sum");
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(file->builtIn);
    EXPECT_EQ(Eval("require('tools.sum')"), "42");
}

TEST_F(ScriptFixture, RequireFindsRuntimeScriptsAndPrecompiledChunksLoadOnlyFromThePackage) {
    AddFile("lua/vorn/util/strings.bytes", "local M = {} function M.twice(s) return s .. s end return M");
    EXPECT_EQ(Eval("require('util.strings').twice('ab')"), "abab");
    // Searches for a part of the message, because require adds the text of its other searchers
    // around it.
    EXPECT_NE(ErrorOf("require('util.nothing')").find("no script file for 'util.nothing'"), std::string::npos);

    ASSERT_EQ(Run("return string.dump(function() return 'compiled' end)", 1), "");
    std::size_t length = 0;
    // The length is needed because compiled code contains NUL bytes. The pointer is valid only
    // while the string stays on the stack, so the bytes are copied before the pop.
    const char* bytes = lua_tolstring(L, -1, &length);
    std::string dumped(bytes, length);
    lua_pop(L, 1);

    AddFile("lua/vorn/pkg/compiled.bytes", dumped, true);
    // The same bytes as the package copy, so only the place they are loaded from can make the
    // difference. The source file beside them shows that the res directory itself is allowed.
    AddFile("lua/vorn/upd/compiled.bytes", dumped, false);
    AddFile("lua/vorn/upd/source.bytes", "return 'source'", false);
    EXPECT_EQ(Eval("require('pkg.compiled')"), "compiled");
    EXPECT_EQ(Eval("require('upd.source')"), "source");
    EXPECT_NE(ErrorOf("require('upd.compiled')").find("precompiled chunks load only from the built-in package"),
              std::string::npos);
}

TEST_F(ScriptFixture, ProgramArraysAreIndexedFromZeroWithLength) {
    LuaToAddonMgr::PushObject(vorn::MakeArray(std::vector<std::string>{"first", "second", "third"}));
    lua_setglobal(L, "arr");
    struct Case {
        const char* expression;
        const char* result;
    };
    // A fractional index is cut toward zero, so 2.9 reads element 2. Valid indices run from 0 to
    // Length - 1, and the error gives the index followed by the length. Property names are
    // case-sensitive, and an unknown one gives nil, not an error.
    const Case cases[] = {
        {"arr[0]", "first"},
        {"arr[2]", "third"},
        {"arr[2.9]", "third"},
        {"arr.Length", "3"},
        {"arr.length", "nil"},
        {"arr[-1]", "error: test:1: array index out of bounds: -1 3"},
        {"arr[3]", "error: test:1: array index out of bounds: 3 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.result) << c.expression;

    // The indexer given something that is not an array.
    LuaToAddonMgr::PushObject(vorn::Var::FromType(vorn::Type::Of<int>()));
    lua_setglobal(L, "notArray");
    // Calls the array's __index directly with a type object, which is a userdata but not an array.
    // Ordinary indexing would go to that object's own metatable and never reach this check.
    EXPECT_EQ(ErrorOf("return getmetatable(arr).__index(notArray, 0)"), "Trying to index an invalid Array reference");

    // Elements of other kinds come out as their script counterparts.
    engine::SceneObject* child = engine::SceneObject::Create("child");
    LuaToAddonMgr::PushObject(vorn::MakeArray(std::vector<vorn::Var>{vorn::Var::FromNumber(1.5),
                                                                      vorn::Var::FromBool(true), vorn::Var(),
                                                                      vorn::Var::FromEngine(child)}));
    lua_setglobal(L, "mixed");
    EXPECT_EQ(Eval("mixed[0] + mixed[0]"), "3");
    EXPECT_EQ(Eval("mixed[1]"), "true");
    // An empty element inside the bounds reads as nil without an error, unlike an index outside
    // them.
    EXPECT_EQ(Eval("mixed[2]"), "nil");
    EXPECT_EQ(Eval("type(mixed[3])"), "userdata");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptFixture, TypeNamesResolveOnceAndKeepAnAnswerOfNone) {
    EXPECT_EQ(LuaToAddonMgr::GetTypeName(vorn::Type::Of<engine::SceneObject>()), "Engine.SceneObject");
    for (const char* name : {"Engine.MeshRenderer", "Engine.BoxCollider", "Engine.Collider"}) {
        const vorn::Type* type = LuaToAddonMgr::GetType(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->FullName(), name);
    }
    const vorn::Type* collider = LuaToAddonMgr::GetType("Engine.Collider");
    EXPECT_TRUE(collider->IsAssignableFrom(LuaToAddonMgr::GetType("Engine.BoxCollider")));
    EXPECT_EQ(LuaToAddonMgr::GetType("Engine.SceneObject"), vorn::Type::Of<engine::SceneObject>());

    // This first failed lookup is what stores the answer of none, so it has to come before the
    // type is created.
    EXPECT_EQ(LuaToAddonMgr::GetType("Game.Later"), nullptr);
    const vorn::Type* later = vorn::Type::Named("Game.Later");
    EXPECT_EQ(LuaToAddonMgr::GetType("Game.Later"), nullptr) << "the answer of none is kept";
    // Adding the type replaces the stored answer, which creating it by name did not do.
    LuaToAddonMgr::AddType(later);
    EXPECT_EQ(LuaToAddonMgr::GetType("Game.Later"), later);
}

TEST_F(ScriptFixture, UnloadClearsTheGlobalsOfLoadedAddons) {
    ASSERT_EQ(Run("game = {ui = {}}; other = 5"), "");
    LuaToAddonMgr::mAddons = std::make_unique<LuaToAddonMgr::AddonTable>();
    auto loaded = std::make_shared<LuaToAddonMgr::AddonStruct>();
    loaded->m_Name = "game.ui";
    // A module reference marks the add-on as loaded. The second one keeps the default and so
    // counts as not loaded.
    loaded->m_Ref_Module = 7;
    auto notLoaded = std::make_shared<LuaToAddonMgr::AddonStruct>();
    notLoaded->m_Name = "other";
    LuaToAddonMgr::mAddons->Put(loaded);
    LuaToAddonMgr::mAddons->Put(notLoaded);

    LuaToAddonMgr::Unload();
    EXPECT_TRUE(LuaToAddonMgr::IsUnload());
    EXPECT_EQ(LuaToAddonMgr::mAddons, nullptr);
    // For game.ui the whole outer global game is cleared, not only its ui field. The value other
    // survives because its add-on was never loaded.
    EXPECT_EQ(Eval("game"), "nil");
    EXPECT_EQ(Eval("other"), "5");
}

TEST_F(ScriptFixture, TheTickCountCountsFromTheRecordedStartAndWraps) {
    std::int32_t now = engine::Time::SystemTickCount();
    mStartTick = now - 1500;
    EXPECT_EQ(LuaToAddonMgr::GetTickCount(), 1500);
    // A start one tick ahead gives now - (now + 1) = -1, so a negative count is returned as it is
    // and not raised to 0.
    mStartTick = now + 1;
    EXPECT_EQ(LuaToAddonMgr::GetTickCount(), -1) << "32-bit arithmetic that wraps";
}

}  // namespace
}  // namespace scripttest
