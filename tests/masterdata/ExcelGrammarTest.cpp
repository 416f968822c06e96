// The text format: one table of texts and the rows they give, read through RawTable and
// Table alike; the parser's events; MakeNewline and WriteCell.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/UTF8.h"
#include "masterdata/ExcelParser.h"
#include "masterdata/RawTable.h"
#include "masterdata/Table.h"
#include "Units.h"
#include "support/TestSupport.h"

namespace {

using Plumo::Excel::Parser;
using Plumo::Excel::RawTable;
using Plumo::Excel::Table;
using Rows = std::vector<std::vector<std::string>>;

using mbtest::U16;

// The rows of a RawTable that read each text (cells up to each line's mCount).
Rows RawRows(const std::vector<std::string>& texts) {
    RawTable table;
    std::vector<std::u16string> buffers;
    // The cells are read back as mData and mSize after the last text has loaded, so the units must
    // stay where they are until then. A short string holds its units inside the string object, and
    // growing the vector would move them.
    buffers.reserve(texts.size());
    for (const std::string& text : texts) {
        buffers.push_back(U16(text));
        // The end index is taken before the 0 unit goes on, so "h\na" gives 3 and the terminator
        // sits at that index, outside the counted text.
        const int end = static_cast<int>(buffers.back().size());
        buffers.back().push_back(u'\0');
        table.LoadChars(buffers.back().data(), end);
    }
    Rows rows;
    for (auto* line = table.mHead; line; line = line->GetNext()) {
        rows.emplace_back();
        for (int i = 0; i < line->mCount; ++i)
            rows.back().push_back(Plumo::UTF8::UnitsToString(line->GetText(i)->mData, line->GetText(i)->mSize));
        EXPECT_EQ(line->GetText(line->mCount), nullptr);
    }
    EXPECT_EQ(table.mCount, static_cast<int>(rows.size()));
    return rows;
}

// The same through Table (cells up to the last one the row supplied).
Rows TableRows(const std::vector<std::string>& texts) {
    Table table;
    for (const std::string& text : texts) {
        // This buffer is gone before the rows are read, unlike those of RawRows, so the Table's
        // cells have to hold their own text by then.
        std::u16string buffer = U16(text);
        const int end = static_cast<int>(buffer.size());
        buffer.push_back(u'\0');
        table.LoadChars(buffer.data(), end);
    }
    Rows rows;
    for (const auto& line : table.Lines) {
        rows.emplace_back();
        // A null slot means the row gave no such cell, which differs from an empty string. Testing
        // it before the dereference lets "a\tb" under three titles come out as two cells.
        for (std::size_t i = 0; i < line->Cells.size() && line->Cells[i]; ++i) rows.back().push_back(*line->Cells[i]);
    }
    return rows;
}

// One expected result serves both tables, so a case also states that RawTable and Table agree.
struct Case {
    const char* what;
    std::vector<std::string> texts;
    Rows rows;
};

TEST(ExcelGrammar, TextsGiveTheirRowsThroughBothTables) {
    using namespace std::string_literals;
    // The texts with a 0 unit need the s suffix: built from a plain literal, the std::string would
    // stop at the first 0 and the case would test a shorter text.
    const std::vector<Case> cases = {
        {"empty text", {""}, {}},
        {"title only", {"h1\th2\th3"}, {}},
        {"short row leaves slots unfilled", {"h1\th2\th3\na\tb\n"}, {{"a", "b"}}},
        {"row of TABs and empty line are not kept", {"h\th\n\t\t\n\nx\ty\n"}, {{"x", "y"}}},
        {"quoted TAB and line break stay in the cell", {"h\th\n\"a\tb\nc\"\td\n"}, {{"a\tb\nc", "d"}}},
        {"doubled quote", {"h\n\"x\"\"y\"\n"}, {{"x\"y"}}},
        {"text after a closing quote is appended", {"h\th\n\"ab\"cd\te\n"}, {{"abcd", "e"}}},
        {"a quote inside a plain cell is ordinary", {"h\na\"b\n"}, {{"a\"b"}}},
        {"CR LF, lone CR and lone LF each end a row", {"h\r\na\rb\nc\r\nd"}, {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"a lone CR as the last unit adds no row", {"h\na\r"}, {{"a"}}},
        {"a CR as the last unit stops without a cell", {"h\th\na\t\r"}, {{"a"}}},
        {"last row without a row end", {"h\nlast"}, {{"last"}}},
        {"cells beyond the fields are dropped", {"h1\th2\na\tb\tc\td\n"}, {{"a", "b"}}},
        {"unterminated quote: the rest is one cell", {"h\n\"abc\tdef\nxyz"}, {{"\"abc\tdef\nxyz"}}},
        {"a quote as the last unit is a one-quote cell", {"h\th\na\t\""}, {{"a", "\""}}},
        {"a trailing TAB adds no cell", {"h\th\na\t"}, {{"a"}}},
        {"a 0 unit after a closing quote ends the parse", {"h\th\n\"a\"\0b\tc\nd\te"s}, {{"a"}}},
        {"a 0 unit among appended units ends the parse", {"h\th\n\"a\"x\0y\tc\nd\te"s}, {{"ax"}}},
        {"closing quote then CR as the last unit", {"h\n\"a\"\r"}, {{"a"}}},
        {"the byte-order mark stays in the dropped title", {"\xEF\xBB\xBFh\na\n"}, {{"a"}}},
        {"each text drops its own title row", {"h\th\na\t1\n", "h\th\nb\t2\n"}, {{"a", "1"}, {"b", "2"}}},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_EQ(RawRows(c.texts), c.rows) << "RawTable: " << c.what;
        EXPECT_EQ(TableRows(c.texts), c.rows) << "Table: " << c.what;
    }
}

TEST(ExcelGrammar, AnUnterminatedQuoteIsWarnedWithItsLine) {
    testsupport::LogCapture log;
    RawTable table;
    table.SetCurrentFile("mb/open.txt");
    std::u16string text = U16("h\na\n\"open\nmore");
    const int end = static_cast<int>(text.size());
    text.push_back(u'\0');
    table.LoadChars(text.data(), end);
    // Two rows: "a", and the open quote's remainder, which is kept as a cell and not thrown away.
    EXPECT_EQ(table.mCount, 2);
    EXPECT_EQ(table.mOpenQuotes, 1);
    ASSERT_EQ(log.Texts(engine::LogType::Warning).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogType::Warning)[0].find("mb/open.txt, line 3"), std::string::npos);
    EXPECT_EQ(table.mTail->mLine, 3);
}

// Flattens the callbacks into one list so that their order can be compared. A cell whose text is
// "|" would look like a row end, so the inputs avoid it.
class Recorder : public Parser {
public:
    std::vector<std::string> events;
    void AppendText(char16_t* p, int n) override { events.push_back(Plumo::UTF8::UnitsToString(p, n)); }
    void AppendLine() override { events.push_back("|"); }
};

TEST(ExcelGrammar, TheParserReportsCellsAndRowEndsEndingWithOne) {
    Recorder empty;
    char16_t none[1] = {u'\0'};
    empty.Parse(none, 0);
    // Even an empty text reports one row end; the tables turn that into no row, as the "empty
    // text" case shows.
    EXPECT_EQ(empty.events, (std::vector<std::string>{"|"}));

    Recorder r;
    std::u16string text = U16("a\t\"b\"\"c\"\nd\n");
    const int end = static_cast<int>(text.size());
    text.push_back(u'\0');
    r.Parse(text.data(), end);
    // The last LF ends the row of "d", and the end of the text then reports one more row end,
    // hence the two marks in a row.
    EXPECT_EQ(r.events, (std::vector<std::string>{"a", "b\"c", "|", "d", "|", "|"}));
}

TEST(ExcelGrammar, MakeNewlineJoinsBackslashN) {
    std::u16string text = u"a\\nb";
    // The four units a, backslash, n, b are rewritten in place to three. The return value is the
    // new length; the string object still has size 4, so just its first three units are compared.
    EXPECT_EQ(Parser::MakeNewline(text.data(), 4), 3);
    EXPECT_EQ(text.substr(0, 3), u"a\nb");
    std::u16string plain = u"a\\b";
    // A backslash before another letter is left alone, and the length comes back unchanged.
    EXPECT_EQ(Parser::MakeNewline(plain.data(), 3), 3);
    EXPECT_EQ(plain, u"a\\b");
}

TEST(ExcelGrammar, WriteCellQuotesWhatNeedsIt) {
    // A quote, TAB or line break puts the cell in quotes, with inner quotes doubled, which is the
    // form the parser undoes. A 0 unit is dropped, since it would end the parse; the explicit
    // length 4 gets it into the string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain", "plain"},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a\tb", "\"a\tb\""},
        {"line\nbreak", "\"line\nbreak\""},
        {std::string("n\0ul", 4), "nul"},
    };
    for (const auto& [cell, written] : cases) {
        std::ostringstream out;
        Table::WriteCell(out, std::string_view(cell));
        EXPECT_EQ(out.str(), written) << cell;
    }
    std::ostringstream none;
    // The cast selects the pointer overload. A null cell writes nothing, the same as an empty
    // string, so the two can't be told apart in the written text.
    Table::WriteCell(none, static_cast<const std::string*>(nullptr));
    EXPECT_EQ(none.str(), "");
}

}  // namespace
