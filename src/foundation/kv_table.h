// Splitting of tab-separated UTF-8 bytes into lines, cells and columns.
//
// A cell runs to the first tab or line feed and includes it; a line to the first line
// feed. A table's first row gives the column titles; every later row gives at most one
// entry per column, placed at the row's index (earlier gaps filled with none), and empty
// cells give nothing. Cell texts are the bytes read as UTF-8 (ill-formed sequences become
// U+FFFD) and trimmed of white space.
//
// Static and stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

class kv_table {
public:
    static constexpr std::uint8_t _t = 9;   // tab
    static constexpr std::uint8_t _n = 10;  // line feed

    using Bytes = std::vector<std::uint8_t>;
    // One column: entries that are none where a row left the column empty.
    using Column = std::vector<std::optional<std::string>>;

    // None when start is at or past the end of dat; else the bytes from start through the
    // first line feed (included), or to the end when none follows. Throws
    // std::out_of_range for a negative start.
    static std::optional<Bytes> readLine(std::span<const std::uint8_t> dat, int start);
    // The same, ending at the first tab or line feed (included).
    static std::optional<Bytes> readPart(std::span<const std::uint8_t> dat, int start);

    // The table's columns in title order: the title followed by the column's entries when
    // readTitle is set, else the entries alone. With completeTable, shorter columns are
    // filled with none up to the longest. None for empty data, and when the title row ends
    // with a tab but no cell follows. Throws std::runtime_error for a row with more cells
    // than the title row.
    static std::optional<std::vector<Column>> readFromBytes(std::span<const std::uint8_t> dat, bool readTitle,
                                                            bool completeTable);

    // All bytes of the file at path (a full path). When fewer bytes are read than the
    // file's length, logs the error "data read error" and returns none. Throws
    // std::runtime_error when the file cannot be opened or read.
    static std::optional<Bytes> readFile(const std::filesystem::path& path);

    // The cell bytes as text: read as UTF-8, trimmed of white space.
    static std::string CellText(std::span<const std::uint8_t> cell);
};
