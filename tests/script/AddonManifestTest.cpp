// The add-on manifests and the add-ons' start: the add-on table, the script driver, the
// reloader's start and the core add-on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AddonFixture.h"
#include "engine/SceneObject.h"
#include "script/GlobalTimer.h"
#include "script/LuaToAddon.h"
#include "support/HostileJson.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

using ::testing::ElementsAre;

// Checks how manifests turn into a list of add-on entries, then into the add-on table, and how the
// start loads the core add-on from it. Tests write their manifests first and then either call the
// LuaToAddon loaders, which show the raw list with its duplicates, or Start, which shows the
// merged table. A manifest written after Start would not be in that table. Log captures are opened
// just before the load they check, so that they hold its messages alone.
class AddonManifest : public AddonFixture {};

TEST_F(AddonManifest, AMissingManifestStopsItsArrayAndEveryArrayAbove) {
    Manifest(R"(["lua/src/a/module", "lua/src/b/module"])");
    Manifest(R"({"lua_core": {"files": ["lua/src/core/main"]}})", "lua/src/b/module");
    testsupport::LogCapture log;
    Start();
    // The root array names a manifest that was never written, so reading stops there. The second
    // element, which does define the core add-on, is not reached, and the start then reports that
    // add-on as failed.
    EXPECT_TRUE(Names().empty());
    EXPECT_THAT(log.Errors(), ElementsAre("failed load lua_core"));

    // Nested: the failure inside the inner array also ends the outer one.
    Manifest(R"([["lua/src/c/module", "lua/src/a/module", "lua/src/b/module"], "lua/src/b/module"])");
    Manifest(R"({"c": {"files": []}})", "lua/src/c/module");
    std::vector<LuaToAddon::AddonMetaData> list;
    EXPECT_FALSE(LuaToAddon::LoadModule(list, nullptr, "lua/src/module")) << "an array element must name a manifest";
    Manifest(R"(["lua/src/x/list", "lua/src/b/module"])");
    // This time the inner list is reached by name. It yields "c", then fails on the absent second
    // manifest, and that failure also keeps the outer array from going on to "b".
    Manifest(R"(["lua/src/c/module", "lua/src/a/module"])", "lua/src/x/list");
    // The list still holds whatever the previous call put there, which would spoil the size check
    // below.
    list.clear();
    EXPECT_FALSE(LuaToAddon::LoadModule(list, nullptr, "lua/src/module"));
    ASSERT_EQ(list.size(), 1u) << "what was read before the failure stays";
    EXPECT_EQ(list[0].m_Name, "c");
}

TEST_F(AddonManifest, EntriesKeepManifestOrderAndADuplicateReplacesInPlace) {
    Manifest(R"(["lua/src/one", "lua/src/two"])");
    Manifest(R"({"zeta": {"files": ["lua/src/z/a"], "visible": true}, "lua_core": {"files": []},
                 "alpha": {"visible": false}})",
             "lua/src/one");
    Manifest(R"({"zeta": {"files": ["lua/src/z/b", "lua/src/z/c"]}, "beta": {"files": []}})", "lua/src/two");

    // In reading order the list is zeta, lua_core, alpha, zeta, beta, so index 2 is alpha, the
    // entry without files.
    std::vector<LuaToAddon::AddonMetaData> list = LuaToAddon::LoadModules();
    ASSERT_EQ(list.size(), 5u) << "duplicates stay in the list";
    EXPECT_EQ(list[0].m_Name, "zeta");
    EXPECT_TRUE(list[0].m_IsVisible);
    EXPECT_TRUE(list[2].m_Files.empty()) << "absent files is empty";
    EXPECT_FALSE(list[2].m_IsVisible);

    LuaToAddon::AddonDictionary dict;
    list.clear();
    testsupport::LogCapture log;
    // The dictionary holds one entry for a name, so the second zeta is logged and replaces the
    // first, yet the load still succeeds.
    EXPECT_TRUE(LuaToAddon::LoadModule(list, &dict, "lua/src/module"));
    EXPECT_TRUE(log.Contains("Duplicated addon name zeta"));
    EXPECT_THAT(dict.at("zeta").m_Files, ElementsAre("lua/src/z/b", "lua/src/z/c"));

    Start();
    EXPECT_THAT(Names(), ElementsAre("zeta", "lua_core", "alpha", "beta"))
        << "the last entry of a name, in the first's place";
    EXPECT_THAT(Addon("zeta")->m_Files, ElementsAre("lua/src/z/b", "lua/src/z/c"));
    // The start loads only the core add-on. Another entry has no module reference until something
    // asks for it.
    EXPECT_EQ(Addon("zeta")->m_Ref_Module, LUA_NOREF);
    EXPECT_EQ(Addon("lua_core")->m_LoadState, LuaToAddonMgr::AddonStruct::State::Loaded) << "loaded at the start";
    EXPECT_EQ(Addon("lua_core")->m_Index, 1);
}

TEST_F(AddonManifest, ABrokenManifestIsNamedAndReadsAsMissing) {
    // The first text lacks its last brace and the third has a number for a file name. The other
    // two are valid JSON, but neither an object nor an array.
    const char* broken[] = {R"({"x": {"files": ["lua/src/x/a"]})", "null", R"({"x": {"files": [1]}})", "7"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        Manifest(text);
        testsupport::LogCapture log;
        std::vector<LuaToAddon::AddonMetaData> list = LuaToAddon::LoadModules();
        EXPECT_TRUE(list.empty());
        ASSERT_EQ(log.Errors().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves the parser's own wording open.
        EXPECT_EQ(log.Errors()[0].rfind("bad addon json file lua/src/module : ", 0), 0u) << log.Errors()[0];
    }
    // A replacement file of the res directory wins over the built-in manifest.
    Manifest(R"({"from_res": {}})", "lua/src/module", false);
    EXPECT_EQ(LuaToAddon::LoadModules().at(0).m_Name, "from_res");
}

TEST_F(AddonManifest, AManifestPastTheNestingLimitIsNamedAndReadsAsMissing) {
    // The deep value goes after "files" in one form and before it in the other. A refusal must
    // therefore drop files that were already read, and an accepted depth must not lose files that
    // follow.
    const auto cases = testsupport::HostileJsonCases(2, [](const std::string& deep, bool last) {
        return last ? R"({"x": {"files": ["lua/src/x/a"], "note": )" + deep + "}}"
                    : R"({"x": {"note": )" + deep + R"(, "files": ["lua/src/x/a"]}})";
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Manifest(c.text);
        testsupport::LogCapture log;
        std::vector<LuaToAddon::AddonMetaData> list = LuaToAddon::LoadModules();
        if (c.refused) {
            EXPECT_TRUE(list.empty());
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_EQ(log.Errors()[0].rfind("bad addon json file lua/src/module : ", 0), 0u) << log.Errors()[0];
            EXPECT_NE(log.Errors()[0].find("deeper than 512 levels"), std::string::npos) << log.Errors()[0];
        } else {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_THAT(list[0].m_Files, ElementsAre("lua/src/x/a"));
            EXPECT_TRUE(log.Errors().empty());
        }
    }
}

TEST_F(AddonManifest, TheStartAddsTheDriverAndRunsTheReloaderStartBeforeTheCoreAddon) {
    Manifest(R"({"lua_core": {"files": ["lua/src/core/main"]}})");
    Source("lua/src/core/main", "started = true");
    bool ran = false;
    LuaToAddonMgr::SetLoadAddonInit([&] {
        ran = true;
        // A failed assertion leaves only the lambda, not the test.
        ASSERT_TRUE(Addon("lua_core"));
        EXPECT_EQ(Addon("lua_core")->m_LoadState, LuaToAddonMgr::AddonStruct::State::None);
        EXPECT_NE(mRoot->GetComponent<DovaZur::GlobalTimer>(), nullptr) << "the driver comes first";
    });
    testsupport::LogCapture log;
    Start();
    // Without this flag the test would pass even if the callback had not run, since its checks
    // would be skipped with it.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(Eval("lua_core.started"), "true");

    // After Unload, Init brings the add-ons back with a new table and a fresh driver.
    LuaToAddonMgr::AddonRef before = Addon("lua_core");
    LuaToAddonMgr::Unload();
    EXPECT_EQ(Eval("lua_core"), "nil");
    LuaToAddonMgr::Init();
    ASSERT_TRUE(Addon("lua_core"));
    // Holding the old entry keeps its memory in use, so a different address really means a new
    // entry.
    EXPECT_NE(Addon("lua_core"), before);
    EXPECT_EQ(before->m_Name, "lua_core") << "a held entry stays valid";
    // The load counter goes on across Unload: the core add-on was number 1 and is now number 2.
    EXPECT_EQ(Addon("lua_core")->m_Index, 2);
    std::vector<DovaZur::GlobalTimer*> drivers;
    mRoot->GetComponents(drivers);
    EXPECT_EQ(drivers.size(), 2u);
}

}  // namespace
}  // namespace scripttest
