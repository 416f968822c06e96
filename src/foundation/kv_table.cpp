/*
 * Cuts tab-separated bytes into cells and lines, and builds whole tables column by column. The
 * single-piece readers and the table reader all measure with PieceLength, so a piece keeps its
 * stop byte, and the table reader looks at that last byte to learn whether the row goes on.
 * CellText makes the bytes valid UTF-8 before it trims them, an order Trim depends on because it
 * decodes without checks. Loading a file is separate and parses nothing.
 */
#include "foundation/kv_table.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/UTF8.h"

namespace {

// The length of the piece from start through the first byte of stops (included), or to
// the end; none when start is at or past the end.
template <std::size_t N>
std::optional<std::size_t> PieceLength(std::span<const std::uint8_t> dat, int start,
                                       const std::uint8_t (&stops)[N]) {
    // Tested before the cast: as an unsigned size, -1 would pass for a start beyond the end and
    // give none instead of an error.
    if (start < 0) throw std::out_of_range("kv_table: negative start");
    const auto from = static_cast<std::size_t>(start);
    if (from >= dat.size()) return std::nullopt;
    const auto rest = dat.subspan(from);
    const auto it = std::find_first_of(rest.begin(), rest.end(), std::begin(stops), std::end(stops));
    // The + 1 counts the stop byte. For "ab", tab, "c", line feed and the cell stops, start 0
    // gives 3, start 3 gives 2 and start 5 gives none. A length is thus at least 1.
    return it == rest.end() ? rest.size() : static_cast<std::size_t>(it - rest.begin()) + 1;
}

constexpr std::uint8_t kLineStops[] = {kv_table::_n};
constexpr std::uint8_t kCellStops[] = {kv_table::_t, kv_table::_n};

// The code point starting at text[i] of well-formed UTF-8, and its length.
char32_t CodePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    // The lead byte alone sets the length and the text's end is not checked, so i must be at the
    // first byte of a whole character. E3 80 80 has length 3 and starts as 3; two shifts by 6 make
    // it U+3000.
    const auto b = static_cast<std::uint8_t>(text[i]);
    length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
    return cp;
}

// The range 0x09 to 0x0D holds tab and line feed, which is how a cell loses its stop byte. U+200B
// and U+FEFF are not in the set, so Trim stops at them.
bool IsWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t len = 0;
        if (!IsWhiteSpace(CodePointAt(text, begin, len))) break;
        begin += len;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Steps back over continuation bytes (10xxxxxx) to the character's lead byte, since
        // CodePointAt cannot start in the middle of one.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t len = 0;
        if (!IsWhiteSpace(CodePointAt(text, start, len))) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

std::optional<kv_table::Bytes> kv_table::readLine(std::span<const std::uint8_t> dat, int start) {
    const auto len = PieceLength(dat, start, kLineStops);
    if (!len) return std::nullopt;
    const auto piece = dat.subspan(static_cast<std::size_t>(start), *len);
    return Bytes(piece.begin(), piece.end());
}

std::optional<kv_table::Bytes> kv_table::readPart(std::span<const std::uint8_t> dat, int start) {
    const auto len = PieceLength(dat, start, kCellStops);
    if (!len) return std::nullopt;
    const auto piece = dat.subspan(static_cast<std::size_t>(start), *len);
    return Bytes(piece.begin(), piece.end());
}

std::string kv_table::CellText(std::span<const std::uint8_t> cell) { return Trim(Plumo::UTF8::ToValidUtf8(cell)); }

std::optional<std::vector<kv_table::Column>> kv_table::readFromBytes(std::span<const std::uint8_t> dat,
                                                                     bool readTitle, bool completeTable) {
    if (dat.empty()) return std::nullopt;
    // Keeps offset, an int that grows up to the data size, from overflowing.
    if (dat.size() > static_cast<std::size_t>(INT32_MAX)) throw std::runtime_error("kv_table: data too large");

    int offset = 0;
    // A cell at offset: its bytes, and whether a tab ends it.
    auto nextCell = [&](std::span<const std::uint8_t>& cell) {
        const auto len = PieceLength(dat, offset, kCellStops);
        if (!len) return false;
        cell = dat.subspan(static_cast<std::size_t>(offset), *len);
        offset += static_cast<int>(*len);
        return true;
    };

    std::vector<std::string> titles;
    std::span<const std::uint8_t> cell;
    // A tab promises another cell, so a title row cut off after one gives no table. A last title
    // without a line feed is accepted.
    do {
        if (!nextCell(cell)) return std::nullopt;
        titles.push_back(CellText(cell));
    } while (cell.back() == _t);

    std::vector<Column> columns(titles.size());
    // Blank lines count as rows. With titles id and name, the rows "1" + tab, a blank line and "2"
    // + tab + "b" give id = 1, none, 2 and name = none, none, b.
    for (std::size_t row = 0;; ++row) {
        std::size_t col = 0;
        bool ended = false;
        do {
            // The data ends either after the last line feed or after a row's trailing tab. Both
            // finish the table, and entries already stored from a cut-off row stay.
            if (!nextCell(cell)) {
                ended = true;
                break;
            }
            // Tested before the text is looked at, so an empty extra cell counts too: with two
            // titles, a tab after the second value opens a third cell and throws.
            if (col >= columns.size())
                throw std::runtime_error("kv_table: row " + std::to_string(row) + " has more cells than the title row");
            std::string text = CellText(cell);
            if (!text.empty()) {
                Column& column = columns[col];
                // A column holds at most row entries here, so after the resize the push lands
                // exactly at index row.
                if (column.size() < row) column.resize(row);
                column.push_back(std::move(text));
            }
            ++col;
        } while (cell.back() == _t);
        if (ended) break;
    }

    // The longest column sets the length, not the number of rows: trailing rows with only empty
    // cells leave no trace.
    if (completeTable) {
        std::size_t longest = 0;
        for (const auto& column : columns) longest = std::max(longest, column.size());
        for (auto& column : columns) column.resize(longest);
    }

    std::vector<Column> result;
    result.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Column out;
        out.reserve(columns[i].size() + (readTitle ? 1 : 0));
        if (readTitle) out.emplace_back(std::move(titles[i]));
        for (auto& entry : columns[i]) out.push_back(std::move(entry));
        result.push_back(std::move(out));
    }
    return result;
}

std::optional<kv_table::Bytes> kv_table::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("kv_table: cannot open " + path.string());
    const std::uintmax_t length = std::filesystem::file_size(path);
    Bytes data(static_cast<std::size_t>(length));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A short read sets only the end and fail bits, so it passes this test and is caught by the
    // count below. An empty file gives an empty array, not none.
    if (in.bad()) throw std::runtime_error("kv_table: cannot read " + path.string());
    if (static_cast<std::uintmax_t>(in.gcount()) < length) {
        FWDebugUtil::LogError("data read error");
        return std::nullopt;
    }
    return data;
}
