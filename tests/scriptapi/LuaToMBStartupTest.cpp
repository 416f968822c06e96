// The start-up master-data load builds every "u"/"x" table of the table list into
// _PreloadMB through Tarvel.MB's builder, with one context for the whole load: arrays are
// shared across its tables, a table that fails leaves neither an entry, nor values on the
// stack, nor native memory, and LoadCheck follows the load.
#include <string>

#include "TarvelFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "foundation/NativeMemory.h"
#include "masterdata/LuaToMBColumns.h"
#include "masterdata/MBInfoMgr.h"
#include "masterdata/MBLoadAssistor.h"
#include "masterdata/MBLoader.h"

namespace {

using scriptapitest::TarvelFixture;

// Table() writes a master table as resource files, MBLoadAssistor::Init starts the load, and
// RunToEnd drives frames until LoadCheck reports the end. Results are then read from the script
// global _PreloadMB.
class LuaToMBStartupTest : public TarvelFixture {
protected:
    void SetUp() override {
        TarvelFixture::SetUp();
        Plumo::MBLoader::Reset();
        // The lambda reads m_L when it is called, so the loader gets the script state current at
        // that moment.
        Plumo::MBLoadAssistor::SetScriptStateSource([] { return LuaToAddonMgr::m_L; });
        Plumo::MBLoadAssistor::mSettleReads = true;
        Plumo::AssetBundleManager::Init();
        Plumo::AssetBundleWorker::Init();
        mApp = engine::SceneObject::Create("approot")->AddComponent<GameApp>(GameChoose::Browse);
    }
    void TearDown() override {
        // The app object goes first, while the managers still exist; the test may have ended
        // without one, hence the check.
        if (GameAppBase* root = GameApp::mInstance.Get()) engine::Object::DestroyImmediate(&root->sceneObject());
        Plumo::MBLoadAssistor::Reset();
        Plumo::AssetBundleManager::Free();
        Plumo::MBLoader::Reset();
        // The tables behind MBInfoMgr outlive the test, so they are emptied to keep rows from
        // reaching the next one.
        for (const Plumo::MBInfo* info : Plumo::MBInfoMgr::All()) info->mTable->Reset(0);
        TarvelFixture::TearDown();
    }
    // A table is a pair of files: a JSON config with the fields and file names, and a
    // tab-separated text whose first line holds the column names.
    void Table(const std::string& name, const std::string& fields, const std::string& text) {
        AddFile("mb/json/" + name + ".json", "{\"fields\": [" + fields + "], \"files\": [\"" + name + "\"]}");
        AddFile("mb/" + name + ".txt", text);
    }
    bool RunToEnd() {
        // The limit of 200 frames keeps a stuck load from hanging the test; the final LoadCheck
        // tells success from running out.
        for (int i = 0; i < 200 && !Plumo::MBLoadAssistor::LoadCheck(); ++i) mRuntime->RunFrame();
        return Plumo::MBLoadAssistor::LoadCheck();
    }

    GameApp* mApp = nullptr;
};

TEST_F(LuaToMBStartupTest, EveryScriptTableLandsInPreloadMBAndABadOneLeavesNothing) {
    // The use column selects the tables: "x" and "u" go to the script, "cu" does too because it
    // contains a u, and "c" alone keeps sound_list out.
    Table("index_list", R"({"name": "file", "type": "string"}, {"name": "use", "type": "string"})",
          "file\tuse\ndefine\tx\nsound_list\tc\nscript_a\tu\nscript_bad\tu\nscript_b\tcu\n");
    Table("define", R"({"name": "id", "type": "int"}, {"name": "value", "type": "string"})", "id\tvalue\n502\t200\n");
    Table("sound_list", R"({"name": "id", "type": "int"})", "id\n1\n");
    Table("script_a", R"({"name": "id", "type": "int"}, {"name": "l", "type": "int[]"})", "id\tl\n1\t1#2\n2\t3\n");
    // "list" is not a known field type, so this table fails while its neighbours in the list must
    // still load.
    Table("script_bad", R"({"name": "id", "type": "int"}, {"name": "l", "type": "list"})", "id\tl\n1\t1#2\n");
    Table("script_b", R"({"name": "id", "type": "int"}, {"name": "l", "type": "int[]"})", "id\tl\n5\t1#2\n");

    testsupport::LogCapture log;
    // Stack height and native memory are recorded before Init, so that whatever the failed table
    // or the load's context leaves behind shows up at the end.
    const int top = lua_gettop(L);
    const auto chunks = Plumo::NativeMemory::GetInfo(Plumo::NativeMemoryType::ChunkHeap);
    Plumo::MBLoadAssistor::Init();
    EXPECT_EQ(Eval("Tarvel.MB.LoadCheck()"), "false");
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Eval("Tarvel.MB.LoadCheck()"), "true");

    EXPECT_TRUE(log.Contains("bad field type : l.type=list"));
    EXPECT_TRUE(log.Contains("failed build table : config=mb/json/script_bad"));
    // Entry 1 of a table doubles as the metatable of its rows, so the __index set here is what
    // makes field access such as .value and .l work below.
    ASSERT_EQ(Run("for name, t in pairs(_PreloadMB) do t[1].__index = Tarvel.MB.Index end"), "");
    // Entry 3 is the row count and entry 1 holds the lookup by id: define has one row, and id 502
    // gives "200".
    EXPECT_EQ(Eval("_PreloadMB.define[3] .. ' ' .. _PreloadMB.define[1].id[502].value"), "1 200");
    EXPECT_EQ(Eval("_PreloadMB.script_a[3] .. ' ' .. tostring(_PreloadMB.script_a[2][2].l)"), "2 MBArray#1#3");
    EXPECT_EQ(Eval("tostring(_PreloadMB.sound_list) .. tostring(_PreloadMB.script_bad)"), "nilnil");
    // One context for the load: 1#2 of two tables is one value.
    EXPECT_EQ(Eval("_PreloadMB.script_a[2][1].l == _PreloadMB.script_b[2][1].l"), "true");
    // The shared cache exists only during the load and has to be gone afterwards.
    EXPECT_EQ(LuaToMB::mCacheTablesDic, nullptr);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(Plumo::NativeMemory::GetInfo(Plumo::NativeMemoryType::ChunkHeap), chunks);
}

}  // namespace
