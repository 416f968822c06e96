/*
 * Turns the text rows of one master-data table into typed row objects and stores them in that
 * table's info. Load resolves the wanted column names to positions, then hands this context, set
 * to one text row at a time, to info->fnLoad, and finally sorts the table by id. The cell getters
 * read whichever row is current. Between LoadEnter and LoadLeave all contexts share one set of
 * caches, so equal texts are parsed once; outside that bracket the same getters work without
 * caching.
 */
#include "masterdata/MBContext.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>

#include "engine/Log.h"
#include "foundation/UTF8.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/log/FWStringBuilder.h"
#include "masterdata/MBInfoMgr.h"
#include "masterdata/MBLoader.h"
#include "masterdata/ExcelParser.h"
#include "masterdata/MBSource.h"

namespace Plumo {

namespace {

using StringCache = std::unordered_map<const Excel::RawText*, std::string, MBContext::RawTextComparer,
                                       MBContext::RawTextComparer>;

// The state of one load (LoadEnter to LoadLeave).
struct LoadState {
    // Holds the two scratch cells below and the copied keys of the caches, so no cache may be
    // searched after it is cleared.
    TinyNativeHeap mChunkHeap;
    Excel::RawText* mEmptyText = nullptr;
    // The probe for cache lookups: it is pointed at the wanted text, so a hit allocates nothing.
    // It is never stored as a key.
    Excel::RawText* mTempText = nullptr;
    // Also marks that a load is on, which is what InLoad tests.
    std::unique_ptr<StringCache> mStringCache;
};

LoadState& State() {
    static LoadState state;
    return state;
}

// The empty cell outside a load.
Excel::RawText* StaticEmpty() {
    static char16_t unit = u'\0';
    static Excel::RawText text{&unit, 0};
    // Callers receive a mutable pointer, so the cell and its unit are put back to empty on every
    // call.
    text.mData = &unit;
    text.mSize = 0;
    unit = u'\0';
    return &text;
}

std::int32_t ParseIntFn(const char16_t* p, int c) { return MBContext::ParseInt(p, c); }
float ParseFloatFn(const char16_t* p, int c) { return MBContext::ParseFloatFull(p, c); }
std::string ParseStringFn(const char16_t* p, int c) { return MBContext::CacheString(p, c); }

// Decimal digits from the first unit up to the first non-digit, wrapping in U.
template <class U>
U ParseDigits(const char16_t* p, int c) {
    // U is unsigned, so too many digits wrap: with 32 bits, 4294967296 gives 0. A text that starts
    // with anything but a digit gives 0.
    U value = 0;
    for (int i = 0; i < c; ++i) {
        const char16_t u = p[i];
        if (u < u'0' || u > u'9') break;
        value = static_cast<U>(value * 10u + static_cast<U>(u - u'0'));
    }
    return value;
}

}  // namespace

// --- Parsers and their caches -----------------------------------------------------------

template <>
MBContext::ParserArray<std::int32_t>& MBContext::ParserX<std::int32_t>() {
    // One parser per element type serves the whole process, so its cache and its empty array are
    // shared by all tables.
    static ParserArray<std::int32_t> parser(&ParseIntFn, 12000, "int32");
    return parser;
}
template <>
MBContext::ParserArray<float>& MBContext::ParserX<float>() {
    static ParserArray<float> parser(&ParseFloatFn, 200, "float");
    return parser;
}
template <>
MBContext::ParserArray<std::string>& MBContext::ParserX<std::string>() {
    static ParserArray<std::string> parser(&ParseStringFn, 200, "string");
    return parser;
}

// A cacheSize of 0 means no cache is made here. Otherwise it is the starting number of buckets,
// not a limit: the cache may grow past it, and Clear then logs an error.
template <class T>
void MBContext::ParserArray<T>::Reset() {
    if (cacheSize == 0) return;
    cache = std::make_unique<typename decltype(cache)::element_type>(static_cast<std::size_t>(cacheSize));
}

template <class T>
void MBContext::ParserArray<T>::Clear() {
    if (cache && cache->size() > static_cast<std::size_t>(cacheSize))
        engine::Log::Error(FWStringBuilder::FormatString("MB数组缓存不够用了，修改：{0}, {1} > {2}", mTypeName,
                                                         static_cast<std::int64_t>(cache->size()), cacheSize));
    // Arrays already handed out are held by shared pointers and outlive the cache.
    cache.reset();
    cacheHit = 0;
}

template <class T>
MBArray<T> MBContext::ParserArray<T>::ParseArray(const char16_t* p, int c) const {
    auto values = std::make_shared<std::vector<T>>();
    values->reserve(static_cast<std::size_t>(CountArray(p, c)));
    int start = 0;
    // Runs one step past the last unit so that the end closes the final piece; i == c is tested
    // first, so p[c] is not read. Empty pieces count: for integers, "1", two separators and "3"
    // give 1, 0, 3.
    for (int i = 0; i <= c; ++i) {
        if (i == c || p[i] == arraysep) {
            values->push_back(Parse(p + start, i - start));
            start = i + 1;
        }
    }
    return values;
}

template <class T>
MBArray<T> MBContext::ParseArray(const RawText* t) {
    ParserArray<T>& parser = ParserX<T>();
    // Tested here because the splitting loop would make one default element out of an empty cell.
    if (t->mSize == 0) return parser.emptyArray;
    // Counts every non-empty request, whether or not the cache holds it.
    ++parser.cacheHit;
    if (parser.cache) return CacheArray<T>(t);
    return parser.ParseArray(t->mData, t->mSize);
}

template <class T>
MBArray<T> MBContext::CacheArray(const RawText* t) {
    ParserArray<T>& parser = ParserX<T>();
    LoadState& state = State();
    if (!parser.cache || !state.mTempText) return parser.ParseArray(t->mData, t->mSize);
    // Equality and hash go by content, so this borrowed view finds a key that was copied from
    // another cell.
    state.mTempText->mData = t->mData;
    state.mTempText->mSize = t->mSize;
    const auto found = parser.cache->find(state.mTempText);
    if (found != parser.cache->end()) return found->second;
    MBArray<T> values = parser.ParseArray(t->mData, t->mSize);
    // The key is a copy because the cell's buffer can go with its table while the cache lives on.
    // Without room for the key the values are still returned, only not remembered.
    if (RawText* key = RawText::Create(state.mChunkHeap, t->mData, t->mSize)) parser.cache->emplace(key, values);
    return values;
}

// --- The load bracket ---------------------------------------------------------------------

void MBContext::LoadEnter() {
    LoadState& state = State();
    // Cleared before the scratch cells are made, since they are allocated in it.
    state.mChunkHeap.Clear();
    state.mEmptyText = RawText::Create(state.mChunkHeap, u"", 0);
    // Kept apart from mEmptyText because lookups keep repointing it, while the empty cell is
    // handed out as a result.
    state.mTempText = RawText::Create(state.mChunkHeap, u"", 0);
    ParserX<std::int32_t>().Reset();
    ParserX<float>().Reset();
    ParserX<std::string>().Reset();
    state.mStringCache = std::make_unique<StringCache>(static_cast<std::size_t>(mStringCacheSize));
}

// The caches go before the heap that holds their keys. With the scratch pointers null, later
// getters fall back to the static empty cell and to direct conversion.
void MBContext::LoadLeave() {
    ParserX<std::int32_t>().Clear();
    ParserX<float>().Clear();
    ParserX<std::string>().Clear();
    LoadState& state = State();
    if (state.mStringCache && state.mStringCache->size() > static_cast<std::size_t>(mStringCacheSize))
        engine::Log::Error(FWStringBuilder::FormatString("MB的string缓存不够用了，修改：{0}, {1} > {2}", "string",
                                                         static_cast<std::int64_t>(state.mStringCache->size()),
                                                         mStringCacheSize));
    state.mStringCache.reset();
    state.mEmptyText = nullptr;
    state.mTempText = nullptr;
    state.mChunkHeap.Clear();
}

bool MBContext::InLoad() { return State().mStringCache != nullptr; }

std::size_t MBContext::StringCacheCount() {
    const LoadState& state = State();
    return state.mStringCache ? state.mStringCache->size() : 0;
}

// --- One table ------------------------------------------------------------------------------

bool MBContext::Init(const std::string& uri) {
    // Only the last path part names the class: "a/b" looks up "b", while the whole uri is still
    // used to read the files.
    const std::size_t slash = uri.find_last_of('/');
    const std::string name = slash == std::string::npos ? uri : uri.substr(slash + 1);
    info = MBInfoMgr::Find(name);
    if (!info) {
        FWDebugUtil::LogError("MB : bad class name, {0}", name);
        return false;
    }
    mOwnedTable = std::make_unique<Excel::RawTable>();
    table = mOwnedTable.get();
    // Checked before the name becomes part of a content path, so a refused name is not read at
    // all.
    if (!MBSource::IsNameSafe(uri)) {
        FWDebugUtil::LogError("failed load table : {0}\n{1}", "mb/json/" + uri, "refused content name \"" + uri + "\"");
        FWDebugUtil::LogError("MB : failed load table, {0}", uri);
        return false;
    }
    if (!table->LoadJson("mb/json/" + uri, "mb/")) {
        FWDebugUtil::LogError("MB : failed load table, {0}", uri);
        return false;
    }
    return true;
}

// Borrows tb, which must stay alive until Release or the next table is set. True means only that
// the class is known; errors while building rows are logged by Load and not returned.
bool MBContext::Load(const std::string& name, Excel::RawTable& tb) {
    info = MBInfoMgr::Find(name);
    if (!info) {
        FWDebugUtil::LogError("MB : bad class name {0}", name);
        return false;
    }
    table = &tb;
    Load();
    return true;
}

// The current line points into the table, so it is forgotten too. Rows already built belong to
// info->mTable and stay.
void MBContext::Release() {
    mOwnedTable.reset();
    table = nullptr;
    mRawLine = nullptr;
}

void MBContext::Load() {
    if (!info || !table) return;
    try {
        Mapping(info->mapping);
        if (MBLoader::mIsForceDoReload)
            LoadDynamic();
        else
            LoadStatic();
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("MB err : {0}", e.what());
    }
    // From here the cell getters give the empty cell instead of reading the last row.
    mRawLine = nullptr;
    // Lookups bisect: a view out of id order (the text's order, or ids a reload appended)
    // is put in order, rows keeping their addresses.
    try {
        // Runs after a failed build as well, because LoadStatic may have added rows before the
        // error.
        info->mTable->SortById();
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("MB err : {0}", e.what());
    }
}

// Each wanted name gets one number: -1 for no column, a plain position for one column, or
// cMultiBase + k for the k-th list in mappingValue. A name found only at position 4 gives 4; the
// first name found twice, at 5 and 6, gives cMultiBase and mappingValue[0] = {5, 6}.
void MBContext::Mapping(const std::vector<std::string>& names) {
    mapping.assign(names.size(), -1);
    mappingValue.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::vector<Excel::Field>* fields = table->Fields.Find(names[i]);
        if (!fields || fields->empty()) continue;
        // A position at or above cMultiBase would later be taken for a list number, so such a
        // table is refused.
        for (const Excel::Field& field : *fields)
            if (field.Index >= cMultiBase)
                throw std::runtime_error("column \"" + names[i] + "\" at position " + std::to_string(field.Index) +
                                         ": a table has at most " + std::to_string(Excel::RawTable::cMaxColumns) +
                                         " columns");
        if (fields->size() == 1) {
            mapping[i] = fields->front().Index;
            continue;
        }
        std::vector<std::int32_t> columns;
        for (const Excel::Field& field : *fields) columns.push_back(field.Index);
        mapping[i] = cMultiBase + static_cast<std::int32_t>(mappingValue.size());
        mappingValue.push_back(std::move(columns));
    }
    mappingCount = static_cast<int>(mapping.size());
    mappingValueCount = static_cast<int>(mappingValue.size());
}

std::string MBContext::Where(const Excel::RawLine* line) const {
    return table->FileName(line->mFile) + ", line " + std::to_string(line->mLine);
}

// Reports only and drops no row. Each id is compared with the one just before it: for 5, 3, 1 the
// step to 3 is logged and the step to 1 is not, while every adjacent repeat gets its own warning.
void MBContext::CheckOrder(const MBLine& row, std::int32_t& previous, bool& first, bool& logged) const {
    if (!first) {
        if (row.id == previous) {
            FWDebugUtil::LogWarning("[MB] repeated id {0} : {1}", row.id, Where(mRawLine));
        } else if (row.id < previous && !logged) {
            FWDebugUtil::LogError("[MB] rows out of id order, id {0} after {1} : {2}", row.id, previous,
                                  Where(mRawLine));
            logged = true;
        }
    }
    first = false;
    previous = row.id;
}

// Sets the current line before each fnLoad call, as the getters depend on it, and passes ownership
// of the row to take. A null row is skipped and plays no part in the order check. An exception
// ends the loop and passes on to Load.
template <class Take>
void MBContext::BuildRows(Take&& take) {
    std::int32_t previous = 0;
    bool first = true;
    bool logged = false;
    for (Excel::RawLine* line = table->mHead; line; line = line->mNext) {
        mRawLine = line;
        std::unique_ptr<MBLine> row = info->fnLoad(*this);
        if (!row) continue;
        CheckOrder(*row, previous, first, logged);
        take(std::move(row));
    }
}

void MBContext::LoadStatic() {
    info->mTable->Reset(table->mCount);
    // Rows enter the table as they are built, so an error midway keeps those already added, unlike
    // in LoadDynamic.
    BuildRows([this](std::unique_ptr<MBLine> row) { info->mTable->Add(std::move(row)); });
}

// Merges by id, so that existing row objects keep their addresses and take the new values. With
// ids 1 and 2 in the table and 2 and 3 in the text, row 2 is overwritten, 3 is added and 1 stays
// as it was.
void MBContext::LoadDynamic() {
    // Every new row first: an error here leaves the table as it was.
    std::vector<std::unique_ptr<MBLine>> rows;
    rows.reserve(static_cast<std::size_t>(table->mCount));
    BuildRows([&rows](std::unique_ptr<MBLine> row) { rows.push_back(std::move(row)); });
    // The rows to update are found before any row is appended (appending may break the
    // order that the lookup bisects).
    std::vector<MBLine*> targets(rows.size(), nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i) targets[i] = info->mTable->Item(rows[i]->id);
    info->mTable->AddCount(static_cast<std::int32_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (targets[i])
            info->fnCopy(*rows[i], *targets[i]);
        else
            info->mTable->Add(std::move(rows[i]));
    }
}

// --- Cells ------------------------------------------------------------------------------------

MBContext::RawText* MBContext::GetData(int m) const {
    // The index m counts the wanted names, not the columns. No column, a repeated column or a row
    // too short for the column all give the empty cell, so the result is never null.
    if (m >= 0 && m < mappingCount && mRawLine) {
        const std::int32_t column = mapping[static_cast<std::size_t>(m)];
        if (column >= 0 && column < cMultiBase && column < mRawLine->mCount) return mRawLine->mTexts + column;
    }
    return State().mEmptyText ? State().mEmptyText : StaticEmpty();
}

// Takes a column position directly, without going through the mapping.
MBContext::RawText* MBContext::GetLine(int i) const {
    if (mRawLine && i >= 0 && i < mRawLine->mCount) return mRawLine->mTexts + i;
    return State().mEmptyText ? State().mEmptyText : StaticEmpty();
}

const std::vector<std::int32_t>* MBContext::MultiColumns(std::int32_t column) const {
    // Widened to 64 bits so the subtraction cannot overflow, whatever the column value.
    const std::int64_t k = static_cast<std::int64_t>(column) - cMultiBase;
    if (k < 0 || k >= static_cast<std::int64_t>(mappingValue.size())) return nullptr;
    return &mappingValue[static_cast<std::size_t>(k)];
}

template <class T>
MBArray<T> MBContext::GetArray(int m) const {
    ParserArray<T>& parser = ParserX<T>();
    if (m < 0 || m >= mappingCount) return parser.emptyArray;
    const std::int32_t column = mapping[static_cast<std::size_t>(m)];
    if (column < 0) return parser.emptyArray;
    // A single column holds the whole array as separated text, which can come from the cache.
    if (column < cMultiBase) return ParseArray<T>(GetLine(column));
    const std::vector<std::int32_t>* columns = MultiColumns(column);
    if (!columns) return parser.emptyArray;
    auto values = std::make_shared<std::vector<T>>();
    values->reserve(columns->size());
    // A repeated column gives one element per column and its cells are not split. The length is
    // fixed by the header: integer columns holding 7 and nothing give 7, 0, even when the row ends
    // early.
    for (const std::int32_t c : *columns) {
        const RawText* cell = GetLine(c);
        values->push_back(parser.Parse(cell->mData, cell->mSize));
    }
    return values;
}

template <class T>
MBMultiArray<T> MBContext::GetMultiArray(int m) const {
    ParserArray<T>& parser = ParserX<T>();
    if (m < 0 || m >= mappingCount) return parser.emptyMulti;
    const std::int32_t column = mapping[static_cast<std::size_t>(m)];
    if (column < 0) return parser.emptyMulti;
    if (column < cMultiBase) {
        FWDebugUtil::LogError("bad field config of multi array");
        // The outer array needs a repeated column. This exit returns null, whereas an unmapped
        // name gives the shared empty value, so callers have to tell them apart.
        return nullptr;
    }
    const std::vector<std::int32_t>* columns = MultiColumns(column);
    if (!columns) return parser.emptyMulti;
    auto values = std::make_shared<std::vector<MBArray<T>>>();
    values->reserve(columns->size());
    for (const std::int32_t c : *columns) {
        const RawText* cell = GetLine(c);
        // Goes to the parser directly, past the cache and its empty-cell test, so an empty cell
        // gives an inner array of one default element.
        values->push_back(parser.ParseArray(cell->mData, cell->mSize));
    }
    return values;
}

// The template bodies exist only here, so other files can link just these element types. A new one
// needs its lines here and a ParserX specialisation.
template MBArray<std::int32_t> MBContext::GetArray<std::int32_t>(int) const;
template MBArray<float> MBContext::GetArray<float>(int) const;
template MBArray<std::string> MBContext::GetArray<std::string>(int) const;
template MBMultiArray<std::int32_t> MBContext::GetMultiArray<std::int32_t>(int) const;
template MBMultiArray<float> MBContext::GetMultiArray<float>(int) const;
template MBMultiArray<std::string> MBContext::GetMultiArray<std::string>(int) const;
template MBArray<std::int32_t> MBContext::ParseArray<std::int32_t>(const RawText*);
template MBArray<float> MBContext::ParseArray<float>(const RawText*);
template MBArray<std::string> MBContext::ParseArray<std::string>(const RawText*);

// --- Cell parsers -------------------------------------------------------------------------------

bool MBContext::RawTextComparer::operator()(const RawText* a, const RawText* b) const {
    // The sizes are compared first, which also keeps std::equal from reading past the end of b.
    return a->mSize == b->mSize && std::equal(a->mData, a->mData + a->mSize, b->mData);
}

std::uint32_t MBContext::RawTextComparer::Hash(const char16_t* p, int n) {
    std::uint32_t first = 5381;
    std::uint32_t second = 5381;
    // Units at even positions feed the first value and those at odd positions the second; an odd
    // length leaves the last unit to the first alone.
    for (int i = 0; i < n; i += 2) {
        first = (first * 33u) ^ static_cast<std::uint32_t>(p[i]);
        if (i + 1 < n) second = (second * 33u) ^ static_cast<std::uint32_t>(p[i + 1]);
    }
    return first + second * 1566083941u;
}

bool MBContext::IsLetter(char16_t u) {
    if (u < 0x80) return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    // ICU's general category decides beyond ASCII. Half of a surrogate pair is in no letter
    // category and gives false.
    return (U_GET_GC_MASK(static_cast<UChar32>(u)) & U_GC_L_MASK) != 0;
}

std::int32_t MBContext::CV_FOURCC(char16_t c1, char16_t c2, char16_t c3, char16_t c4) {
    // The first unit lands in the highest byte: "ABCD" gives 0x41424344, which is 1094861636.
    const std::uint32_t code = (static_cast<std::uint32_t>(c1) << 24) | (static_cast<std::uint32_t>(c2) << 16) |
                               (static_cast<std::uint32_t>(c3) << 8) | static_cast<std::uint32_t>(c4);
    return static_cast<std::int32_t>(code);
}

std::int32_t MBContext::ParseInt(const char16_t* p, int c) {
    if (c <= 0) return 0;
    // Comes before the digit reading: four units starting with a letter are a code, while "ABC"
    // falls through and gives 0 and "1234" is read as a number.
    if (c == 4 && IsLetter(p[0])) return CV_FOURCC(p[0], p[1], p[2], p[3]);
    int i = 0;
    bool negative = false;
    if (p[0] == u'-' || p[0] == u'+') {
        negative = p[0] == u'-';
        i = 1;
    }
    const std::uint32_t value = ParseDigits<std::uint32_t>(p + i, c - i);
    // Negating while still unsigned lets "-2147483648" reach the lowest value without signed
    // overflow.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// Takes no sign, so "-5" gives 0.
std::uint32_t MBContext::ParseUInt(const char16_t* p, int c) { return ParseDigits<std::uint32_t>(p, c); }

std::uint64_t MBContext::ParseUlong(const char16_t* p, int c) { return ParseDigits<std::uint64_t>(p, c); }

// The whole cell must be a number: "1.5x" or a leading space gives 0, where ParseInt would keep
// the leading digits. More than 64 units do not fit the buffer and give 0 too.
float MBContext::ParseFloatFull(const char16_t* p, int c) {
    if (c <= 0 || c > 64) return 0.0f;
    char text[64];
    for (int i = 0; i < c; ++i) {
        // Narrowing would drop the high byte and could turn another character into a digit, as
        // U+0131 into "1".
        if (p[i] >= 0x80) return 0.0f;
        text[i] = static_cast<char>(p[i]);
    }
    const char* begin = text;
    const char* end = text + c;
    // std::from_chars takes no leading plus, so it is stepped over. "+-5" keeps its plus and fails
    // instead of being read as -5.
    if (*begin == '+' && c > 1 && begin[1] != '-') ++begin;
    float value = 0.0f;
    const auto result = std::from_chars(begin, end, value);
    // An out-of-range number such as 1e40 also reports an error and gives 0.
    if (result.ec != std::errc{} || result.ptr != end) return 0.0f;
    return value;
}

std::string MBContext::CacheString(const char16_t* p, int c) {
    if (c <= 0) return {};
    LoadState& state = State();
    // Texts longer than cSmallSize, and all texts outside a load, are converted afresh each time.
    if (c > cSmallSize || !state.mStringCache || !state.mTempText) return UTF8::UnitsToString(p, c);
    state.mTempText->mData = const_cast<char16_t*>(p);
    state.mTempText->mSize = c;
    const auto found = state.mStringCache->find(state.mTempText);
    if (found != state.mStringCache->end()) return found->second;
    std::string text = UTF8::UnitsToString(p, c);
    // The key copies the units, since p may be rewritten or released while the cache lives.
    if (RawText* key = RawText::Create(state.mChunkHeap, p, c)) state.mStringCache->emplace(key, text);
    return text;
}

// Rewrites the cell itself and stores the new size, so a second read starts from the joined text
// and not from leftover units.
std::string MBContext::CacheStringLine(RawText* t) {
    if (t->mSize <= 0) return {};
    const int size = MakeStringNewline(t->mData, t->mSize);
    if (size != t->mSize) {
        // Written only after the text shrank, so it falls inside the old cell: four units a,
        // backslash, n, b become three, and the fourth is set to zero.
        t->mData[size] = u'\0';
        t->mSize = size;
    }
    return CacheString(t->mData, t->mSize);
}

// Changes the text in place as well, but the caller's length stays the old one.
std::string MBContext::CacheStringLine(char16_t* p, int c) {
    if (c <= 0) return {};
    return CacheString(p, MakeStringNewline(p, c));
}

int MBContext::MakeStringNewline(char16_t* p, int c) { return Excel::Parser::JoinEscape(p, c, u'\n'); }

// One more than the number of separators, so 1 for an empty span. It matches the pieces that the
// splitting loop makes, which lets the reserve fit exactly.
int MBContext::CountArray(const char16_t* p, int c) {
    int count = 1;
    for (int i = 0; i < c; ++i)
        if (p[i] == arraysep) ++count;
    return count;
}

}  // namespace Plumo
