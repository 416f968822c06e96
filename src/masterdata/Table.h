// The string-object master-data table: a list of Line objects holding UTF-8 string cells,
// read with the same grammar as RawTable (ExcelGrammar.h). The synchronous loader reads
// the table list with it. A cell the row did not supply is none.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "masterdata/ExcelField.h"

namespace Plumo::Excel {

class Table;

class Line {
public:
    // The table; null marks the title row while it is being read.
    Table* Owner = nullptr;
    std::vector<std::optional<std::string>> Cells;

    // Cell idx, or null for a cell the row did not supply (or one past the fields).
    const std::string* Item(int idx) const {
        if (idx < 0 || static_cast<std::size_t>(idx) >= Cells.size() || !Cells[static_cast<std::size_t>(idx)])
            return nullptr;
        return &*Cells[static_cast<std::size_t>(idx)];
    }
};

class Table {
public:
    FieldSet Fields;
    std::vector<std::unique_ptr<Line>> Lines;
    bool IgnoreTitle = true;

    // Line idx; throws std::out_of_range past the last line.
    Line& Item(int idx) const { return *Lines.at(static_cast<std::size_t>(idx)); }

    // Reads uri + ".txt" (ABLoadRaw); false when it cannot be read or is not valid UTF-8
    // (logged with file and line).
    bool LoadText(const std::string& uri);
    // Decodes the bytes into a temporary buffer and reads them (nothing for bad UTF-8).
    void LoadBytes(const std::uint8_t* data, int size);
    void LoadChars(char16_t* pBytes, int end);
    static int ParseTitle(const char16_t* data, int end);
    void CreateFields(int cnt) { Fields.SetUnnamed(cnt); }

    // The descriptor reader (MBDescriptor.cpp).
    bool LoadJson(const std::string& uri, const std::string& fileDir);

    // Writes one cell in the text format: nothing for none or an empty text; a text with
    // a TAB, LF, CR or double quote between double quotes with inner quotes doubled; any
    // other text as it is. NUL characters are never written.
    static void WriteCell(std::ostream& sw, const std::string* ctx);
    static void WriteCell(std::ostream& sw, std::string_view ctx);

    // The grammar's callbacks: store [startPos, pos) in slot t of n; close the row of n and
    // give the line for the next row.
    void AppendText(Line& n, int& t, const char16_t* data, int startPos, int pos);
    Line* AppendLine(Line* n, int& t);

private:
    std::unique_ptr<Line> NewLine(Table* owner);

    std::unique_ptr<Line> mCollecting;
};

}  // namespace Plumo::Excel
