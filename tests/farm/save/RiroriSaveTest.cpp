// The farm save document's files: a new player's first write, where a read takes its values
// from, the member rules, member errors and damaged files, refused renames and the quit save.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "farm/save/SaveFixture.h"

namespace {

using Json = JsonMapper::Json;
using savetest::SaveFixture;

// Checks how the farm save document travels to and from its two files, the main one and its twin.
// The usual path is to put files on disk, let OnBeginScene read them, compare the document and the
// log, and then look at the bytes after Flush. A load tries the twin before the main file and
// falls back to the defaults; a file found damaged is remembered and renamed aside at the next
// write. The tests of single members skip the files and hand JSON straight to the document.
class RiroriSaveTest : public SaveFixture {};

TEST_F(RiroriSaveTest, ANewPlayersFirstWriteHoldsTheFifteenMembersInOrderInBothFilesAlike) {
    LocalSave::OnBeginScene();
    EXPECT_TRUE(mLog.Contains("[LocalSave] farm save read from no file"));
    // Moves the clock between the load and the write, so that OfflineTick can be told to be the
    // time of the write.
    Advance(5000);
    Doc().Flush();
    const std::int32_t now = kv_gameware::GetCurTime();

    const std::string bytes = Bytes(Main());
    EXPECT_EQ(Bytes(Twin()), bytes);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_GE(static_cast<unsigned char>(bytes[0]), 1);
    EXPECT_LE(static_cast<unsigned char>(bytes[0]), 251);
    EXPECT_EQ(bytes.find("Fruits"), std::string::npos) << "stored scrambled";

    const Json stored = Stored(Main());
    std::vector<std::string> keys;
    for (const auto& item : stored.items()) keys.push_back(item.key());
    // Compared as a sequence. The order is not alphabetical, so the Json type has to keep members
    // in the order in which they were added.
    EXPECT_EQ(keys, (std::vector<std::string>{"Fruits", "Machines", "Parkings", "JuicesLevel", "FruitsLevel",
                                              "JuicesAdLevel", "FruitsAdLevel", "ParkingsLevel", "PackboxLevel",
                                              "MachinesLevel", "Dollars", "OfflineTick", "LevelSave", "TaskSave",
                                              "TaskFinish"}));
    // The id lists are stored as JSON text inside a string member, not as nested objects, so they
    // are compared as strings with escaped quotes.
    EXPECT_EQ(stored["Fruits"], "{\"target\":[51001]}");
    EXPECT_EQ(stored["Machines"], "{\"target\":[41001]}");
    EXPECT_EQ(stored["Parkings"], "{\"target\":[61000]}");
    for (const char* level : {"JuicesLevel", "FruitsLevel", "JuicesAdLevel", "FruitsAdLevel", "ParkingsLevel",
                              "PackboxLevel", "MachinesLevel"})
        EXPECT_EQ(stored[level], 1) << level;
    EXPECT_EQ(stored["Dollars"], 1000);
    EXPECT_EQ(stored["OfflineTick"], now);
    EXPECT_EQ(stored["LevelSave"], "");
    EXPECT_TRUE(mLog.Contains("[RiroriSave] written: Dollars 1000, OfflineTick " + std::to_string(now)));
    EXPECT_TRUE(mLog.Errors().empty());
}

// Before the load the document holds only defaults, and writing those would replace a player's
// stored progress. So the quit save, Flush, a forced AddDollars and the level text all leave the
// disk alone.
TEST_F(RiroriSaveTest, NothingIsWrittenBeforeTheSaveWasRead) {
    Doc().mDollarsOffline = 500;
    RiroriSave::SaveOnQuit();
    Doc().Flush();
    LocalSave::AddDollars(10, true);
    LocalSave::DoFruitsGameSave("{\"LEVEL\":2}");
    EXPECT_FALSE(std::filesystem::exists(Main()));
    EXPECT_FALSE(std::filesystem::exists(Twin()));
    // The quit save does not even move the offline money while nothing was read.
    EXPECT_EQ(Doc().mDollarsOffline, 500);
}

TEST_F(RiroriSaveTest, TheTwinIsReadFirstAndThePlainJsonMainWithoutATwinIsRead) {
    // Plain JSON is accepted as well as the scrambled form, and with no twin on disk the main file
    // is used.
    WriteFile(Main(), R"({"FruitsLevel":2,"Dollars":300})");
    LocalSave::OnBeginScene();
    EXPECT_EQ(Doc().mFruitsLevel, 2);
    EXPECT_EQ(Doc().mDollars, 300);
    EXPECT_TRUE(mLog.Contains("[LocalSave] farm save read from RiroriSave.db"));

    // Both resets are needed for a second load: one drops the document, the other lifts the
    // once-per-process mark.
    RiroriSave::ResetInstance();
    LocalSave::ResetStatics();
    // The main file with level 2 and 300 dollars is still there, so 4 and 700 show that the twin
    // goes first.
    WriteFile(Twin(), Scrambled(R"({"FruitsLevel":4,"Dollars":700})"));
    LocalSave::OnBeginScene();
    EXPECT_EQ(Doc().mFruitsLevel, 4);
    EXPECT_EQ(Doc().mDollars, 700);
    EXPECT_TRUE(mLog.Contains("[LocalSave] farm save read from RiroriSaveTmp.db"));
    EXPECT_TRUE(mLog.Errors().empty());
}

// A JSON document, the values expected after reading it into a new save document, and the number
// of member errors the read returns.
struct MemberCase {
    const char* document;
    std::int32_t fruitsLevel;
    std::int64_t dollars;
    std::vector<std::int32_t> fruits;
    std::size_t errors;
};

TEST_F(RiroriSaveTest, MembersConvertByTheirRulesAndAMemberThatFailsKeepsItsValue) {
    // Numbers given as text convert, null counts as absent, and negative money becomes 0 without
    // an error. 3.5 for a level and true for the money give 0 with an error, whereas "three"
    // leaves the level at 1. 4294967296 is 2 to the power of 32, too large for the 32-bit level,
    // and is refused instead of wrapping to 0.
    const std::vector<MemberCase> cases = {
        {R"({"Dollars":5})", 1, 5, {51001}, 0},
        {R"({"FruitsLevel":"3"})", 3, 1000, {51001}, 0},
        {R"({"FruitsLevel":3.5})", 0, 1000, {51001}, 1},
        {R"({"FruitsLevel":"three","Dollars":9})", 1, 9, {51001}, 1},
        {R"({"FruitsLevel":4294967296})", 1, 1000, {51001}, 1},
        {R"({"FruitsLevel":null,"Dollars":"42"})", 1, 42, {51001}, 0},
        {R"({"Dollars":-50})", 1, 0, {51001}, 0},
        {R"({"Dollars":"-7"})", 1, 0, {51001}, 0},
        {R"({"Dollars":true})", 1, 0, {51001}, 1},
        {R"({"Fruits":"{\"target\":[51001,51002,51001]}"})", 1, 1000, {51001, 51002}, 0},
        {R"({"Fruits":"{\"other\":1}"})", 1, 1000, {51001}, 0},
        {R"({"Fruits":"[oops","Dollars":8})", 1, 8, {51001}, 1},
        {R"({"Fruits":7,"FruitsLevel":2})", 2, 1000, {51001}, 1},
        {R"({"TaskSave":"{\"keys\":[120101],\"values\":[2.5]}","Dollars":6})", 1, 6, {51001}, 1},
        {R"({"TaskFinish":"{\"target\":[1e20]}","Dollars":3})", 1, 3, {51001}, 1},
    };
    for (const MemberCase& c : cases) {
        // Each case starts from the defaults; otherwise values from the case before would remain
        // in members that the new document does not name.
        RiroriSave::ResetInstance();
        // This form of reading goes on after a failing member and returns the errors, so "three"
        // for the level still lets Dollars 9 through.
        const std::vector<std::string> errors = Doc().DeserializeOverwrite(Json::parse(c.document));
        EXPECT_EQ(Doc().mFruitsLevel, c.fruitsLevel) << c.document;
        EXPECT_EQ(Doc().mDollars, c.dollars) << c.document;
        EXPECT_EQ(Doc().mFruitsList, c.fruits) << c.document;
        EXPECT_EQ(errors.size(), c.errors) << c.document;
        // None of the documents names these two members, so an error elsewhere must leave them at
        // their defaults.
        EXPECT_EQ(Doc().mJuicesLevel, 1) << c.document;
        EXPECT_EQ(Doc().mMachinesList, std::vector<std::int32_t>{41001}) << c.document;
    }
    // The sum of the error column above. A repeated id is dropped with a log line, but its case
    // returns no error.
    EXPECT_EQ(mLog.Errors().size(), 8u);
    EXPECT_TRUE(mLog.Contains("RiroriSave error : FruitsLevel: "));
    EXPECT_TRUE(mLog.Contains("RiroriSave error : Fruits: repeated id 51001 dropped"));
}

TEST_F(RiroriSaveTest, OfflineTickAndTheLevelProgressText) {
    const std::int32_t before = kv_gameware::GetCurTime();
    Doc().DeserializeOverwrite(Json::parse(R"({"OfflineTick":1234,"LevelSave":"{\"LEVEL\":\"12\",\"x\":1}"})"));
    EXPECT_EQ(Doc().mLastOffline, 1234);
    EXPECT_EQ(Doc().mFruitsGameSave, "{\"LEVEL\":\"12\",\"x\":1}");
    // The level is taken from LEVEL inside the text, here the string "12", while the text itself
    // is kept as it came.
    EXPECT_EQ(Doc().mGamePlayLevel, 12);

    // Puts 90 s between the start and the next read, so a tick taken from the clock differs from
    // both the old 1234 and the starting time.
    Advance(90'000);
    // An unusable tick becomes the current time, without an error. The progress text is kept even
    // if it is no JSON, and the level then stays at 12.
    Doc().DeserializeOverwrite(Json::parse(R"({"OfflineTick":"yesterday","LevelSave":"not json"})"));
    EXPECT_EQ(Doc().mLastOffline, before + 90);
    EXPECT_EQ(Doc().mFruitsGameSave, "not json");
    EXPECT_EQ(Doc().mGamePlayLevel, 12);
    Doc().DeserializeOverwrite(Json::parse(R"({"OfflineTick":1.5})"));
    EXPECT_EQ(Doc().mLastOffline, before + 90);
    EXPECT_TRUE(mLog.Errors().empty());
}

TEST_F(RiroriSaveTest, ATwinWithAMemberErrorLosesToACleanMainAndIsKeptBeforeTheFirstWrite) {
    const std::string twin = Scrambled(R"({"FruitsLevel":"abc","JuicesLevel":4})");
    WriteFile(Twin(), twin);
    WriteFile(Main(), Scrambled(R"({"FruitsLevel":2,"JuicesLevel":3})"));
    LocalSave::OnBeginScene();
    EXPECT_EQ(Doc().mFruitsLevel, 2);
    // 3 comes from the main file. The twin's valid 4 is not mixed in, because one file is taken as
    // a whole.
    EXPECT_EQ(Doc().mJuicesLevel, 3);
    EXPECT_TRUE(mLog.Contains("[LocalSave] farm save read from RiroriSave.db"));
    EXPECT_TRUE(mLog.Contains("RiroriSave error : FruitsLevel: "));

    Doc().Flush();
    // The first write sets the damaged twin aside with its original bytes, and then both names get
    // the new document.
    EXPECT_EQ(Bytes(Twin() + ".damaged.1"), twin);
    EXPECT_TRUE(mLog.Contains("RiroriSave error : kept the damaged file as " + Twin() + ".damaged.1"));
    EXPECT_EQ(Stored(Twin())["FruitsLevel"], 2);
    EXPECT_EQ(Stored(Main())["JuicesLevel"], 3);
}

// With no clean file to prefer, a partly damaged one is better than the defaults: only FruitsLevel
// falls back to 1.
TEST_F(RiroriSaveTest, AloneTheTwinWithAMemberErrorIsTakenWithTheOtherMembers) {
    WriteFile(Twin(), Scrambled(R"({"FruitsLevel":"abc","JuicesLevel":4,"Dollars":77})"));
    LocalSave::OnBeginScene();
    EXPECT_EQ(Doc().mFruitsLevel, 1);
    EXPECT_EQ(Doc().mJuicesLevel, 4);
    EXPECT_EQ(Doc().mDollars, 77);
    // Although its values were used, the file still counts as damaged.
    EXPECT_EQ(Doc().damagedFiles(), std::vector<std::string>{Twin()});
}

TEST_F(RiroriSaveTest, DamagedFilesAreKeptByteForByteUnderTheFirstFreeNumber) {
    // Two kinds of damage: bytes that cannot be read as JSON, and valid JSON that is an array
    // instead of an object. They log different errors, so "ReadJson error" appears once.
    const std::vector<std::string> damaged = {"\x01\x02garbage\xff", "[1,2,3]"};
    WriteFile(Twin(), damaged[0]);
    WriteFile(Main(), damaged[1]);
    // Takes number 1 for the main file, so its damaged copy has to go to number 2 and must not
    // overwrite the older one. The twin has its own numbering and gets 1.
    WriteFile(Main() + ".damaged.1", "older");
    LocalSave::OnBeginScene();
    EXPECT_EQ(mLog.LinesWith("ReadJson error : ").size(), 1u);
    EXPECT_TRUE(mLog.Contains("RiroriSave error : the document is no JSON object"));
    EXPECT_EQ(Doc().mDollars, 1000);
    EXPECT_TRUE(mLog.Contains("[LocalSave] farm save read from no file"));

    Doc().Flush();
    EXPECT_EQ(Bytes(Twin() + ".damaged.1"), damaged[0]);
    EXPECT_EQ(Bytes(Main() + ".damaged.1"), "older");
    EXPECT_EQ(Bytes(Main() + ".damaged.2"), damaged[1]);
    EXPECT_EQ(Stored(Main())["Dollars"], 1000);
    EXPECT_EQ(Bytes(Main()), Bytes(Twin()));

    // Kept once: the next write renames nothing more.
    Doc().Flush();
    EXPECT_FALSE(std::filesystem::exists(Twin() + ".damaged.2"));
    // Two lines for two files over both writes, so the second Flush added none.
    EXPECT_EQ(mLog.LinesWith("kept the damaged file").size(), 2u);
}

TEST_F(RiroriSaveTest, AFileAbove16MiBIsNotReadAndIsKept) {
    // One byte above the limit.
    WriteFile(Twin(), std::string(RiroriSave::kMaxFileBytes + 1, ' '));
    WriteFile(Main(), R"({"Dollars":5})");
    LocalSave::OnBeginScene();
    EXPECT_EQ(Doc().mDollars, 5);
    EXPECT_EQ(mLog.LinesWith("ReadJson error : ").size(), 1u);
    EXPECT_EQ(Doc().damagedFiles(), std::vector<std::string>{Twin()});
    Doc().Flush();
    // The size shows that the oversized file was set aside whole, though it was never read in.
    EXPECT_EQ(std::filesystem::file_size(Twin() + ".damaged.1"), RiroriSave::kMaxFileBytes + 1);
}

TEST_F(RiroriSaveTest, ARefusedRenameLeavesBothFilesReadable) {
    LocalSave::OnBeginScene();
    Doc().mDollars = 100;
    Doc().Flush();
    // The twin's rename refused: the main file is one write ahead of the twin.
    int renames = 0;
    // The hook is asked before each rename, and false refuses it. A Flush renames the main file
    // first and the twin second, so refusing number 2 hits the twin alone.
    engine::Files::SetBeforeRenameHook([&] { return ++renames != 2; });
    Doc().mDollars = 200;
    Doc().Flush();
    EXPECT_EQ(Stored(Main())["Dollars"], 200);
    EXPECT_EQ(Stored(Twin())["Dollars"], 100);
    EXPECT_TRUE(mLog.Contains("RiroriSave error : Cannot write '" + Twin() + "'"));
    // The main file's rename refused: the twin is not touched.
    engine::Files::SetBeforeRenameHook([] { return false; });
    // Now the first rename already fails and the write stops there. Main keeps 200 and the twin
    // 100, each a complete document from an earlier write.
    Doc().mDollars = 300;
    Doc().Flush();
    EXPECT_EQ(Stored(Main())["Dollars"], 200);
    EXPECT_EQ(Stored(Twin())["Dollars"], 100);
    engine::Files::SetBeforeRenameHook({});
    // Of the three Flush calls only the first finished both files, and only that one counts as a
    // write.
    EXPECT_EQ(Writes(), 1u);
    // The refused renames leave no temporary files behind in the folder.
    EXPECT_EQ(engine::Files::List(std::filesystem::path(Main()).parent_path()),
              (std::vector<std::string>{"RiroriSave.db", "RiroriSaveTmp.db"}));
}

TEST_F(RiroriSaveTest, TheQuitSaveMovesTheOfflineIncomeIntoTheMoney) {
    LocalSave::OnBeginScene();
    Doc().mDollarsOffline = 500;
    RiroriSave::SaveOnQuit();
    // Set to 0 once it is added, so a further save would not pay the 500 again: 1000 + 500 = 1500.
    EXPECT_EQ(Doc().mDollarsOffline, 0);
    EXPECT_EQ(Stored(Main())["Dollars"], 1500);
    EXPECT_EQ(Stored(Twin())["Dollars"], 1500);
}

TEST_F(RiroriSaveTest, DollarsAreWrittenClampedAndAWholeSyncTakesNothingOnAFailingMember) {
    Doc().mDollars = -3;
    EXPECT_EQ(Json::parse(Doc().Serialize())["Dollars"], 0);
    Doc().mDollars = std::numeric_limits<std::int64_t>::max();
    // The largest 64-bit value must come back exactly; passing through a double would round it.
    EXPECT_EQ(Json::parse(Doc().Serialize())["Dollars"], std::numeric_limits<std::int64_t>::max());

    Doc().mDollars = 10;
    // Unlike DeserializeOverwrite, this form throws on a failing member and leaves the document as
    // it was, even for Dollars, which comes before the bad FruitsLevel.
    EXPECT_THROW(Doc().DeserializeOverwriteAll(Json::parse(R"({"Dollars":20,"FruitsLevel":"x","JuicesLevel":5})")),
                 std::runtime_error);
    EXPECT_EQ(Doc().mDollars, 10);
    EXPECT_EQ(Doc().mJuicesLevel, 1);
    // The same values without the failing member are taken over, so the bad level alone was the
    // cause of the refusal.
    Doc().DeserializeOverwriteAll(Json::parse(R"({"Dollars":20,"JuicesLevel":5})"));
    EXPECT_EQ(Doc().mDollars, 20);
    EXPECT_EQ(Doc().mJuicesLevel, 5);
}

}  // namespace
