// Table descriptors and the table list: column names, files, the four readers and their
// messages, refused content names and text that is not UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MasterDataFixture.h"
#include "assets/RawAsset.h"
#include "foundation/UTF8.h"
#include "masterdata/MBLoadAssistor.h"
#include "masterdata/MBSource.h"
#include "masterdata/RawTable.h"
#include "masterdata/Table.h"
#include "support/HostileJson.h"

namespace mbtest {
namespace {

using Plumo::MBLoadAssistor;
using Plumo::Excel::RawTable;
using Plumo::Excel::Table;

std::string Cell(const RawTable& table, int row, int column) {
    auto* line = table.mHead;
    for (int i = 0; i < row && line; ++i) line = line->mNext;
    if (!line || !line->GetText(column)) return "<none>";
    return Plumo::UTF8::UnitsToString(line->GetText(column)->mData, line->GetText(column)->mSize);
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Each of the three readers refuses the descriptor at uri; the errors they logged.
std::vector<std::string> RefusedByEveryReader(const std::string& uri) {
    // The readers run in a fixed order: RawTable, Table, LoadTableConfig. Callers rely on it when
    // they index the returned errors 0 to 2.
    testsupport::LogCapture log;
    RawTable raw;
    EXPECT_FALSE(raw.LoadJson(uri, "mb/"));
    Table strings;
    EXPECT_FALSE(strings.LoadJson(uri, "mb/"));
    EXPECT_EQ(MBLoadAssistor::LoadTableConfig(uri), nullptr);
    return log.Errors();
}

// A file already read, as the asynchronous loader hands it over.
class BytesAsset : public Plumo::RawAsset {
public:
    BytesAsset(std::string name, std::string bytes) : mName(std::move(name)), mBytes(std::move(bytes)) {}
    std::string name() override { return mName; }
    // Points into the asset's own string, so the bytes are valid while the asset lives.
    const std::uint8_t* bytep() override { return reinterpret_cast<const std::uint8_t*>(mBytes.data()); }
    std::int32_t byteCount() override { return static_cast<std::int32_t>(mBytes.size()); }

private:
    std::string mName;
    std::string mBytes;
};

using DescriptorTest = MasterDataFixture;

TEST_F(DescriptorTest, ARepeatedNameMapsToAllItsColumnsInOrder) {
    TableOf("t", {"id", "v", "x", "v"}, "1\ta\tb\tc\n");
    RawTable table;
    ASSERT_TRUE(table.LoadJson("mb/json/t", "mb/"));
    const auto* fields = table.Fields.Find("v");
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->size(), 2u);
    EXPECT_EQ((*fields)[0].Index, 1);
    EXPECT_EQ((*fields)[1].Index, 3);
    // An empty name is answered with null, while an unknown name throws.
    EXPECT_EQ(table.Fields.Item(""), nullptr);
    EXPECT_THROW(table.Fields.Item("missing"), std::out_of_range);
}

TEST_F(DescriptorTest, EmptyFilesGiveNoConfigButAnEmptyTable) {
    Descriptor("t", {"id"}, {});
    testsupport::LogCapture log;
    // The same descriptor is judged differently: the start-up reader treats an empty file list as
    // an error, but RawTable accepts it and ends with no rows.
    EXPECT_EQ(MBLoadAssistor::LoadTableConfig("mb/json/t"), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"MBLoadVer: json empty files : mb/json/t"}));
    RawTable table;
    EXPECT_TRUE(table.LoadJson("mb/json/t", "mb/"));
    EXPECT_EQ(table.mCount, 0);
}

TEST_F(DescriptorTest, TwoFilesJoinInOrderEachDroppingItsTitle) {
    Descriptor("t", {"id", "a", "b"}, {"t1", "t2"});
    // The first row stops after two cells and the second has one more than the three columns. The
    // short row keeps a count of 2 and no third cell, while the extra cell is cut off, giving a
    // count of 3.
    Resource("mb/t1.txt", "id\ta\tb\n1\tshort\n");
    Resource("mb/t2.txt", "id\ta\tb\n2\tx\ty\tdropped\n");
    RawTable table;
    ASSERT_TRUE(table.LoadJson("mb/json/t", "mb/"));
    ASSERT_EQ(table.mCount, 2);
    EXPECT_EQ(Cell(table, 0, 1), "short");
    EXPECT_EQ(Cell(table, 0, 2), "<none>");
    EXPECT_EQ(Cell(table, 1, 2), "y");
    EXPECT_EQ(table.mHead->mCount, 2);
    EXPECT_EQ(table.mTail->mCount, 3);
    // Each line remembers which file it came from, so a row of the joined table can still be
    // traced to its source.
    EXPECT_EQ(table.FileName(table.mTail->mFile), "mb/t2.txt");

    Table strings;
    ASSERT_TRUE(strings.LoadJson("mb/json/t", "mb/"));
    ASSERT_EQ(strings.Lines.size(), 2u);
    // The string table follows the same rule for short lines, with null for the absent cell. A
    // line number past the end throws instead.
    EXPECT_EQ(strings.Item(0).Item(2), nullptr);
    EXPECT_EQ(*strings.Item(1).Item(2), "y");
    EXPECT_THROW(strings.Item(2), std::out_of_range);
}

TEST_F(DescriptorTest, TheConfigMapsItsMembersWithIgnoreTitleOneWhenAbsent) {
    // The index is 2 although this is the first field, which shows that the value is taken from
    // the descriptor and not counted from the position.
    Resource("mb/json/t.json",
             R"({"fields": [{"name": "id", "type": "int", "index": 2, "ignore": true}], "files": ["a", "b"]})");
    const auto config = MBLoadAssistor::LoadTableConfig("mb/json/t");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->ignoreTitle, 1);
    EXPECT_EQ(config->files, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(config->fields.size(), 1u);
    EXPECT_EQ(config->fields[0].type, "int");
    EXPECT_EQ(config->fields[0].index, 2);
    EXPECT_TRUE(config->fields[0].ignore);
}

TEST_F(DescriptorTest, LoadConfigReadsFilesAlreadyRead) {
    MBLoadAssistor::RawConfig config;
    // No descriptor resource is created: fields and file names come from this object and the bytes
    // from the assets. The uri given to LoadConfig appears in its error text.
    config.fields = {{"id", "int", 0, false}, {"v", "string", 0, false}};
    config.files = {"a", "b"};
    const RawTable::Files files = {std::make_shared<BytesAsset>("mb/a", "id\tv\n1\tx\n"),
                                   std::make_shared<BytesAsset>("mb/b", "id\tv\n2\ty\n")};
    RawTable table;
    ASSERT_TRUE(table.LoadConfig("mb/json/t", config, files));
    EXPECT_EQ(table.mCount, 2);
    EXPECT_EQ(Cell(table, 1, 1), "y");

    testsupport::LogCapture log;
    RawTable bad;
    EXPECT_FALSE(bad.LoadConfig("mb/json/t", config, {std::make_shared<BytesAsset>("mb/a", "id\tv\n1\t\xC3(\n")}));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("failed load table : mb/json/t, mb/a: not valid UTF-8 at line 2"),
              std::string::npos)
        << log.Errors()[0];
}

TEST_F(DescriptorTest, BadDescriptorsAreNamedWithWhereTheyAreWrong) {
    struct BadCase {
        const char* json;
        const char* where;
    };
    // Each case pairs a broken descriptor with the part of the message that must locate the fault:
    // line and column for a syntax error, or a member path such as fields[1].name for a wrong
    // type. Array positions count from 0.
    const std::vector<BadCase> cases = {
        {"{\"fields\": [\n  {\"name\": \"id\"},,\n]}", "line 2, column"},
        {R"({"fields": {"name": "id"}, "files": ["t"]})", "fields is not an array"},
        {R"({"fields": [{"name": "id"}, {"type": "int"}], "files": ["t"]})", "fields[1].name is not a string"},
        {R"({"fields": [{"name": "id"}, 3], "files": ["t"]})", "fields[1] is not an object"},
        {R"({"fields": [{"name": "id"}], "files": "t"})", "files is not an array"},
        {R"({"fields": [{"name": "id"}], "files": ["t", 2]})", "files[1] is not a string"},
        {R"({"fields": [{"name": "id", "index": "x"}], "files": ["t"]})", "fields[0].index"},
    };
    for (const BadCase& c : cases) {
        Resource("mb/json/bad.json", c.json);
        const auto errors = RefusedByEveryReader("mb/json/bad");
        ASSERT_EQ(errors.size(), 3u) << c.json;
        // rfind with start position 0 can match just at the beginning, so this tests a prefix. The
        // three readers word their prefixes differently but must share the location text.
        EXPECT_EQ(errors[0].rfind("failed load table : mb/json/bad\nmb/json/bad.json: ", 0), 0u) << errors[0];
        EXPECT_EQ(errors[1].rfind("MB: json to object error mb/json/bad.json: ", 0), 0u) << errors[1];
        EXPECT_EQ(errors[2].rfind("bad config file mb/json/bad \ntext", 0), 0u) << errors[2];
        for (const auto& e : errors) EXPECT_NE(e.find(c.where), std::string::npos) << e;
    }
}

TEST_F(DescriptorTest, ADescriptorWithoutFilesFailsTheTableReaders) {
    // The member here is "file", not "files", so the list is absent and not merely empty. RawTable
    // refuses this, although it accepts an empty "files" array.
    Resource("mb/json/t.json", R"({"fields": [{"name": "file"}, {"name": "use"}], "file": ["index_list"]})");
    // The start-up loader's own reader keeps its message for a table without files.
    EXPECT_EQ(RefusedByEveryReader("mb/json/t"), (std::vector<std::string>{"failed load table : mb/json/t\nmb/json/t.json: files is missing",
                                                      "MB: json to object error mb/json/t.json: files is missing",
                                                      "MBLoadVer: json empty files : mb/json/t"}));
}

TEST_F(DescriptorTest, LoadConfigRefusesATableOfAThousandColumns) {
    MBLoadAssistor::RawConfig config;
    // The limit counts the configured fields, not the cells in the text, which has a single
    // column. It keeps column indexes below 1000, where the mapping codes of repeated names begin.
    config.fields.assign(1000, {"c", "string", 0, false});
    config.files = {"a"};
    testsupport::LogCapture log;
    RawTable table;
    EXPECT_FALSE(table.LoadConfig("mb/json/t", config, {std::make_shared<BytesAsset>("mb/a", "c\n1\n")}));
    EXPECT_EQ(table.mCount, 0);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"failed load table : mb/json/t, 1000 columns, a table has at most 999"}));
    // The refused load leaves the table usable: the same object then accepts 999 columns.
    config.fields.resize(999);
    EXPECT_TRUE(table.LoadConfig("mb/json/t", config, {std::make_shared<BytesAsset>("mb/a", "c\n1\n")}));
    EXPECT_EQ(table.mCount, 1);
}

TEST_F(DescriptorTest, LoadTableConfigNamesAMissingOrNullDescriptor) {
    testsupport::LogCapture log;
    EXPECT_EQ(MBLoadAssistor::LoadTableConfig("mb/json/none"), nullptr);
    // The text "null" is valid JSON but describes no object, so it gets a message of its own,
    // different from that of a missing file.
    Resource("mb/json/null.json", "null");
    EXPECT_EQ(MBLoadAssistor::LoadTableConfig("mb/json/null"), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"MBLoadVer: failed load config : mb/json/none",
                                                      "MBLoadVer: bad json format : mb/json/null"}));
    // Table.LoadJson is silent about a missing descriptor.
    log.Clear();
    Table strings;
    EXPECT_FALSE(strings.LoadJson("mb/json/none", "mb/"));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DescriptorTest, EscapingFileNamesAreRefused) {
    // The names cover parent steps, "." segments, an absolute path, a backslash, a drive-like
    // prefix and an embedded 0. The last one needs an explicit length, because a string built from
    // the bare literal would stop at the 0.
    for (const std::string& name : std::vector<std::string>{"../up", "a/../../b", "./a", "a/./b", "/abs", "a\\b", "c:x", std::string("a\0b", 3)}) {
        std::string escaped;
        // Backslashes and 0 bytes are escaped for JSON, so the descriptor parses and the refusal
        // comes from the decoded name, not from a syntax error.
        for (char ch : name) escaped += ch == '\\' ? std::string("\\\\") : ch == '\0' ? std::string("\\u0000") : std::string(1, ch);
        Resource("mb/json/t.json", R"({"fields": [{"name": "id"}], "files": [")" + escaped + "\"]}");
        testsupport::LogCapture log;
        RawTable table;
        EXPECT_FALSE(table.LoadJson("mb/json/t", "mb/")) << escaped;
        ASSERT_EQ(log.Errors().size(), 1u) << escaped;
        EXPECT_EQ(log.Errors()[0].rfind("failed load table : mb/json/t\n", 0), 0u) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find("refused content name"), std::string::npos) << log.Errors()[0];
    }
}

TEST_F(DescriptorTest, TextThatIsNotUtf8FailsNamingFileAndLine) {
    Descriptor("t", {"id", "v"}, {"t"});
    Resource("mb/t.txt", "id\tv\n1\tok\n2\t\xFF\n");
    testsupport::LogCapture log;
    RawTable table;
    EXPECT_FALSE(table.LoadJson("mb/json/t", "mb/"));
    EXPECT_TRUE(AnyContains(log.Errors(), "[MB] not valid UTF-8 : mb/t.txt, line 3")) << log.Errors().size();
    Table strings;
    EXPECT_FALSE(strings.LoadJson("mb/json/t", "mb/"));
}

TEST_F(DescriptorTest, UseLettersChooseTheGameCode) {
    IndexList("a\tcu\nb\tx\nc\tU\nd\tu\ne\tC\nf\n");
    Table list;
    ASSERT_TRUE(list.LoadJson("mb/json/index_list", "mb/"));
    // The two columns are looked up by name, so the result does not depend on their order in the
    // list.
    const int use = Plumo::Excel::Field::FindField(list.Fields.Fields, "use");
    const int file = Plumo::Excel::Field::FindField(list.Fields.Fields, "file");
    std::vector<std::string> loaded;
    for (const auto& line : list.Lines)
        if (const std::string* name = Plumo::MBLoader::GetTableFile(*line, use, file)) loaded.push_back(*name);
    // "cu" and "x" select their tables, while a lone "u" or "c" in either case does not. Table "f"
    // has no use cell and is left out too.
    EXPECT_EQ(loaded, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace mbtest

namespace mbtest {
namespace {

// A file read with its decoded characters, for the id index of LoadCell.
class CharsAsset : public Plumo::RawAsset {
public:
    explicit CharsAsset(std::u16string chars) : mChars(std::move(chars)) {}
    std::string name() override { return "mb/patch"; }
    // c_str() guarantees a 0 unit after the last character, which charCount leaves out, in line
    // with how the test below passes its own text to LoadChars.
    const char16_t* charp() override { return mChars.c_str(); }
    std::int32_t charCount() override { return static_cast<std::int32_t>(mChars.size()); }

private:
    std::u16string mChars;
};

TEST(RawTableDict, IndexesByIdAndParsesPatchesWithoutApplyingThem) {
    Plumo::Excel::RawTable table;
    table.Fields.SetNames({"id", "v"});
    std::u16string text = u"id\tv\n2\ta\n5\tb\n9\tc\n";
    const int end = static_cast<int>(text.size());
    text.push_back(u'\0');
    table.LoadChars(text.data(), end);
    Plumo::Excel::RawTable::Dict dict;
    // The patch holds a new value for id 5, which exists in the table, so applying it would show
    // up as a changed cell.
    const RawTable::Files files = {std::make_shared<CharsAsset>(u"id\tv\n5\tpatched\n")};
    dict.Load(table, files);
    EXPECT_EQ(dict.mCount, 3);
    ASSERT_NE(dict.Get(5), nullptr);
    // The index returns the very line of the table's list, not a copy: id 5 is the second row,
    // hence the head's next.
    EXPECT_EQ(dict.Get(5), table.mHead->mNext);
    EXPECT_EQ(dict.Get(4), nullptr);
    // The recorded name shows that the patch file was processed, while the cell check after it
    // shows that the row still reads "b".
    EXPECT_EQ(dict.mFileUri, "mb/patch");
    EXPECT_EQ(Plumo::UTF8::UnitsToString(table.mHead->mNext->GetText(1)->mData, 1), "b");

    testsupport::LogCapture log;
    // LoadCell must stay silent both with a patch and with an empty file list.
    table.LoadCell(files);
    table.LoadCell({});
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DescriptorTest, DescriptorsPastTheNestingLimitAreRefusedNamingTheFile) {
    Resource("mb/t.txt", "id\n1\n");
    // The deep value goes either after the required members or before them, so the depth limit is
    // tried once they have been read and also ahead of them.
    auto cases = testsupport::HostileJsonCases(1, [](const std::string& deep, bool last) {
        const std::string members = R"("fields": [{"name": "id"}], "files": ["t"])";
        return last ? "{" + members + R"(, "note": )" + deep + "}" : R"({"note": )" + deep + ", " + members + "}";
    });
    // Here the nesting sits inside a member the readers do use, and the error must still name the
    // depth.
    cases.push_back({"50000 deep fields", R"({"fields": )" + testsupport::DeepArray(50000) + R"(, "files": ["t"]})", true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Resource("mb/json/deep.json", c.text);
        testsupport::LogCapture log;
        RawTable raw;
        Table strings;
        // The three readers run before any check, in the order that the error indexes below
        // expect.
        const bool rawRead = raw.LoadJson("mb/json/deep", "mb/");
        const bool stringsRead = strings.LoadJson("mb/json/deep", "mb/");
        const auto config = MBLoadAssistor::LoadTableConfig("mb/json/deep");
        if (c.refused) {
            EXPECT_FALSE(rawRead);
            EXPECT_FALSE(stringsRead);
            EXPECT_EQ(config, nullptr);
            const auto errors = log.Errors();
            ASSERT_EQ(errors.size(), 3u);
            EXPECT_EQ(errors[0].rfind("failed load table : mb/json/deep\nmb/json/deep.json: ", 0), 0u) << errors[0];
            EXPECT_EQ(errors[2].rfind("bad config file mb/json/deep \ntext", 0), 0u);
            for (const auto& e : errors) EXPECT_NE(e.find("deeper than 512 levels"), std::string::npos);
        } else {
            // Nesting within the limit in an unknown member such as "note" is ignored, and the
            // table loads as usual.
            EXPECT_TRUE(rawRead);
            EXPECT_EQ(raw.mCount, 1);
            EXPECT_TRUE(stringsRead);
            ASSERT_NE(config, nullptr);
            EXPECT_EQ(config->files, (std::vector<std::string>{"t"}));
            EXPECT_TRUE(log.Errors().empty());
        }
    }
}

TEST(MBSource, DecodeRoomIsComputedIn64BitsAndRefusedWhenTooLarge) {
    testsupport::LogCapture log;
    // Both results fit twice the byte count plus the last argument: 2 * 10 + 2 = 22 and 2 * 10 + 4
    // = 24.
    EXPECT_EQ(Plumo::MBSource::DecodeRoom("mb/a.txt", 10, 2), 22);
    EXPECT_EQ(Plumo::MBSource::DecodeRoom("mb/a.txt", 10, 4), 24);
    // The sum is 2 * 2147483647 + 2 = 4294967296, which would wrap to 0 in 32 bits and ask for no
    // room at all. Computed in 64 bits it is seen to be too large, so no value is returned and the
    // file is named in the log.
    EXPECT_EQ(Plumo::MBSource::DecodeRoom("mb/huge.txt", 0x7FFFFFFF, 2), std::nullopt);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"[MB] text too large to decode : mb/huge.txt, 2147483647 bytes"}));
}

}  // namespace
}  // namespace mbtest
