// The synchronous loader over the fixture set "masterdata/tables": the first load and the
// start-up hook, reloads that merge by id or change nothing, the once-per-run guard, rows
// out of order, and names that are refused or not registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MasterDataFixture.h"
#include "masterdata/MBData.h"

namespace mbtest {
namespace {

using namespace Plumo;

// Looks for a part of a message, for tests where other errors may be logged beside the expected
// one. An empty list gives false.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The parser drops the first row of every text, so a replacement text must start with this title
// or its first monster would be lost.
const std::string kMonsterTitle = "id\tname\thealth\tCastRound\tJumpRound\tCoverCount\n";

class LoaderTest : public MasterDataFixture {
protected:
    void SetUp() override {
        MasterDataFixture::SetUp();
        // The tests overwrite or remove some of these files, so the set is copied again for each
        // one.
        CopyFixture("masterdata/tables");
    }
};

TEST_F(LoaderTest, FirstLoadThenPostLoadStartsTheGameDefines) {
    testsupport::LogCapture log;
    MBLoader::SetGameStartHook(&GameDefine::OnGameStart);
    MBLoader::Init();
    EXPECT_TRUE(MBLoader::mIsForceDoLoaded);
    EXPECT_TRUE(MBLoader::mIsForceDoReload);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_TRUE(log.Contains("Perf [MBLoader.Init] : "));
    EXPECT_EQ(mb_data_define::Count(), 10);
    EXPECT_EQ(mb_data_monster_list::Count(), 9);  // two files
    ASSERT_NE(mb_data_monster_list::Find(2007), nullptr);
    EXPECT_EQ(mb_data_monster_list::Find(2007)->name, "snake");
    EXPECT_EQ(mb_data_monster_list::Find(2007)->CoverCount, 6);
    EXPECT_EQ(mb_data_sound_list::Find(691)->path, "bubble_fall");
    EXPECT_EQ(mb_data_store_list::Count(), 0);  // "u": scripts only
    ASSERT_NE(mb_data_curve_list::Find(100013), nullptr);
    // Two ids with equal values, each with its own row; the reload test below changes one of them
    // and checks both.
    EXPECT_EQ(mb_data_curve_list::Find(100013)->Values, mb_data_curve_list::Find(100014)->Values);
    EXPECT_EQ(mb_data_curve_list::Find(100013)->GetCurve()->length(), 2);

    // Init loads the rows but leaves the hook to PostLoad, so the defines are still at 0 here. The
    // asynchronous loader runs that step itself at the end of its load.
    EXPECT_EQ(GameDefine::attackSpin, 0);
    MBLoader::PostLoad();
    EXPECT_EQ(GameDefine::attackSpin, 25);
    EXPECT_EQ(GameDefine::radishSpin, 4000);
    EXPECT_EQ(GameDefine::CoinsInit, 200);
    EXPECT_EQ(GameDefine::dragForce, 30);
    EXPECT_FLOAT_EQ(GameDefine::BuffBoosterSpin, 2.5f);
    EXPECT_EQ(GameDefine::GetInt(521), 5);
    EXPECT_EQ(GameDefine::GetInt(550), 0);  // not a whole integer
    // An id without a row reads as 0, the same as a value that isn't an integer. Row 550 holds
    // 2.5: GetFloat returns it, while GetInt gives 0 and doesn't cut it down to 2.
    EXPECT_EQ(GameDefine::GetInt(9999), 0);
    EXPECT_FLOAT_EQ(GameDefine::GetFloat(550), 2.5f);
}

TEST_F(LoaderTest, AReloadKeepsRowIdentityAppendsAndKeepsVanishedRows) {
    MBLoader::Init();
    // Game code may hold row pointers across a reload, so these are kept and compared with what
    // Find returns afterwards.
    mb_data_monster_list* cat = mb_data_monster_list::Find(2000);
    mb_data_monster_list* dog = mb_data_monster_list::Find(2001);
    ASSERT_NE(cat, nullptr);
    Resource("mb/monster_list.txt", kMonsterTitle + "1999\tnew first\t10\t1\t1\t1\n2000\tcat\t150\t4\t5\t0\n");
    Resource("mb/monster_list_more.txt", kMonsterTitle + "2008\tspider\t100\t3\t5\t0\n2009\tnew last\t20\t2\t2\t2\n");
    testsupport::LogCapture log;
    // LoadAll is called directly because a second Init would do nothing. The first load set
    // mIsForceDoReload, which makes this one a merge into the existing rows.
    MBLoader::LoadAll();
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_EQ(mb_data_monster_list::Find(2000), cat);
    EXPECT_EQ(cat->health, 150);
    EXPECT_EQ(cat->CastRound, 4);
    EXPECT_EQ(mb_data_monster_list::Find(2001), dog);  // vanished from the text, kept
    ASSERT_NE(mb_data_monster_list::Find(1999), nullptr);
    EXPECT_EQ(mb_data_monster_list::Find(1999)->name, "new first");
    ASSERT_NE(mb_data_monster_list::Find(2009), nullptr);
    // Nine rows from the first load plus the new ids 1999 and 2009. Id 2008 was there before and
    // is updated, and rows missing from the new text still count.
    EXPECT_EQ(mb_data_monster_list::Count(), 11);
    EXPECT_EQ(mb_data_monster_list::Get(0)->id, 1999);  // the view stays in id order
    EXPECT_EQ(mb_data_monster_list::Find(2008)->name, "spider");
}

TEST_F(LoaderTest, ASecondInitDoesNothing) {
    MBLoader::Init();
    // The changed health is what would show a second load: it would read 999, while the old 100
    // means the text wasn't read again.
    Resource("mb/monster_list.txt", kMonsterTitle + "2000\tcat\t999\t3\t5\t0\n");
    testsupport::LogCapture log;
    MBLoader::Init();
    EXPECT_FALSE(log.Contains("MBLoader.Init"));
    EXPECT_EQ(mb_data_monster_list::Find(2000)->health, 100);
}

TEST_F(LoaderTest, AFailedReloadLeavesTheTableUntouched) {
    MBLoader::Init();
    mb_data_monster_list* cat = mb_data_monster_list::Find(2000);
    // The first file is sound and would change cat and add 2010, but the table's second file is
    // gone. Neither change may appear, so the files have to be read in full before a row is
    // touched.
    Resource("mb/monster_list.txt", kMonsterTitle + "2000\tcat\t777\t3\t5\t0\n2010\tnew\t1\t1\t1\t1\n");
    Remove("mb/monster_list_more.txt");
    {
        testsupport::LogCapture log;
        MBLoader::LoadAll();
        EXPECT_TRUE(AnyContains(log.Errors(), "MB : failed load table, monster_list"));
    }
    EXPECT_EQ(cat->health, 100);
    EXPECT_EQ(mb_data_monster_list::Count(), 9);
    EXPECT_EQ(mb_data_monster_list::Find(2010), nullptr);

    // Now the second file is back with a broken byte on its third line, after the title and the
    // owl row. The owl's 555 is valid by itself and still must not be applied.
    Resource("mb/monster_list_more.txt", kMonsterTitle + "2005\towl\t555\t3\t0\t0\n2006\tfire\xFF\t1\t1\t1\t1\n");
    {
        testsupport::LogCapture log;
        MBLoader::LoadAll();
        EXPECT_TRUE(AnyContains(log.Errors(), "[MB] not valid UTF-8 : mb/monster_list_more.txt, line 3"));
    }
    EXPECT_EQ(cat->health, 100);
    EXPECT_EQ(mb_data_monster_list::Find(2005)->health, 100);
    EXPECT_EQ(mb_data_monster_list::Count(), 9);
    // The other tables of the list still load.
    EXPECT_EQ(mb_data_define::Count(), 10);
}

TEST_F(LoaderTest, RowsOutOfIdOrderAreLoggedAndSorted) {
    Resource("mb/monster_list.txt", kMonsterTitle + "2003\ta\t1\t1\t1\t1\n2001\tb\t1\t1\t1\t1\n2002\tc\t1\t1\t1\t1\n2002\td\t1\t1\t1\t1\n");
    testsupport::LogCapture log;
    MBLoader::Init();
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[MB] rows out of id order, id 2001 after 2003 : mb/monster_list.txt, line 3");
    EXPECT_TRUE(AnyContains(log.Texts(engine::LogType::Warning), "[MB] repeated id 2002 : mb/monster_list.txt, line 5"));
    for (const std::int32_t id : {2001, 2002, 2003, 2005, 2008}) EXPECT_NE(mb_data_monster_list::Find(id), nullptr) << id;
    // Which of two rows with the same id Find returns isn't fixed, so either name passes. Code
    // must not rely on the first or the last winning.
    EXPECT_EQ(mb_data_monster_list::Find(2002)->name == "c" || mb_data_monster_list::Find(2002)->name == "d", true);
    EXPECT_EQ(mb_data_monster_list::Get(0)->id, 2001);
}

TEST_F(LoaderTest, EscapingAndUnknownNamesAreRefused) {
    // Two names climb out of the descriptor folder, the second with its dots in the middle, where
    // a look at the start of the name would miss them. "nosuch" stays inside but has no registered
    // row class, so it gets a different message. sound_list comes last to show that the loop goes
    // on after the refusals.
    IndexList("../define\tc\nsub/../../define\tx\nnosuch\tc\nsound_list\tc\n");
    testsupport::LogCapture log;
    MBLoader::Init();
    const auto errors = log.Errors();
    EXPECT_TRUE(AnyContains(errors, "failed load table : mb/json/../define"));
    EXPECT_TRUE(AnyContains(errors, "MB : failed load table, ../define"));
    EXPECT_TRUE(AnyContains(errors, "MB : failed load table, sub/../../define"));
    EXPECT_TRUE(AnyContains(errors, "MB : bad class name, nosuch"));
    EXPECT_EQ(mb_data_define::Count(), 0);
    EXPECT_EQ(mb_data_sound_list::Count(), 2);
}

TEST_F(LoaderTest, ACurveHandedOutStaysValidAcrossAReloadAndFollowsIt) {
    MBLoader::Init();
    mb_data_curve_list* row = mb_data_curve_list::Find(100013);
    ASSERT_NE(row, nullptr);
    engine::AnimationCurve* curve = row->GetCurve();
    // Asking for the curve first makes the row build it, so the reload below meets a curve that
    // has already been handed out.
    EXPECT_FLOAT_EQ(curve->Evaluate(0.5f), 0.5f);
    Resource("mb/curve_list.txt", "id\tValues\n100013\t0,0,0,0#1,4,0,0#2,4,0,0\n100014\t0,0,0,0#1,1,0,0\n");
    testsupport::LogCapture log;
    MBLoader::LoadAll();  // mIsForceDoReload is set: the merge
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_EQ(mb_data_curve_list::Find(100013), row);
    // The curve object is refilled in place, not replaced, so a pointer taken before the reload
    // shows the new keys.
    EXPECT_EQ(row->GetCurve(), curve);
    EXPECT_EQ(curve->length(), 3);
    // Keys are separated by "#" and begin with time and value. Halfway between 0 at time 0 and 4
    // at time 1 the curve gives 2, where the old one gave 0.5.
    EXPECT_FLOAT_EQ(curve->Evaluate(0.5f), 2.0f);
    // A row whose curve was never asked for builds it from the new values.
    EXPECT_EQ(mb_data_curve_list::Find(100014)->GetCurve()->length(), 2);
}

TEST_F(LoaderTest, TablesOfAThousandColumnsOrMoreAreRefusedByNameAndSkipped) {
    IndexList("define\tc\nsound_list\tc\n");
    // The last width that is accepted, the first that is refused, and one further on.
    for (const int columns : {999, 1000, 1003}) {
        SCOPED_TRACE(columns);
        std::vector<std::string> names;
        // The filler names leave two places for "value" and "id" at the very end. At 999 columns
        // they get the indexes 997 and 998, so the accepted case also shows that the last columns
        // are read correctly.
        for (int i = 0; i < columns - 2; ++i) names.push_back("c" + std::to_string(i));
        names.push_back("value");
        names.push_back("id");
        TableOf("define", names, std::string(static_cast<std::size_t>(columns - 2), '\t') + "wide\t530\n");
        // Clears the rows and flags of the pass before; otherwise the row loaded at 999 columns
        // would still be there when the refused widths expect an empty table.
        ResetAll();
        testsupport::LogCapture log;
        MBLoader::LoadAll();
        EXPECT_EQ(mb_data_sound_list::Count(), 2);  // the other table loads
        if (columns < 1000) {
            EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
            ASSERT_NE(mb_data_define::Find(530), nullptr);
            EXPECT_EQ(mb_data_define::Find(530)->value, "wide");
            continue;
        }
        EXPECT_EQ(mb_data_define::Count(), 0);
        // The whole list is compared: first the reader's reason with the descriptor and the width,
        // then the loader's line with the table name, and nothing from sound_list.
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                    "failed load table : mb/json/define\nmb/json/define.json: " +
                                        std::to_string(columns) + " columns, a table has at most 999",
                                    "MB : failed load table, define"}));
    }
}

TEST_F(LoaderTest, AnUnreadableTableListLoadsNothing) {
    Remove("mb/index_list.txt");
    testsupport::LogCapture log;
    MBLoader::SetGameStartHook(&GameDefine::OnGameStart);
    MBLoader::Init();
    MBLoader::PostLoad();
    EXPECT_EQ(mb_data_define::Count(), 0);
    // Here the synchronous loader differs from the asynchronous one, which leaves this flag false
    // when the list fails.
    EXPECT_TRUE(MBLoader::mIsForceDoReload);
    EXPECT_EQ(GameDefine::attackSpin, 0);
    EXPECT_FALSE(MBContext::InLoad());
}

}  // namespace
}  // namespace mbtest

namespace mbtest {
namespace {

// A row class whose builder fails on a chosen id, for the all-or-nothing merge.
class ProbeRow : public Plumo::MBDefineInt<ProbeRow> {
public:
    std::int32_t v = 0;
};

// The id at which LoadProbe throws. The test rows have positive ids, so -1 lets them all through.
std::int32_t gFailOn = -1;

std::unique_ptr<Plumo::MBLine> LoadProbe(Plumo::MBContext& data) {
    auto row = std::make_unique<ProbeRow>();
    // The numbers are positions in the mapping {"v", "id"} and not columns of the text, whose
    // title is "id\tv". For the line "1\t10", index 0 therefore gives v = 10 and index 1 gives id
    // = 1.
    row->v = data.GetInt32(0);
    row->id = data.GetInt32(1);
    // Throws after the row has been built, which is the latest a builder can fail; the unique_ptr
    // frees the row on the way out.
    if (row->id == gFailOn) throw std::runtime_error("probe failed");
    return row;
}

class MergeTest : public ::testing::Test {
protected:
    void TearDown() override {
        Plumo::MBLoader::Reset();
        // The view belongs to the class, not to the test, so its rows would otherwise turn up in
        // the next one. The reload flag that the test sets by hand goes with the loader's Reset.
        ProbeRow::GetView().Reset(0);
        gFailOn = -1;
    }
    // Loads the rows text (title "id\tv") for the probe table.
    void LoadRows(const std::string& rows) {
        // The description is filled in by hand because the probe isn't named in a table list. It
        // and the table are declared before the context that points at them, so they outlive it.
        Plumo::MBInfo info;
        info.name = "probe";
        info.mType = &typeid(ProbeRow);
        info.mTable = &ProbeRow::GetView();
        info.mapping = {"v", "id"};
        info.fnLoad = &LoadProbe;
        info.fnCopy = &Plumo::MBInfo::CopyRow<ProbeRow>;
        Plumo::Excel::RawTable table;
        table.Fields.SetNames({"id", "v"});
        std::u16string text;
        // Widens one char to one unit, which is right for ASCII alone; the probe rows are digits,
        // TABs and line breaks.
        for (const char ch : "id\tv\n" + rows) text.push_back(static_cast<char16_t>(ch));
        const int end = static_cast<int>(text.size());
        text.push_back(u'\0');
        table.LoadChars(text.data(), end);
        Plumo::MBContext::LoadEnter();
        Plumo::MBContext context;
        context.info = &info;
        context.table = &table;
        // An exception from the builder is logged inside Load and doesn't come out of it, so the
        // LoadLeave below is still reached.
        context.Load();
        Plumo::MBContext::LoadLeave();
    }
};

TEST_F(MergeTest, AFailingRowKeepsEarlierRowsOnTheFirstLoadAndChangesNothingOnAReload) {
    gFailOn = 3;
    testsupport::LogCapture log;
    LoadRows("1\t10\n2\t20\n3\t30\n4\t40\n");
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"MB err : probe failed"}));
    // Rows 1 and 2 went in before row 3 threw, and row 4 was not reached. A first load has no
    // older rows to protect, so the part that was read stays.
    EXPECT_EQ(ProbeRow::Count(), 2);

    // Set by hand, since this test doesn't go through MBLoader::Init, which would set it. From
    // here on a load is a merge.
    Plumo::MBLoader::mIsForceDoReload = true;
    ProbeRow* first = ProbeRow::Find(1);
    // Rows 1 and 2 build without trouble before 3 throws again, yet v stays 10: new rows are held
    // back until the whole text has been built.
    LoadRows("1\t11\n2\t21\n3\t31\n5\t50\n");
    EXPECT_EQ(first->v, 10);
    EXPECT_EQ(ProbeRow::Find(5), nullptr);
    EXPECT_EQ(ProbeRow::Count(), 2);

    gFailOn = -1;
    // With no failure the same merge goes through: row 1 is updated at its old address and row 5
    // is added.
    LoadRows("1\t11\n5\t50\n");
    EXPECT_EQ(ProbeRow::Find(1), first);
    EXPECT_EQ(first->v, 11);
    EXPECT_EQ(ProbeRow::Find(5)->v, 50);
}

}  // namespace
}  // namespace mbtest
