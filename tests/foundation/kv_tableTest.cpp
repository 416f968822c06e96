/*
 * Tests reading tab-separated text into columns, from single lines and cells up to whole tables
 * and files. The low-level readers return raw bytes with their separator, while table cells come
 * out trimmed and as valid UTF-8. Absent data is nullopt, which is kept distinct from empty data
 * and from errors that throw.
 */
#include "foundation/kv_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using Column = kv_table::Column;
using std::nullopt;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::optional<std::vector<std::uint8_t>> Some(std::string_view text) { return Bytes(text); }

TEST(kv_tableTest, ReadLineAndPart) {
    const auto dat = Bytes("x\ny");
    // The line end stays in the result, so offset plus size is where the next line starts: 0 + 2
    // leads to "y".
    EXPECT_EQ(kv_table::readLine(dat, 0), Some("x\n"));
    EXPECT_EQ(kv_table::readLine(dat, 2), Some("y"));
    EXPECT_EQ(kv_table::readLine(dat, 3), nullopt);
    EXPECT_EQ(kv_table::readLine(dat, 50), nullopt);
    EXPECT_EQ(kv_table::readLine({}, 0), nullopt);

    const auto row = Bytes("a\tb\nc");
    EXPECT_EQ(kv_table::readPart(row, 0), Some("a\t"));
    // A cell ends at a tab or a line end, whichever comes first.
    EXPECT_EQ(kv_table::readPart(row, 2), Some("b\n"));
    EXPECT_EQ(kv_table::readPart(row, 4), Some("c"));
    EXPECT_EQ(kv_table::readLine(row, 0), Some("a\tb\n"));
    EXPECT_THROW(kv_table::readPart(row, -1), std::out_of_range);
}

TEST(kv_tableTest, ColumnsOfATable) {
    const struct {
        const char* dat;
        bool readTitle, completeTable;
        // A column lists its title, if read, then its cells from top to bottom. In the first
        // input, row two has no cell for a: column a stops after "1" unless completeTable pads it
        // with nullopt to the length of b.
        std::optional<std::vector<Column>> expected;
    } cases[] = {
        {"a\tb\n1\t2\n\t3\n", true, false, std::vector<Column>{{"a", "1"}, {"b", "2", "3"}}},
        {"a\tb\n1\t2\n\t3\n", true, true, std::vector<Column>{{"a", "1", nullopt}, {"b", "2", "3"}}},
        {"a\tb\n1\t2\n\t3\n", false, false, std::vector<Column>{{"1"}, {"2", "3"}}},
        {"a\tb\n1\t2\n\t3\n", false, true, std::vector<Column>{{"1", nullopt}, {"2", "3"}}},
        // A later entry after empty rows lands at its row's index.
        {"a\tb\n\t1\n\n2\t3\n", true, false,
         std::vector<Column>{{"a", nullopt, nullopt, "2"}, {"b", "1", nullopt, "3"}}},
        {"a\tb", true, false, std::vector<Column>{{"a"}, {"b"}}},
        {"", true, false, nullopt},
        // A title row ending with a tab and nothing after it.
        {"a\t", true, false, nullopt},
        // Windows line ends, padding and a full-width space are trimmed; no data ending.
        {" a \t b\r\n 1\t\xE3\x80\x80" "2\xE3\x80\x80\r\n3", true, false,
         std::vector<Column>{{"a", "1", "3"}, {"b", "2"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kv_table::readFromBytes(Bytes(c.dat), c.readTitle, c.completeTable), c.expected)
            << '"' << c.dat << "\" title " << c.readTitle << " complete " << c.completeTable;
    }
}

TEST(kv_tableTest, RowWiderThanTheTitlesFails) {
    EXPECT_THROW(kv_table::readFromBytes(Bytes("a\tb\n1\t2\t3\n"), true, false), std::runtime_error);
    // As wide as the titles is fine, even at the end of the data.
    EXPECT_NO_THROW(kv_table::readFromBytes(Bytes("a\tb\n1\t2"), true, false));
}

TEST(kv_tableTest, CellTextIsWellFormedUtf8) {
    EXPECT_EQ(kv_table::CellText(Bytes("  caf\xC3\xA9\t")), "caf\xC3\xA9");
    // A byte that cannot be UTF-8 becomes U+FFFD, encoded as EF BF BD; the two-byte fragment below
    // yields just one.
    EXPECT_EQ(kv_table::CellText(Bytes("x\xFFy")), "x\xEF\xBF\xBDy");
    EXPECT_EQ(kv_table::CellText(Bytes("\xE4\xB8")), "\xEF\xBF\xBD");  // cut-off sequence
    EXPECT_EQ(kv_table::CellText(Bytes(" \t\n")), "");
}

TEST(kv_tableTest, ReadFile) {
    testsupport::TempDir dir("kv_table");
    const auto path = dir / "table.txt";
    // The length 9 is needed because the text holds a zero byte, where a plain C string would end.
    const std::string content("a\tb\n1\t\x00\x01\n", 9);
    {
        // The inner scope closes the stream, so the bytes are flushed before readFile opens the
        // path.
        std::ofstream out(path, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    EXPECT_EQ(kv_table::readFile(path), Some(content));

    std::ofstream(dir / "empty.txt").close();
    // An empty file gives an empty array, not nullopt; a missing one throws.
    EXPECT_EQ(kv_table::readFile(dir / "empty.txt"), Some(""));
    EXPECT_THROW(kv_table::readFile(dir / "missing.txt"), std::runtime_error);
}

}  // namespace
