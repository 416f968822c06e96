// The text of one script table in native memory, read without decoding: the descriptor's
// fields, and the kept rows of one or more UTF-8 texts, every cell a byte span of the
// buffer its text was read into (the byte grammar of LuaToMBParser.h). Lines and cell
// arrays come from one bump heap released at once; the files read or handed to the table
// are released with it. Filled for one build of a column table (LuaToMBColumns.h) and
// disposed after it; it can then be filled again.
//
// Each text drops its own title rows (mTitleSize: 1 after construction, then the
// descriptor's "ignoreTitle"); a row without cells, or whose cells are all empty, is not
// kept; cells beyond the field count are dropped and a short row leaves GetText null.
//
// Also the cell parsers of the script side (ParseInt, ParseLong, ParseULong, ParseFloat).
//
// Main thread only; the heap is not shared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/RawData.h"
#include "foundation/TinyNativeHeap.h"
#include "masterdata/LuaToMBParser.h"
#include "masterdata/MBLoadAssistor.h"
#include "platform/ScriptLua.h"

namespace Plumo {
class RawAsset;
}

namespace LuaToMB {

using RawConfig = Plumo::MBLoadAssistor::RawConfig;
using RawField = Plumo::MBLoadAssistor::RawField;

// One cell: a span of the text buffer (no terminator after it).
struct RawText {
    std::uint8_t* mData;
    std::int32_t mSize;
};

// One kept row.
struct RawLine {
    RawLine* mNext;
    RawText* mTexts;      // mFieldCount slots
    std::int32_t mCount;  // slots filled

    // Slot idx, or null when idx is not below mCount.
    RawText* GetText(int idx) const { return idx >= 0 && idx < mCount ? mTexts + idx : nullptr; }
    RawLine* GetNext() const { return mNext; }
};

class RawTable {
public:
    using Files = std::vector<std::shared_ptr<Plumo::RawAsset>>;

    std::vector<RawField> mFields;
    std::int32_t mFieldCount = 0;
    RawLine* mHead = nullptr;
    RawLine* mTail = nullptr;
    std::int32_t mCount = 0;
    Plumo::TinyNativeHeap mHeap;
    std::vector<Plumo::RawData> mRawDatas;
    Files mRawFiles;
    std::int32_t mTitleIndex = 0;
    std::int32_t mTitleSize = 1;

    RawTable();
    virtual ~RawTable() { Dispose(); }
    RawTable(const RawTable&) = delete;
    RawTable& operator=(const RawTable&) = delete;

    // The descriptor uri + ".json" (ABLoadText), then each of its files "mb/" + f + ".txt"
    // (ABLoadRaw). False, logged, when the descriptor cannot be read or mapped or has no
    // "files", or a text cannot be read (the rows of earlier texts stay).
    bool LoadConfig(const std::string& uri);
    // A descriptor already mapped and files already read; the table owns the files.
    bool LoadConfig(const std::string& uri, const RawConfig& cfg, Files files);
    // The descriptor as JSON text and one text of len bytes at ptr (parsed in place).
    bool LoadData(const std::string& json, std::uint8_t* ptr, int len);
    // Maps json (`uri` names it in errors; throws) and takes its fields and title rows.
    RawConfig LoadJsonConfig(std::string_view json, std::string_view uri = "script descriptor");
    // Reads uri + ".txt" and appends its rows; false when it cannot be read.
    bool LoadText(const std::string& uri);
    // Appends the rows of one text; true.
    bool Parse(std::uint8_t* pos, std::uint8_t* end);

    // The grammar's callbacks: a cell into n (dropped beyond the field count); a row end,
    // giving the line that collects the next row (p null: the first line of a text).
    void AppendText(RawLine* n, std::uint8_t* p, std::uint8_t* e);
    RawLine* AppendLine(RawLine* p);

    // Rows, heap, read data and handed files released; ready to be filled again.
    virtual void Dispose();

private:
    // Bytes the grammar may change: the data's own buffer when it owns one, else a copy in
    // the heap (a byte array may be shared with the asset cache). Null for no room.
    std::uint8_t* Writable(const std::uint8_t* bytes, int count, bool owned);
    void SetConfig(const RawConfig& cfg);
};

// The cell parsers over the c bytes at p.
std::int32_t ParseInt(const std::uint8_t* p, int c);
std::int64_t ParseLong(const std::uint8_t* p, int c);
std::uint64_t ParseULong(const std::uint8_t* p, int c);
// Through a pushed Lua string and lua_tonumber (0 for what Lua does not take), as a float.
float ParseFloat(lua_State* L, const std::uint8_t* p, int c);

}  // namespace LuaToMB
