/*
 * Turns tab-separated bytes into a linked list of rows whose cells point into the text buffers.
 * Each loading call takes the descriptor's fields first, then runs every text through Parse, where
 * a Collector fills one open line and hands it back to AppendLine at each row end. The fields must
 * come first because they fix how many cell slots a line gets. Rows, copied text and kept files
 * live until Dispose, which releases them together.
 */
#include "masterdata/LuaToMBRawTable.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "assets/AssetBundleManager.h"
#include "assets/RawAsset.h"
#include "foundation/JsonMapper.h"
#include "foundation/log/FWDebugUtil.h"

namespace LuaToMB {

namespace {



// The grammar's cells and row ends, into the table's current line.
class Collector : public Parser {
public:
    // Passing null gives a new line without linking anything, so each text starts on a line of its
    // own.
    explicit Collector(RawTable& table) : mTable(table), mLine(table.AppendLine(nullptr)) {}
    void AppendText(std::uint8_t* p, std::uint8_t* e) override { mTable.AppendText(mLine, p, e); }
    void AppendLine() override { mLine = mTable.AppendLine(mLine); }

private:
    RawTable& mTable;
    RawLine* mLine;
};

}  // namespace

RawTable::RawTable() { mRawDatas.reserve(10); }

void RawTable::SetConfig(const RawConfig& cfg) {
    mTitleSize = cfg.ignoreTitle;
    mFields = cfg.fields;
    mFieldCount = static_cast<std::int32_t>(mFields.size());
}

RawConfig RawTable::LoadJsonConfig(std::string_view json, std::string_view uri) {
    RawConfig cfg = Plumo::MBLoadAssistor::ReadConfig(json, uri);
    SetConfig(cfg);
    return cfg;
}

bool RawTable::LoadConfig(const std::string& uri) {
    RawConfig cfg;
    try {
        const std::optional<std::string> text = Plumo::AssetBundleManager::ABLoadText(uri, ".json");
        if (!text) throw std::runtime_error(uri + ".json: no descriptor text");
        cfg = LoadJsonConfig(*text, uri);
        // The mapper reads an absent "files" as none; a descriptor needs the member.
        if (!JsonMapper::Json::parse(*text).contains("files"))
            throw std::runtime_error(uri + ".json: files is missing");
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("LuaToMB.RawTable failed LoadJson : {0}\n{1}", uri, e.what());
        return false;
    }
    // Rows of successive files join one list in the descriptor's order, and the first text that
    // fails ends the load.
    for (const std::string& f : cfg.files) {
        const std::string name = "mb/" + f;
        if (!LoadText(name)) {
            FWDebugUtil::LogError("LuaToMB failed load table text : {0}", name);
            return false;
        }
    }
    return true;
}

bool RawTable::LoadConfig(const std::string& uri, const RawConfig& cfg, Files files) {
    try {
        SetConfig(cfg);
        // Taken over before the loop, so Dispose reaches every file even when one of them fails
        // the load.
        mRawFiles = std::move(files);
        for (const auto& file : mRawFiles) {
            const std::int32_t count = file ? file->byteCount() : 0;
            const std::uint8_t* bytes = file && count > 0 ? file->bytep() : nullptr;
            // An empty file is accepted without bytes; a null entry, or a file that reports a size
            // but gives no bytes, fails the table.
            if (!file || (count > 0 && !bytes)) {
                FWDebugUtil::LogError("LuaToMB file data is null, may be multiple used : {0}",
                                      file ? file->name() : std::string());
                return false;
            }
            // Passing false forces a copy, because unescaping quotes would otherwise write into
            // bytes that others may share.
            std::uint8_t* text = Writable(bytes, count, false);
            if (count > 0 && !text) throw std::runtime_error(file->name() + ": no memory for the text");
            Parse(text, text + (count > 0 ? count : 0));
        }
        return true;
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("LuaToMB.RawTable failed load table : {0}\n{1}", uri, e.what());
        return false;
    }
}

bool RawTable::LoadData(const std::string& json, std::uint8_t* ptr, int len) {
    try {
        LoadJsonConfig(json);
        if (len < 0) len = 0;
        // Cells point straight into the caller's buffer, which therefore has to outlive the rows.
        Parse(ptr, ptr + len);
        return true;
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("LuaToMB.RawTable failed LoadConfig : {0}\n{1}", json, e.what());
        return false;
    }
}

bool RawTable::LoadText(const std::string& uri) {
    Plumo::RawData data = Plumo::AssetBundleManager::ABLoadRaw(uri, ".txt");
    if (!data.valid()) return false;
    const std::int32_t count = data.byteCount();
    // Ownership and the byte pointer are read before data is moved away below.
    const bool owned = data.raw() != nullptr;
    const std::uint8_t* bytes = count > 0 ? data.bytep() : nullptr;
    // Kept until Dispose, because an owned buffer is parsed in place and the cells go on pointing
    // into it.
    mRawDatas.push_back(std::move(data));
    std::uint8_t* text = count > 0 ? Writable(bytes, count, owned) : nullptr;
    if (count > 0 && !text) return false;
    Parse(text, text + (count > 0 ? count : 0));
    return true;
}

std::uint8_t* RawTable::Writable(const std::uint8_t* bytes, int count, bool owned) {
    if (count <= 0 || !bytes) return nullptr;
    if (owned) return const_cast<std::uint8_t*>(bytes);
    auto* copy = static_cast<std::uint8_t*>(mHeap.AllocateChunk(count));
    if (copy) std::memcpy(copy, bytes, static_cast<std::size_t>(count));
    return copy;
}

bool RawTable::Parse(std::uint8_t* pos, std::uint8_t* end) {
    // The title count restarts here: with a title size of 1, two texts of three non-blank rows
    // each give four kept rows.
    mTitleIndex = 0;
    Collector collector(*this);
    if (pos && end > pos) {
        collector.Parse(pos, end);
    } else {
        collector.AppendLine();  // an empty text: one row end
    }
    return true;
}

void RawTable::AppendText(RawLine* n, std::uint8_t* p, std::uint8_t* e) {
    // With three fields, a fourth cell finds mCount at 3 and is dropped, which keeps writes inside
    // the slots.
    if (!n || n->mCount >= mFieldCount) return;
    n->mTexts[n->mCount++] = RawText{p, static_cast<std::int32_t>(e - p)};
}

// A line is linked only at its row end, so the list holds finished rows and the line being filled
// stays outside it.
RawLine* RawTable::AppendLine(RawLine* p) {
    if (p) {
        bool keep = p->mCount > 0;
        // Title rows are counted whether blank or not, so a blank first row uses up a title size
        // of 1.
        if (mTitleIndex < mTitleSize) {
            ++mTitleIndex;
            keep = false;
        } else if (keep) {
            keep = false;
            // Only stored cells are looked at, so a row whose sole text lies beyond the last field
            // counts as blank.
            for (int i = 0; i < p->mCount; ++i)
                if (p->mTexts[i].mSize != 0) keep = true;
        }
        if (!keep) {
            p->mCount = 0;  // emptied and reused for the next row
            return p;
        }
        if (mTail)
            mTail->mNext = p;
        else
            mHead = p;
        mTail = p;
        ++mCount;
    }
    auto* line = static_cast<RawLine*>(mHeap.Allocate(static_cast<int>(sizeof(RawLine))));
    if (!line) throw std::runtime_error("no memory for a table row");
    line->mNext = nullptr;
    line->mCount = 0;
    line->mTexts = nullptr;
    // Without fields there are no slots, mCount stays 0 and no row is kept.
    if (mFieldCount > 0) {
        line->mTexts = static_cast<RawText*>(mHeap.Allocate(static_cast<int>(sizeof(RawText)) * mFieldCount));
        if (!line->mTexts) throw std::runtime_error("no memory for a table row");
    }
    return line;
}

// The row pointers are dropped along with the heap and buffers they lead into; the fields and
// title size stay until the next descriptor.
void RawTable::Dispose() {
    mCount = 0;
    mHead = nullptr;
    mTail = nullptr;
    mHeap.Clear();
    for (Plumo::RawData& data : mRawDatas) data.Dispose();
    mRawDatas.clear();
    for (const auto& file : mRawFiles)
        if (file) file->OnDispose();
    mRawFiles.clear();
}

// --- Cell parsers ---------------------------------------------------------------------------

namespace {

// Skips an optional sign at p[0]; true for '-'.
bool Sign(const std::uint8_t* p, int& i) {
    // Reads p[0] without a length check, so callers turn away empty cells first.
    i = p[0] == '-' || p[0] == '+' ? 1 : 0;
    return p[0] == '-';
}

}  // namespace

// Reads up to the first byte that is not a digit: "12a" gives 12 and "a12" gives 0. Unsigned
// arithmetic makes overflow wrap, so 4294967297 gives 1.
std::int32_t ParseInt(const std::uint8_t* p, int c) {
    if (c <= 0 || !p) return 0;
    int i = 0;
    const bool negative = Sign(p, i);
    std::uint32_t v = 0;
    for (; i < c && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10u + static_cast<std::uint32_t>(p[i] - '0');
    if (negative) v = 0u - v;
    return static_cast<std::int32_t>(v);
}

// Spaces between digits are skipped, so "1 000" gives 1000. A sign counts only as the very first
// byte.
std::int64_t ParseLong(const std::uint8_t* p, int c) {
    if (c <= 0 || !p) return 0;
    int i = 0;
    const bool negative = Sign(p, i);
    std::uint64_t v = 0;
    for (; i < c; ++i) {
        if (p[i] == ' ') continue;
        if (p[i] < '0' || p[i] > '9') break;
        v = v * 10u + static_cast<std::uint64_t>(p[i] - '0');
    }
    if (negative) v = 0u - v;
    return static_cast<std::int64_t>(v);
}

// Skips spaces as ParseLong does but takes no sign, so "-5" stops at once and gives 0.
std::uint64_t ParseULong(const std::uint8_t* p, int c) {
    if (c <= 0 || !p) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < c; ++i) {
        if (p[i] == ' ') continue;
        if (p[i] < '0' || p[i] > '9') break;
        v = v * 10u + static_cast<std::uint64_t>(p[i] - '0');
    }
    return v;
}

float ParseFloat(lua_State* L, const std::uint8_t* p, int c) {
    // Lua copies exactly c bytes, so the cell needs no terminator. Its number syntax applies,
    // which takes surrounding spaces and hexadecimal: " 0x10 " gives 16.
    lua_pushlstring(L, c > 0 && p ? reinterpret_cast<const char*>(p) : "", c > 0 && p ? static_cast<std::size_t>(c) : 0);
    const double d = lua_tonumber(L, -1);
    lua_pop(L, 1);
    // Converting a double beyond the float range is undefined in C++, so 1e39 is turned into
    // infinity before the cast.
    if (d > FLT_MAX) return INFINITY;
    if (d < -FLT_MAX) return -INFINITY;
    return static_cast<float>(d);
}

}  // namespace LuaToMB
