/*
 * Reads the same text format into Line objects that own their cells as UTF-8 strings. LoadText
 * fetches and checks the bytes, LoadBytes decodes them into a temporary buffer, and LoadChars runs
 * the grammar over it. The line being filled is owned by mCollecting, which moves into Lines when
 * a row is kept. WriteCell goes the other way and quotes a cell for output.
 */
#include "masterdata/Table.h"

#include "assets/AssetBundleManager.h"
#include "assets/RawData.h"
#include "foundation/NativeMemory.h"
#include "foundation/UTF8.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/ExcelGrammar.h"
#include "masterdata/MBSource.h"
#include "masterdata/RawTable.h"

namespace Plumo::Excel {

namespace {

// Holds the current line and t, the next free slot. AppendText advances t and AppendLine sets it
// back to 0, both by reference.
struct TableSink {
    Table& table;
    char16_t* p;
    Line* line;
    int t = 0;
    void Cell(int start, int pos) { table.AppendText(*line, t, p, start, pos); }
    void Row(int) { line = table.AppendLine(line, t); }
    void OpenQuote(int rowLine) {
        FWDebugUtil::LogWarning("[MB] unterminated quote, the rest of the text is one cell : line {0}", rowLine);
    }
};

}  // namespace

bool Table::LoadText(const std::string& uri) {
    RawData raw = AssetBundleManager::ABLoadRaw(uri, ".txt");
    if (!raw.valid()) return false;
    const std::int32_t count = raw.byteCount();
    const std::uint8_t* bytes = count > 0 ? raw.bytep() : nullptr;
    // Checked here so that bad text is logged and gives false; LoadBytes returns nothing, so a
    // caller could not see a failed decode.
    const std::int64_t bad = MBSource::FindBadUtf8(bytes, bytes ? count : 0);
    if (bad >= 0) {
        FWDebugUtil::LogError("[MB] not valid UTF-8 : {0}, line {1}", uri + ".txt", MBSource::LineOf(bytes, bad));
        return false;
    }
    LoadBytes(bytes, bytes ? count : 0);
    raw.Dispose();
    return true;
}

void Table::LoadBytes(const std::uint8_t* data, int size) {
    int units = 0;
    char16_t* chars = UTF8::GetNativeChars(data, size < 0 ? 0 : size, units);
    if (!chars) return;
    // Frees the buffer even if LoadChars throws. The buffer may go afterwards because the cells
    // hold their own strings.
    const std::unique_ptr<char16_t, void (*)(char16_t*)> owned(chars, [](char16_t* c) { NativeMemory::Free(c); });
    LoadChars(chars, units);
}

void Table::LoadChars(char16_t* pBytes, int end) {
    if (!Fields.HasFields) CreateFields(ParseTitle(pBytes, end));
    mCollecting = NewLine(IgnoreTitle ? nullptr : this);
    TableSink sink{*this, pBytes, mCollecting.get()};
    ExcelGrammar::Run(pBytes, end, sink);
    // Drops the line begun after the last kept row, which never received an owner in Lines.
    mCollecting.reset();
}

int Table::ParseTitle(const char16_t* data, int end) { return RawTable::ParseTitle(data, end); }

void Table::AppendText(Line& n, int& t, const char16_t* data, int startPos, int pos) {
    if (t >= Fields.Count()) return;
    // The slot exists because NewLine sized Cells to the field count, which t was just checked
    // against.
    n.Cells[static_cast<std::size_t>(t)] = UTF8::UnitsToString(data + startPos, pos - startPos);
    ++t;
}

Line* Table::AppendLine(Line* n, int& t) {
    const int cells = t;
    t = 0;
    if (!n->Owner) {
        // The title row: the first row end with at least one cell discards it.
        if (cells > 0) mCollecting = NewLine(this);
        else
            for (auto& cell : n->Cells) cell.reset();
        return mCollecting.get();
    }
    bool empty = true;
    for (const auto& cell : n->Cells)
        if (cell && !cell->empty()) {
            empty = false;
            break;
        }
    if (empty) {
        // Leftover empty strings must go before the line is reused, or a shorter next row would
        // show them as supplied cells.
        for (auto& cell : n->Cells) cell.reset();
        return n;
    }
    // n is the line mCollecting owns. Moving the pointer does not move the Line, but the grammar
    // must go on with the new one returned below.
    Lines.push_back(std::move(mCollecting));
    mCollecting = NewLine(this);
    return mCollecting.get();
}

std::unique_ptr<Line> Table::NewLine(Table* owner) {
    auto line = std::make_unique<Line>();
    line->Owner = owner;
    line->Cells.resize(static_cast<std::size_t>(Fields.Count()));
    return line;
}

void Table::WriteCell(std::ostream& sw, const std::string* ctx) {
    if (ctx) WriteCell(sw, std::string_view(*ctx));
}

// The text a"b holds a quote, so it is written as "a""b", six characters for three. Plain text
// goes out without added quotes.
void Table::WriteCell(std::ostream& sw, std::string_view ctx) {
    if (ctx.empty()) return;
    const bool quote = ctx.find_first_of("\t\n\r\"") != std::string_view::npos;
    if (quote) sw.put('"');
    for (const char c : ctx) {
        if (c == '\0') continue;
        if (quote && c == '"') sw.put('"');
        sw.put(c);
    }
    if (quote) sw.put('"');
}

}  // namespace Plumo::Excel
