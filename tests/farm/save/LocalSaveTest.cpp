// The script module "LocalSave" on a bare script state: its 36 functions in order, the
// level setters' writes and steps, the money and offline functions, the level-progress
// text, the upload and sync round trip, and the load once per process.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "farm/save/SaveFixture.h"
#include "farm/tasks/TaskCondition.h"
#include "platform/ScriptLua.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaToAddonMgr.h"
#include "support/LuaSupport.h"

namespace {

using savetest::SaveFixture;

// Runs short Lua scripts against the registered LocalSave table and checks what each call gives
// back and what it leaves in the save document, the files and the log. The fixture opens a new Lua
// state per test, shares it with the add-on manager and registers the module there; Run, Eval and
// All are the ways into it. Lua globals last for one test, so one call can fill a variable that a
// later call reads. OnBeginScene stands for the load: a test that expects a write calls it first,
// because the document is not written before it was read.
class LocalSaveTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        TaskCondition::Reset();
        L = luaL_newstate();
        luaL_openlibs(L);
        LuaToAddonMgr::m_L = L;
        // Records are numbered from 1 and counted across registrations, so the first index of this
        // module has to be taken before Register adds its own.
        mFirst = LuaRgsHelper::SafeCall::Count() + 1;
        LocalSave::Register(L);
        // select('#', ...) also counts nil results, which the length of a table would not do
        // reliably, and tostring is needed because table.concat refuses booleans and nil. Two
        // results true and x come out as "2:true|x".
        ASSERT_EQ(Run("function all(...) local t = {...} for i = 1, select('#', ...) do t[i] = tostring(t[i]) end "
                      "return select('#', ...) .. ':' .. table.concat(t, '|') end"),
                  "");
    }
    void TearDown() override {
        // The shared pointer is cleared before the state is closed, so it does not refer to a
        // closed state.
        LuaToAddonMgr::m_L = nullptr;
        lua_close(L);
        TaskCondition::Reset();
        SaveFixture::TearDown();
    }
    // Gives the error text of the script, or an empty string when it ran through; that is why the
    // tests compare the result with "".
    std::string Run(const std::string& code) { return testsupport::RunLua(L, code); }
    std::string Eval(const std::string& expression) { return testsupport::EvalLua(L, expression); }
    // Runs the call and gives all its results as "count:a|b".
    std::string All(const std::string& call) { return Eval("all(" + call + ")"); }

    lua_State* L = nullptr;
    // Index of the first record that this test's Register call added.
    std::int32_t mFirst = 0;
};

TEST_F(LocalSaveTest, RegistersTheThirtySixFunctionsInTableOrder) {
    const std::vector<std::string> names = {
        "SetFruitsLevel",      "GetFruitsLevel",      "GetFruitsMaxLevel",    "SetJuicesLevel",
        "GetJuicesLevel",      "GetJuicesMaxLevel",   "SetFruitsAdLevel",     "GetFruitsAdLevel",
        "SetJuicesAdLevel",    "GetJuicesAdLevel",    "GetMachinesLevel",     "SetMachinesLevel",
        "GetMachinesCount",    "GetMachinesMaxLevel", "GetFruitsMaxAdLevel",  "GetJuicesMaxAdLevel",
        "GetCarsProduceSpeed", "GetPeopleProduceSpeed", "GetPackboxLevel",    "GetPackboxMaxLevel",
        "SetPackboxLevel",     "GetCountOfPackbox",   "GetParkingsLevel",     "SetParkingsLevel",
        "GetParkingsMaxLevel", "GetParkingsCount",    "GetDollars",           "AddDollars",
        "GetOfflineMoney",     "ClearOfflineMoney",   "FruitsGameSaveToJson", "GetFruitsGameSave",
        "SetGamePlayLevel",    "GetUpLoadStream",     "SyncLoadDataStream",   "ClickToSyncGameLogic"};
    // With N records before Register, mFirst is N + 1 and the count afterwards N + 36, so the
    // difference plus one is 36.
    ASSERT_EQ(LuaRgsHelper::SafeCall::Count() - mFirst + 1, static_cast<std::int32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The record at each position has to carry the name at the same place in the list, so
        // moving a function in the registration fails here even if scripts would still find it by
        // name.
        EXPECT_EQ(LuaRgsHelper::SafeCall::Record(mFirst + static_cast<std::int32_t>(i))->name, names[i]);
        EXPECT_EQ(Eval("type(LocalSave." + names[i] + ")"), "function") << names[i];
    }
    // The getters read a document made with its defaults, before any load.
    EXPECT_EQ(All("LocalSave.GetFruitsLevel(), LocalSave.GetDollars(), LocalSave.GetOfflineMoney(), "
                  "LocalSave.GetFruitsMaxLevel(), LocalSave.GetJuicesMaxLevel(), LocalSave.GetParkingsMaxLevel(), "
                  "LocalSave.GetFruitsMaxAdLevel(), LocalSave.GetJuicesMaxAdLevel(), LocalSave.GetPackboxMaxLevel()"),
              "9:1|1000|0|4|3|3|5|3|1");
}

// The count of writes runs through the whole test, so each number below includes the earlier ones.
// The rate setters skip an unchanged level, write any changed one, and add to the rate when the
// level rises by exactly one.
TEST_F(LocalSaveTest, RateLevelsWriteOnChangeAndAddAStepOnlyForOneLevelUp) {
    LocalSave::OnBeginScene();
    EXPECT_EQ(Eval("LocalSave.GetCarsProduceSpeed()"), "2");
    ASSERT_EQ(Run("LocalSave.SetFruitsAdLevel(2)"), "");
    EXPECT_EQ(Eval("LocalSave.GetCarsProduceSpeed()"), "3");  // + row 710002
    EXPECT_EQ(Writes(), 1u);
    EXPECT_EQ(Stored(Main())["FruitsAdLevel"], 2);
    ASSERT_EQ(Run("LocalSave.SetFruitsAdLevel(2)"), "");
    EXPECT_EQ(Writes(), 1u);
    // A jump from 2 to 5 is written, but the speed stays at 3 because no step is added for it.
    ASSERT_EQ(Run("LocalSave.SetFruitsAdLevel(5)"), "");
    EXPECT_EQ(Writes(), 2u);
    EXPECT_EQ(Eval("LocalSave.GetCarsProduceSpeed() .. ' ' .. LocalSave.GetFruitsAdLevel()"), "3 5");

    ASSERT_EQ(Run("LocalSave.SetJuicesAdLevel(2)"), "");
    EXPECT_EQ(Eval("LocalSave.GetPeopleProduceSpeed()"), "3");
    // Raised one level at a time so that both steps count; going straight from 1 to 3 would be a
    // jump.
    ASSERT_EQ(Run("LocalSave.SetParkingsLevel(2) LocalSave.SetParkingsLevel(3)"), "");
    EXPECT_EQ(Eval("LocalSave.GetParkingsCount()"), "4");  // 1 + 1 + 2
    ASSERT_EQ(Run("LocalSave.SetMachinesLevel(2)"), "");
    // Two writes for the fruits ad level, one for the juices ad level, two for the parkings and
    // one for the machines make 6.
    EXPECT_EQ(Writes(), 6u);
    // The packbox level writes also when unchanged.
    ASSERT_EQ(Run("LocalSave.SetPackboxLevel(1) LocalSave.SetPackboxLevel(1)"), "");
    EXPECT_EQ(Writes(), 8u);
}

// Each product is divided as an integer before the sum: 1560 / 55 gives 28 and 1440 / 65 gives 22.
// Despite its name, mDollarsPerSecond is an amount per minute, as the money counter's "/min" text
// shows.
TEST_F(LocalSaveTest, PriceLevelsWriteAndRecomputeTheIncome) {
    LocalSave::OnBeginScene();
    ASSERT_EQ(Run("LocalSave.SetFruitsLevel(4) LocalSave.SetJuicesLevel(3)"), "");
    // (1 x 26 x 60) / 55 + (1 x 24 x 60) / 65 = 28 + 22
    EXPECT_EQ(Doc().mDollarsPerSecond, 50);
    EXPECT_EQ(Eval("LocalSave.GetFruitsLevel() .. ' ' .. LocalSave.GetJuicesLevel()"), "4 3");
    EXPECT_EQ(Writes(), 2u);
}

TEST_F(LocalSaveTest, AddDollarsForcesOnlyWithABooleanSecondArgument) {
    LocalSave::OnBeginScene();
    // Lua itself treats 1 and 'yes' as true in a condition, but here they do not force a write.
    // The three calls still add their money: 1000 + 300 = 1300.
    ASSERT_EQ(Run("LocalSave.AddDollars(100) LocalSave.AddDollars(100, 1) LocalSave.AddDollars(100, 'yes')"), "");
    EXPECT_EQ(Eval("LocalSave.GetDollars()"), "1300");
    EXPECT_EQ(Writes(), 0u);
    // A real boolean, but false: the money goes to 1400 in memory and no file is written.
    ASSERT_EQ(Run("LocalSave.AddDollars(100, false)"), "");
    EXPECT_EQ(Writes(), 0u);
    ASSERT_EQ(Run("LocalSave.AddDollars(100, true)"), "");
    EXPECT_EQ(Writes(), 1u);
    EXPECT_EQ(Stored(Main())["Dollars"], 1500);
    // 1500 - 99999 would be negative; the total stops at 0.
    ASSERT_EQ(Run("LocalSave.AddDollars(-99999)"), "");
    EXPECT_EQ(Eval("LocalSave.GetDollars()"), "0");
}

TEST_F(LocalSaveTest, OfflineMoneyIsReadAtTheLoadAndClearedMoneyIsNotAddedAtQuit) {
    // The file has to exist before OnBeginScene, since the offline time is measured during the
    // load. The tick lies 120 s before the test clock, which is 2 minutes at 24 per minute, so 48.
    WriteFile(Twin(), Scrambled("{\"Dollars\":1000,\"OfflineTick\":" +
                                std::to_string(kv_gameware::GetCurTime() - 120) + "}"));
    LocalSave::OnBeginScene();
    EXPECT_TRUE(mLog.Contains("[LocalSave] offline 120 s at 24 per minute: 48"));
    EXPECT_EQ(Eval("LocalSave.GetOfflineMoney()"), "48");
    ASSERT_EQ(Run("LocalSave.ClearOfflineMoney()"), "");
    // Clearing changes the document in memory and does not write by itself.
    EXPECT_EQ(Writes(), 0u);
    // The quit save adds whatever offline money is left. After the clear that is 0, so 1000 is
    // stored and not 1048.
    RiroriSave::SaveOnQuit();
    EXPECT_EQ(Stored(Main())["Dollars"], 1000);
}

TEST_F(LocalSaveTest, TheLevelProgressTextGivesOneOrTwoResultsAndIsWritten) {
    // Before a text exists the function returns a single false, with no second result, which is
    // why the count is checked too.
    EXPECT_EQ(All("LocalSave.GetFruitsGameSave()"), "1:false");
    LocalSave::OnBeginScene();
    ASSERT_EQ(Run("LocalSave.FruitsGameSaveToJson('{\"LEVEL\":7}') LocalSave.SetGamePlayLevel(9)"), "");
    EXPECT_EQ(All("LocalSave.GetFruitsGameSave()"), "2:true|{\"LEVEL\":7}");
    EXPECT_EQ(Stored(Main())["LevelSave"], "{\"LEVEL\":7}");
    // SetGamePlayLevel replaces the level in the document but leaves the stored text alone, which
    // still says 7. It also writes nothing, so the one write below belongs to the text.
    EXPECT_EQ(Doc().mGamePlayLevel, 9);
    EXPECT_EQ(Writes(), 1u);
    // A text that is no valid UTF-8 still writes, its stray byte as U+FFFD.
    ASSERT_EQ(Run(R"lua(LocalSave.FruitsGameSaveToJson('{\"n\":\"a\255\"}'))lua"), "");
    EXPECT_EQ(Writes(), 2u);
    // Lua reads \255 as the single byte 0xFF, which cannot occur in UTF-8. The three bytes EF BF
    // BD are U+FFFD in UTF-8.
    EXPECT_EQ(Stored(Main())["LevelSave"], "{\"n\":\"a\xEF\xBF\xBD\"}");
    EXPECT_EQ(Eval("#LocalSave.GetUpLoadStream() > 0"), "true");
}

TEST_F(LocalSaveTest, UploadThenSyncOfTheSameTextKeepsTheProgress) {
    LocalSave::OnBeginScene();
    TaskCondition::SetTaskVal(120062, 1);
    ASSERT_EQ(Run("LocalSave.SetFruitsAdLevel(2) LocalSave.SetPackboxLevel(2) LocalSave.AddDollars(234, true) "
                  "upload = LocalSave.GetUpLoadStream()"),
              "");
    // The upload is readable JSON in the member order of the document, unlike the scrambled files.
    EXPECT_EQ(Eval("upload:sub(1, 10)"), "{\"Fruits\":");
    // The document is changed by hand after the upload was taken, so the values expected below can
    // come only from the uploaded text.
    Doc().mFruitsAdLevel = 1;
    Doc().mDollars = 5;
    Doc().mFruitsList = {1};
    TaskCondition::Reset();
    Advance(30'000);

    EXPECT_EQ(All("LocalSave.SyncLoadDataStream(upload)"), "1:true");
    ASSERT_EQ(Run("LocalSave.ClickToSyncGameLogic()"), "");
    EXPECT_EQ(Doc().mFruitsAdLevel, 2);
    EXPECT_EQ(Doc().mPackboxLevel, 2);
    EXPECT_EQ(Doc().mDollars, 1234);
    EXPECT_EQ(Doc().mFruitsList, std::vector<std::int32_t>{51001});
    // The speed was 3 before the sync as well; a step added a second time for ad level 2 would
    // make it 4.
    EXPECT_EQ(Doc().mCarsToProducePerSecond, 3);
    // The clock moved on by 30 s after the upload, so this is the time of the sync and not the one
    // stored in the text.
    EXPECT_EQ(Doc().mLastOffline, kv_gameware::GetCurTime());
    EXPECT_EQ(TaskCondition::GetTaskVal(120062), 1);
}

TEST_F(LocalSaveTest, ASyncTextThatIsNoJsonOrHasAFailingMemberTakesNothingOver) {
    LocalSave::OnBeginScene();
    EXPECT_EQ(All("LocalSave.SyncLoadDataStream('{oops')"), "1:false");
    EXPECT_TRUE(mLog.Contains("Sync, RiroriSave error : "));
    // Valid JSON, yet no object with members, so it is turned down like broken text.
    EXPECT_EQ(All("LocalSave.SyncLoadDataStream('null')"), "1:false");
    // A failing member raises a Lua error instead of returning false, so the script stops and Run
    // gives a text that names the member.
    const std::string error = Run("LocalSave.SyncLoadDataStream('{\"Dollars\":5,\"JuicesLevel\":\"x\"}')");
    EXPECT_NE(error.find("JuicesLevel"), std::string::npos) << error;
    // Dollars stands before the failing member and is valid, but it is not taken over either.
    EXPECT_EQ(Doc().mDollars, 1000);
    EXPECT_EQ(Doc().mJuicesLevel, 1);
    // The long brackets [[ ]] make Lua pass the backslashes on unchanged, which the JSON text
    // nested inside TaskFinish needs. Its list holds the text "a" where a numeric id is expected.
    const std::string taskError =
        Run(R"lua(LocalSave.SyncLoadDataStream([[{"Dollars":5,"TaskFinish":"{\"target\":[\"a\"]}"}]]))lua");
    EXPECT_NE(taskError.find("TaskFinish"), std::string::npos) << taskError;
    EXPECT_EQ(Doc().mDollars, 1000);
    EXPECT_EQ(Writes(), 0u);
}

TEST_F(LocalSaveTest, TheSaveIsReadOncePerProcess) {
    WriteFile(Twin(), Scrambled(R"({"Dollars":300})"));
    LocalSave::OnBeginScene();
    // The file is changed between the two scene starts, so a second read would show as 900 in
    // place of 300.
    WriteFile(Twin(), Scrambled(R"({"Dollars":900})"));
    LocalSave::OnBeginScene();
    EXPECT_EQ(Doc().mDollars, 300);
    EXPECT_EQ(mLog.LinesWith("[LocalSave] farm save read from").size(), 1u);
    EXPECT_TRUE(LocalSave::mArchiveIsLoaded);
}

}  // namespace
