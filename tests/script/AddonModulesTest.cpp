// Loading add-ons into their module tables, their files, and the program's calls into them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AddonFixture.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

using ::testing::ElementsAre;
using State = LuaToAddonMgr::AddonStruct::State;

// Loads add-ons on demand into Lua tables and calls their functions from C++. GetModule, or a call
// by add-on name, makes the module table, runs the add-on's files in it and marks the entry; later
// calls reuse that state. The checking calls leave a function on the Lua stack, which CallFunction
// then consumes, so the two belong together. Tests compare the stack top with 0 to show that
// nothing was left behind.
class AddonModules : public AddonFixture {
protected:
    // Starts with the add-ons of one manifest (besides an empty "lua_core").
    void StartWith(const std::string& members) {
        // The comma is added only when members follow, because a trailing one would make the
        // manifest invalid JSON.
        Manifest(R"({"lua_core": {"files": []})" + std::string(members.empty() ? "" : ", ") + members + "}");
        Start();
    }
    std::string Dump(const std::string& code) {
        EXPECT_EQ(Run("return string.dump(" + code + ")", 1), "");
        std::size_t length = 0;
        const char* bytes = lua_tolstring(L, -1, &length);
        // Compiled code can contain zero bytes, so the length is needed. The bytes are copied
        // before the pop, after which Lua may free the string.
        std::string dumped(bytes, length);
        lua_pop(L, 1);
        return dumped;
    }
};

// ---- modules ----

TEST_F(AddonModules, ADottedNameMakesItsTablesWithTheSharedMetatable) {
    StartWith(R"("game.ui.shop": {"files": []}, "game2.x": {"files": []}, "kept": {"files": []})");
    // This table must exist before the add-on is first asked for, as that is when its module table
    // is chosen.
    ASSERT_EQ(Run("kept = {own = 1}"), "");
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "game.ui.shop"));
    for (const char* path : {"game", "game.ui", "game.ui.shop"}) {
        SCOPED_TRACE(path);
        std::string t = path;
        // A raw read skips the metatable, so the field must be in the table itself and not come
        // from a parent or the globals.
        EXPECT_EQ(Eval("rawget(" + t + ", '_M') == " + t), "true");
        lua_rawgeti(L, LUA_REGISTRYINDEX, LuaToAddonMgr::m_ref_G_metatable);
        ASSERT_EQ(Run("return getmetatable(" + t + ")", 1), "");
        // The shared metatable was pushed first and the table's own one second, so -2 and -1 are
        // the pair to compare, and both are popped afterwards.
        EXPECT_TRUE(lua_rawequal(L, -1, -2));
        lua_pop(L, 2);
    }
    EXPECT_EQ(Eval("game.ui.shop.print == print"), "true") << "reads fall through to the globals";

    // An existing table is used as it is.
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "kept"));
    // Nothing was added to the existing table: no metatable, no self reference, and its own field
    // is intact.
    EXPECT_EQ(Eval("getmetatable(kept) == nil and rawget(kept, '_M') == nil and kept.own == 1"), "true");

    // Any other value fails the add-on for good.
    ASSERT_EQ(Run("game2 = 3"), "");
    EXPECT_FALSE(LuaToAddonMgr::GetModule(L, "game2.x"));
    EXPECT_EQ(Addon("game2.x")->m_LoadState, State::Failed);
    ASSERT_EQ(Run("game2 = nil"), "");
    // Removing the blocking number does not help, because the entry stays Failed. That game2 is
    // still nil afterwards shows that no new table was tried.
    EXPECT_FALSE(LuaToAddonMgr::GetModule(L, "game2.x"));
    EXPECT_EQ(Eval("game2"), "nil");
    EXPECT_FALSE(LuaToAddonMgr::GetModule(L, "not.listed"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(AddonModules, FilesRunInTheModuleAndCallsFindOnlyItsOwnFunctions) {
    StartWith(R"("shop": {"files": ["lua/src/shop/main"]})");
    // The assignment to x has no "local", so it lands in the module table, while globalOnly is
    // found through the fallback to the globals.
    Source("lua/src/shop/main", "x = 1\nfunction Own() return globalOnly() end");
    ASSERT_EQ(Run("function globalOnly() called = (called or 0) + 1 end"), "");
    LuaToAddonMgr::AddonRef shop = LuaToAddonMgr::GetModule(L, "shop");
    ASSERT_TRUE(shop);
    EXPECT_EQ(Eval("shop.x"), "1");
    EXPECT_EQ(Eval("rawget(_G, 'x')"), "nil");

    testsupport::LogCapture log;
    const std::int32_t ref_name = LuaToAddonMgr::GetRefString("globalOnly");
    // The check looks only at what the module itself holds. It refuses globalOnly although a
    // script in the same module can call it.
    EXPECT_FALSE(LuaToAddonMgr::CallCheck(shop, ref_name));
    EXPECT_FALSE(LuaToAddonMgr::CallCheck(shop, "globalOnly"));
    EXPECT_FALSE(LuaToAddonMgr::CallCheck("shop", "globalOnly"));
    EXPECT_FALSE(LuaToAddonMgr::CallCheck("nothing", "Own"));
    EXPECT_EQ(lua_gettop(L), 0);
    // Four refused calls leave three messages, so one of the refusals for the shop module is
    // silent.
    EXPECT_THAT(log.Errors(), ElementsAre("Call check : bad function globalOnly in module shop",
                                          "Call check : bad function globalOnly in module shop",
                                          "Call check : failed get module nothing"));

    // The add-on's own code reaches the global function.
    LuaToAddonMgr::Call("shop", "Own");
    EXPECT_EQ(Eval("called"), "1");
    EXPECT_EQ(lua_gettop(L), 0);
}

// ---- files ----

TEST_F(AddonModules, EveryFileIsTriedAndTheAddonIsLoadedWhateverTheyDid) {
    StartWith(R"("first": {"files": []},
                 "bad": {"files": ["lua/src/bad/missing", "lua/src/bad/err", "lua/src/bad/good"]})");
    Source("lua/src/bad/err", "error('boom')");
    Source("lua/src/bad/good", "good = true");
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "first"));
    std::vector<std::string> heard;
    // The callback is set after "first" was loaded, so it hears of "bad" alone.
    LuaToAddonMgr::AddonLoadedCallback = [&](lua_State*, const std::string& name) { heard.push_back(name); };
    testsupport::LogCapture log;
    LuaToAddonMgr::AddonRef bad = LuaToAddonMgr::GetModule(L, "bad");
    ASSERT_TRUE(bad);
    // Loaded means that each file was tried, not that it worked: two of the three failed here and
    // the third still ran.
    EXPECT_EQ(bad->m_LoadState, State::Loaded);
    EXPECT_EQ(bad->m_Index, 3) << "lua_core 1, first 2";
    EXPECT_EQ(Eval("bad.good"), "true");
    EXPECT_THAT(heard, ElementsAre("bad"));
    std::vector<std::string> errors = log.Errors();
    // The absent file gives two messages, one for opening it and one for loading it. The file that
    // raises an error gives one.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "AssetBundleManager.ABLoadRaw : failed open file lua/src/bad/missing");
    EXPECT_EQ(errors[1], "[LuaToAdodnMgr] failed load file lua/src/bad/missing in module bad");
    EXPECT_EQ(errors[2].rfind("[LuaToAdodnMgr] failed call file lua/src/bad/err in module bad, err :\n"
                              "[string \"bad/err.bytes\"]:1: boom\nstack traceback:",
                              0),
              0u)
        << errors[2];
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(AddonModules, MarksCompileErrorsAndPrecompiledChunksByOrigin) {
    StartWith(R"("f": {"files": ["lua/src/f/marked", "lua/src/f/mark", "lua/src/f/syntax", "lua/src/f/packaged",
                                 "lua/src/f/res"]})");
    Source("lua/src/f/marked", "\xEF\xBB\xBFmarked = 1");
    // A file that holds nothing but the byte order mark is an empty chunk, and it must not add to
    // the errors counted below.
    Source("lua/src/f/mark", "\xEF\xBB\xBF");
    Source("lua/src/f/syntax", "this is not lua");
    // The same bytes go to both places, so only their origin can explain a different outcome. If
    // both ran, the counter would be 2.
    const std::string dumped = Dump("function() compiled = (compiled or 0) + 1 end");
    Source("lua/src/f/packaged", dumped);
    Source("lua/src/f/res", dumped, false);
    testsupport::LogCapture log;
    ASSERT_TRUE(LuaToAddonMgr::GetModule(L, "f"));
    EXPECT_EQ(Eval("f.marked"), "1");
    EXPECT_EQ(Eval("f.compiled"), "1") << "the packaged chunk ran, the one from res did not";
    std::vector<std::string> errors = log.Errors();
    // The syntax error and the refused chunk give two messages each: the reason from LoadBuffer,
    // then the file and its module.
    ASSERT_EQ(errors.size(), 4u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind("LuaToAddonMgr.LoadBuffer : failed load file f/syntax.bytes, err :\n"
                              "[string \"f/syntax.bytes\"]:1:",
                              0),
              0u)
        << errors[0];
    EXPECT_EQ(errors[1], "[LuaToAdodnMgr] failed load file lua/src/f/syntax in module f");
    EXPECT_EQ(errors[2], "LuaToAddonMgr.LoadBuffer : failed load file f/res.bytes, err :\n"
                         "f/res.bytes: precompiled chunks load only from the built-in package");
    EXPECT_EQ(errors[3], "[LuaToAdodnMgr] failed load file lua/src/f/res in module f");

    // A buffer of unknown origin counts as coming from outside the package.
    EXPECT_FALSE(LuaToAddonMgr::LoadBuffer(dumped.data(), dumped.size(), "loose.bytes"));
    ASSERT_TRUE(LuaToAddonMgr::LoadBuffer(dumped.data(), dumped.size(), "pkg.bytes", Plumo::AssetOrigin::AppPackage));
    // A successful LoadBuffer leaves the compiled function on the stack without running it, so the
    // caller has to remove it.
    lua_pop(L, 1);
    // Names lose their first 8 characters, the length of "lua/src/". The 7 characters of "lua/src"
    // are too few for that and stay whole.
    EXPECT_EQ(LuaToAddonMgr::ChunkName("lua/src/ui/main", ".bytes"), "ui/main.bytes");
    EXPECT_EQ(LuaToAddonMgr::ChunkName("lua/src", ".bytes"), "lua/src.bytes") << "shorter than 8 characters";
    EXPECT_EQ(LuaToAddonMgr::ChunkName("lua/src/x", ".bytes"), "x.bytes");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(AddonModules, ACallLoadsBothFilesInOrderOnce) {
    // An add-on that is not visible can still be loaded and called.
    StartWith(R"("x": {"files": ["lua/src/x/one", "lua/src/x/two"], "visible": false})");
    Source("lua/src/x/one", "order = (order or '') .. 'one'");
    // The second file appends to order without a default for nil, so it works only after the first
    // one has run.
    Source("lua/src/x/two", "order = order .. 'two'\nfunction Load(a) loads = (loads or 0) + 1; arg1 = a end");
    LuaToAddonMgr::Call("x", "Load", {});
    EXPECT_EQ(Eval("x.order"), "onetwo");
    EXPECT_EQ(Eval("x.loads"), "1");
    LuaToAddonMgr::Call("x", "Load", {vorn::Var::FromNumber(7)});
    // A second load would append again and give "onetwoonetwo".
    EXPECT_EQ(Eval("x.order"), "onetwo") << "not loaded again";
    EXPECT_EQ(Eval("x.loads .. ' ' .. x.arg1"), "2 7");
    EXPECT_EQ(lua_gettop(L), 0);
}

// ---- calls ----

TEST_F(AddonModules, TheCallFormsPassTheirArgumentsAndRestoreTheStack) {
    StartWith(R"("ui": {"files": ["lua/src/ui/main"]})");
    Source("lua/src/ui/main", "function OnLoad(a, b) got = tostring(a) .. ',' .. tostring(b) end\n"
                              "function OnEvent(self) seen = self.tag end\n"
                              "function OnData() error('bad data') end");
    LuaToAddonMgr::AddonRef ui = LuaToAddonMgr::GetModule(L, "ui");
    ASSERT_TRUE(ui);
    ui->Call(LuaToAddonMgr::m_ref_OnLoad, {vorn::Var::FromText("a"), vorn::Var::FromBool(true)});
    EXPECT_EQ(Eval("ui.got"), "a,true");

    ASSERT_EQ(Run("return {tag = 'self'}", 1), "");
    // luaL_ref pops the table and keeps it in the registry, so it can be passed as the self
    // argument by number.
    const std::int32_t ref_self = luaL_ref(L, LUA_REGISTRYINDEX);
    LuaToAddonMgr::CallModuleFunction(ui, ref_self, LuaToAddonMgr::m_ref_OnEvent);
    EXPECT_EQ(Eval("ui.seen"), "self");

    testsupport::LogCapture log;
    EXPECT_TRUE(LuaToAddonMgr::CallCheck(ui, LuaToAddonMgr::m_ref_OnData));
    EXPECT_EQ(lua_gettop(L), 2) << "the traceback function and the function";
    // An error in the function makes CallFunction return false, and it clears both stack slots in
    // that case too.
    EXPECT_FALSE(LuaToAddonMgr::CallFunction(std::vector<vorn::Var>{}, 0));
    EXPECT_EQ(lua_gettop(L), 0);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("failed call lua function : [string \"ui/main.bytes\"]:3: bad data"),
              std::string::npos);

    // A function stored in the shared metatable itself is what CallCheckGlobal finds.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LuaToAddonMgr::m_ref_G_metatable);
    ASSERT_EQ(Run("return function() shared = 1 end", 1), "");
    // Storing the function pops it, which leaves the metatable on top for the pop that follows.
    lua_setfield(L, -2, "OnLoad");
    lua_pop(L, 1);
    // OnEvent exists in the ui module but not in the shared metatable, so the global check does
    // not find it.
    EXPECT_FALSE(LuaToAddonMgr::CallCheckGlobal(LuaToAddonMgr::m_ref_OnEvent));
    ASSERT_TRUE(LuaToAddonMgr::CallCheckGlobal(LuaToAddonMgr::m_ref_OnLoad));
    EXPECT_TRUE(LuaToAddonMgr::CallFunction(0, 0));
    EXPECT_EQ(Eval("shared"), "1");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(AddonModules, WithoutAStateEveryCallFormIsFalseAndSilent) {
    testsupport::LogCapture log;
    auto entry = std::make_shared<LuaToAddonMgr::AddonStruct>();
    entry->m_Name = "x";
    // The entry gets a module reference that looks usable, so the refusals below must come from
    // the absent Lua state.
    entry->m_Ref_Module = 3;
    EXPECT_FALSE(LuaToAddonMgr::CallCheck("x", "Load"));
    EXPECT_FALSE(LuaToAddonMgr::CallCheck(entry, "Load"));
    EXPECT_FALSE(LuaToAddonMgr::CallCheck(entry, 3));
    EXPECT_FALSE(LuaToAddonMgr::CallCheckGlobal(3));
    EXPECT_FALSE(LuaToAddonMgr::CallFunction(std::vector<vorn::Var>{vorn::Var::FromNumber(1)}, 0));
    EXPECT_EQ(LuaToAddonMgr::ReadyCall({vorn::Var::FromNumber(1)}), 0);
    EXPECT_FALSE(LuaToAddonMgr::GetModule(nullptr, "x"));
    EXPECT_FALSE(LuaToAddonMgr::LoadBuffer("return 1", 8, "x.bytes"));
    LuaToAddonMgr::Call("x", "Load");
    LuaToAddonMgr::CallModuleFunction(entry, 1, 2);
    entry->Call(3, {});
    LuaToAddonMgr::LoadModuleScript(*entry);
    // The entry is not marked Failed, so a load that came too early does not rule out a later one.
    EXPECT_EQ(entry->m_LoadState, State::None);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace scripttest
