// The asynchronous start-up loader over the fixture set "masterdata/tables", stepped by the
// engine's frames on a root object: the use letters, file order, the posting window, the
// end as LoadCheck sees it (also after a failed list or a destroyed host), the shared
// once-per-run guard, a lost file, and the speed-up for a waiting script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MasterDataFixture.h"
#include "app/GameApp.h"
#include "foundation/shell/GameAppHooks.h"
#include "assets/AssetBundleWorker.h"
#include "masterdata/MBContext.h"
#include "masterdata/MBData.h"
#include "masterdata/MBLoadAssistor.h"
#include "platform/ScriptState.h"

namespace mbtest {
namespace {

using namespace Plumo;

class LoadAssistorTest : public MasterDataFixture {
protected:
    void SetUp() override {
        MasterDataFixture::SetUp();
        CopyFixture("masterdata/tables");
        GameAppHooks::Reset();
        // The loader keeps its state in statics, which outlive a test, so it is reset before this
        // test's callbacks are installed as well as in TearDown.
        MBLoadAssistor::Reset();
        mScript.Start();
        MBLoadAssistor::SetScriptStateSource([this] { return mScript.L(); });
        // Stands in for the real table builder: it notes the name and leaves three values on the
        // Lua stack, the third being the number of files. They become slots 1 to 3 of the
        // preloaded entry, which Preloaded joins, as in "columns rows 1". The lambda captures the
        // fixture, so it is usable just while the fixture lives.
        MBLoadAssistor::SetLuaTableBuilder({{}, [this](lua_State* L, MBLoadAssistor::TableInfo& info) {
            mBuilt.push_back(info.name);
            lua_pushstring(L, "columns");
            lua_pushstring(L, "rows");
            lua_pushinteger(L, static_cast<lua_Integer>(info.files.size()));
            return true;
        }, {}});
        MBLoader::SetGameStartHook(&GameDefine::OnGameStart);
        AssetBundleManager::Init();
        AssetBundleWorker::Init();
        // The load runs on this object, so whether it is active, or still exists, decides whether
        // a load can start and go on.
        mRoot = engine::SceneObject::Create("root")->AddComponent<GameApp>(GameChoose::Browse);
    }
    void TearDown() override {
        // The instance is asked for instead of using mRoot, because one test destroys the root
        // itself and mRoot would then point at a dead object. The root goes before the loader and
        // the bundle manager it works with.
        if (GameAppBase* root = GameApp::mInstance.Get()) engine::Object::DestroyImmediate(&root->sceneObject());
        MBLoadAssistor::Reset();
        AssetBundleManager::Free();
        GameAppHooks::Reset();
        MasterDataFixture::TearDown();
    }
    // Checks before each frame and once more after the last, so a load that has ended costs no
    // frame. The limit turns a stuck load into a failed assertion instead of a hang. LoadCheck is
    // more than a query: it also marks the load as waited for, so loads driven from here run in
    // the sped-up mode.
    bool RunToEnd(int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            if (MBLoadAssistor::LoadCheck()) return true;
            mRuntime->RunFrame();
        }
        return MBLoadAssistor::LoadCheck();
    }
    // _PreloadMB[name] of the script state, as "columns rows count", or "" when absent.
    std::string Preloaded(const std::string& name) {
        lua_State* L = mScript.L();
        lua_getglobal(L, "_PreloadMB");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return "";
        }
        // Pushes nil when the name is absent, so the text stays empty. From here two values are on
        // the stack, the outer table and this field, and the final pop of 2 removes both.
        lua_getfield(L, -1, name.c_str());
        std::string text;
        if (lua_istable(L, -1)) {
            for (int i = 1; i <= 3; ++i) {
                lua_rawgeti(L, -1, i);
                // A slot that has no string form shows as "?", so a missing value can't pass for a
                // present one. The integer count is converted on the stack copy and the table
                // keeps its number.
                text += (i > 1 ? " " : "") + std::string(lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 2);
        return text;
    }

    vorn::ScriptState mScript;
    std::vector<std::string> mBuilt;
    GameApp* mRoot = nullptr;
};

TEST_F(LoadAssistorTest, UseLettersChooseRowsAndScriptTablesAndTheLoadEndsWithPostLoad) {
    testsupport::LogCapture log;
    EXPECT_TRUE(MBLoadAssistor::LoadCheck());  // never started
    MBLoadAssistor::Init();
    EXPECT_FALSE(MBLoadAssistor::LoadCheck());
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_TRUE(log.Contains("Perf [MBLoadVerify] : "));
    // x: rows and a script table; c: rows only; cu: both; u: a script table only.
    EXPECT_EQ(mBuilt, (std::vector<std::string>{"define", "sound_list", "store_list"}));
    EXPECT_EQ(mb_data_define::Count(), 10);
    EXPECT_EQ(mb_data_sound_list::Count(), 2);
    EXPECT_EQ(mb_data_store_list::Count(), 0);
    EXPECT_EQ(Preloaded("store_list"), "columns rows 1");
    EXPECT_EQ(Preloaded("monster_list"), "");
    // Two files, rows in file order.
    EXPECT_EQ(mb_data_monster_list::Count(), 9);
    ASSERT_NE(mb_data_monster_list::Find(2007), nullptr);
    EXPECT_EQ(mb_data_monster_list::Find(2007)->name, "snake");
    // Set at the end of a successful load; the tests of failed loads below expect it to stay
    // false.
    EXPECT_TRUE(MBLoader::mIsForceDoReload);
    EXPECT_EQ(GameDefine::attackSpin, 25);
    EXPECT_FALSE(MBContext::InLoad());
    EXPECT_EQ(MBLoadAssistor::mInstance, nullptr);
}

TEST_F(LoadAssistorTest, ListedFilesGetTheirDigestWhenTheirTableLoads) {
    Resource("mb/verConfig.txt", "mb/store_list\nmb/nothere\n");
    Resource("mb/store_list.txt", "");
    MBLoadAssistor::Init();
    ASSERT_TRUE(MBLoadAssistor::verAssets.has_value());
    // The list is ready straight after Init, before a frame has run, and the config file itself
    // stands at its head. The digests arrive later, as the load goes on.
    EXPECT_EQ(*MBLoadAssistor::verAssets, (std::vector<std::string>{"mb/verConfig", "mb/store_list", "mb/nothere"}));
    ASSERT_TRUE(RunToEnd());
    const auto& md5 = MBLoadAssistor::verAssetMD5;
    EXPECT_EQ(md5.at("mb/store_list"), "d41d8cd98f00b204e9800998ecf8427e");
    // A listed file that can't be found has an entry without a value, whereas a file that isn't
    // listed has no entry at all. Callers must tell the two apart, since at() throws for the
    // second.
    EXPECT_EQ(md5.at("mb/nothere"), std::nullopt);
    EXPECT_EQ(md5.at("mb/verConfig")->size(), 32u);
    EXPECT_EQ(md5.count("mb/define"), 0u);  // not listed
    // The second file of a table leads back to the table that owns it, so the key is the file's
    // path and not the table's name.
    ASSERT_EQ(MBLoadAssistor::fileToTable.count("mb/monster_list_more"), 1u);
    EXPECT_EQ(MBLoadAssistor::fileToTable.at("mb/monster_list_more")->name, "monster_list");
}

TEST_F(LoadAssistorTest, UnloadEmptiesTheTablesSoThatALaterInitLoadsAfresh) {
    MBLoadAssistor::Init();
    ASSERT_TRUE(RunToEnd());
    MBLoadAssistor::Unload();
    EXPECT_EQ(mb_data_define::Count(), 0);
    // This flag is the once-per-run guard. Were it left set, the Init below would do nothing and
    // the tables would stay empty.
    EXPECT_FALSE(MBLoader::mIsForceDoLoaded);
    EXPECT_FALSE(MBLoader::mIsForceDoReload);
    MBLoadAssistor::Init();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(mb_data_define::Count(), 10);
}

TEST_F(LoadAssistorTest, ThePostLoadHookReadsTheDefinesOfThisLoad) {
    // Replaces the fixture's define table, which gives 25, with a single row. Seeing 50 afterwards
    // means the hook ran once the rows of this load were in place.
    Resource("mb/define.txt", "id\tvalue\n530\t50\n");
    MBLoadAssistor::Init();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(GameDefine::attackSpin, 50);
}

TEST_F(LoadAssistorTest, OneLoadPerRunWhicheverLoaderComesFirst) {
    MBLoadAssistor::Init();
    MBLoadAssistor* first = MBLoadAssistor::mInstance;
    MBLoadAssistor::Init();
    // The second Init keeps the running loader; a new one would restart the load and lose what had
    // been posted.
    EXPECT_EQ(MBLoadAssistor::mInstance, first);
    MBLoader::Init();  // shares the guard: nothing loads synchronously
    EXPECT_EQ(mb_data_define::Count(), 0);
    ASSERT_TRUE(RunToEnd());

    // Starts a second run inside the test, this time with the synchronous loader first. The
    // assistor then finds the guard taken and creates no instance.
    ResetAll();
    MBLoader::Init();
    const int rows = mb_data_define::Count();
    MBLoadAssistor::Init();
    EXPECT_EQ(MBLoadAssistor::mInstance, nullptr);
    EXPECT_EQ(mb_data_define::Count(), rows);
}

// A failed list must still end the load, or a script polling LoadCheck would wait for ever. The
// timing line is logged and the load bracket is closed, but the reload flag stays false and the
// hook doesn't run, so attackSpin remains 0.
TEST_F(LoadAssistorTest, AFailedListEndsTheLoadWithoutPostLoad) {
    Remove("mb/index_list.txt");
    testsupport::LogCapture log;
    MBLoadAssistor::Init();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(log.Contains("[MBLoadAssistor] failed load index_list"));
    EXPECT_TRUE(log.Contains("Perf [MBLoadVerify] : "));
    EXPECT_FALSE(MBLoader::mIsForceDoReload);
    EXPECT_EQ(GameDefine::attackSpin, 0);
    EXPECT_FALSE(MBContext::InLoad());
}

TEST_F(LoadAssistorTest, ATableListWithoutFilesFailsWithItsLogLine) {
    // The key is "file" where the reader wants "files", so the descriptor of the list itself is
    // refused. Two errors follow in order: the reader's with the reason, then the loader's.
    Resource("mb/json/index_list.json", R"({"fields": [{"name": "file"}, {"name": "use"}], "file": ["index_list"]})");
    testsupport::LogCapture log;
    MBLoadAssistor::Init();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"failed load table : mb/json/index_list\n"
                                                      "mb/json/index_list.json: files is missing",
                                                      "[MBLoadAssistor] failed load index_list"}));
    EXPECT_EQ(mb_data_define::Count(), 0);
    EXPECT_FALSE(MBLoader::mIsForceDoReload);
}

TEST_F(LoadAssistorTest, AWideTableIsRefusedForTheGameCodeNamingItsDescriptor) {
    std::vector<std::string> names(1000, "c");
    names[998] = "value";
    names[999] = "id";
    // The row starts with 998 TABs, so "wide" lands at index 998 and 530 at index 999, matching
    // the names set above. At 1000 columns the table is one over the limit.
    TableOf("define", names, std::string(998, '\t') + "wide\t530\n");  // use x
    testsupport::LogCapture log;
    MBLoadAssistor::Init();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"failed load table : define, mb/json/define.json: 1000 columns, "
                                                      "a table has at most 999"}));
    EXPECT_EQ(mb_data_define::Count(), 0);
    EXPECT_EQ(Preloaded("define"), "columns rows 1");  // the script copy is still built
    EXPECT_EQ(mb_data_monster_list::Count(), 9);
}

// A refused start has to leave things as if Init had not been called: no instance, the guard unset
// so that the later Init is accepted, and LoadCheck true so that a waiting caller isn't held up.
TEST_F(LoadAssistorTest, InitOnAnInactiveRootLeavesNoInstanceAndALaterInitLoads) {
    mRoot->sceneObject().SetActive(false);
    testsupport::LogCapture log;
    MBLoadAssistor::Init();
    EXPECT_EQ(MBLoadAssistor::mInstance, nullptr);
    EXPECT_TRUE(log.Contains("[MBLoadAssistor] the load did not start : the root object is not active and enabled"));
    EXPECT_FALSE(MBLoader::mIsForceDoLoaded);
    EXPECT_TRUE(MBLoadAssistor::LoadCheck());
    // A frame is run to show that the refused start left no work behind that would still fill the
    // tables.
    mRuntime->RunFrame();
    EXPECT_EQ(mb_data_define::Count(), 0);

    mRoot->sceneObject().SetActive(true);
    MBLoadAssistor::Init();
    ASSERT_NE(MBLoadAssistor::mInstance, nullptr);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(mb_data_define::Count(), 10);
    EXPECT_TRUE(MBLoader::mIsForceDoReload);
}

TEST_F(LoadAssistorTest, TheHostDestroyedMidLoadReleasesEverything) {
    MBLoadAssistor::Init();
    // One frame takes the load past its start without finishing it, which the next assertion
    // confirms.
    mRuntime->RunFrame();
    ASSERT_FALSE(MBLoadAssistor::LoadCheck());
    engine::Object::DestroyImmediate(&mRoot->sceneObject());
    EXPECT_TRUE(MBLoadAssistor::LoadCheck());
    // If the bracket stayed open after the host is gone, a later MBLoader::LoadAll would be
    // refused.
    EXPECT_FALSE(MBContext::InLoad());
    EXPECT_FALSE(MBLoader::mIsForceDoReload);
}

TEST_F(LoadAssistorTest, ALostSecondFileGivesNoRowsNoScriptTableAndTheNextTableLoads) {
    // The first file exists and the second doesn't. The table counts as a whole, so the rows of
    // the first file aren't taken either. A table refused for its width differs: there the files
    // were read and the script copy is still built.
    Descriptor("define", {"id", "value"}, {"define", "nosuch_file"});  // use x
    testsupport::LogCapture log;
    MBLoadAssistor::Init();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(log.Contains("[MBLoadAux] failed commit async file : mb/nosuch_file"));
    EXPECT_EQ(mb_data_define::Count(), 0);
    EXPECT_EQ(Preloaded("define"), "");
    EXPECT_EQ(mBuilt, (std::vector<std::string>{"sound_list", "store_list"}));
    EXPECT_EQ(mb_data_monster_list::Count(), 9);
}

// Drives the posting step by hand on a loader of its own, with no frames, so the indexes move just
// when the test moves them. A call posts up to 9 tables and stops 40 past mLoadIndex: 36 plus 9
// would be 45, so the fifth call posts 4 and the sixth none.
TEST_F(LoadAssistorTest, AtMostNinePerCallAndNeverFortyAhead) {
    std::string list;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "t" + std::to_string(i);
        TableOf(name, {"id"}, "1\n");
        list += name + "\tc\n";
    }
    IndexList(list);
    MBLoadAssistor loader;
    ASSERT_TRUE(loader.LoadTableInfos());
    ASSERT_EQ(loader.mTableInfos.size(), 100u);
    std::vector<int> posted;
    for (int call = 0; call < 6; ++call) {
        loader.VerifyPost();
        posted.push_back(loader.mPostIndex);
    }
    EXPECT_EQ(posted, (std::vector<int>{9, 18, 27, 36, 40, 40}));
    // Five tables done move the limit from 40 to 45, and the next call posts exactly those five,
    // although it could post nine.
    loader.mLoadIndex = 5;
    loader.VerifyPost();
    EXPECT_EQ(loader.mPostIndex, 45);
    // Posting is what fills config, so infos 0 to 44 have one and number 45, the first beyond the
    // window, doesn't.
    for (int i = 0; i < 45; ++i) EXPECT_NE(loader.mTableInfos[static_cast<std::size_t>(i)].config, nullptr) << i;
    EXPECT_EQ(loader.mTableInfos[45].config, nullptr);
}

TEST_F(LoadAssistorTest, ListRowsWithoutALetterOrACellOrWithABadNameAreSkipped) {
    // The use letters are case-sensitive, so "C" selects nothing; monster_list has no second cell;
    // "../define" would leave the descriptor folder and is logged. That leaves sound_list.
    IndexList("define\tC\nmonster_list\nsound_list\tcu\n../define\tc\n");
    testsupport::LogCapture log;
    MBLoadAssistor loader;
    ASSERT_TRUE(loader.LoadTableInfos());
    ASSERT_EQ(loader.mTableInfos.size(), 1u);
    EXPECT_EQ(loader.mTableInfos[0].name, "sound_list");
    EXPECT_EQ(loader.mTableInfos[0].uri, "mb/json/sound_list");
    EXPECT_TRUE(log.Contains("bad table name in index_list : ../define"));
}

TEST_F(LoadAssistorTest, LoadFilesBeforeTheFirstRunPushesReadsOnlyOnceAScriptWaits) {
    // Without a wait the load goes on at the worker's pace; a waiting script makes it flush.
    MBLoadAssistor::Init();
    ASSERT_NE(MBLoadAssistor::mInstance, nullptr);
    EXPECT_FALSE(MBLoadAssistor::mInstance->mIsWaiting);
    mRuntime->RunFrame();
    ASSERT_NE(MBLoadAssistor::mInstance, nullptr);
    EXPECT_FALSE(MBLoadAssistor::mInstance->mIsWaiting);
    // This call is the wait itself: it answers false and sets mIsWaiting. Hence the test reads the
    // instance directly up to here, as RunToEnd would set the flag at once.
    EXPECT_FALSE(MBLoadAssistor::LoadCheck());
    EXPECT_TRUE(MBLoadAssistor::mInstance->mIsWaiting);
    ASSERT_TRUE(RunToEnd());
}

TEST_F(LoadAssistorTest, LoadAllInsideTheAsynchronousBracketIsRefused) {
    MBContext::LoadEnter();
    testsupport::LogCapture log;
    MBLoader::LoadAll();
    // The bracket is closed before the checks, so it isn't left open for the teardown. LoadAll was
    // refused while it was open, and the empty define table shows that nothing was read.
    MBContext::LoadLeave();
    EXPECT_TRUE(log.Contains("[MBLoader] LoadAll refused"));
    EXPECT_EQ(mb_data_define::Count(), 0);
}

}  // namespace
}  // namespace mbtest
