// Turns the lines of a loaded RawTable into typed rows of the game code. For one table it
// maps the column names its row builder reads onto the table's columns, runs the builder
// for each line, and gives it typed getters for the cells. During one load (LoadEnter to
// LoadLeave) short string cells and whole array cells are shared across every table.
//
// Cell values: integers (with four-character codes), floats, strings and arrays. Strings
// are plain std::string values (UTF-8): the string cache saves converting equal short
// cells again, it does not make them one object. Arrays are shared immutable objects:
// equal array cells of one load give one std::shared_ptr<const std::vector<T>>, which no
// row may change.
//
// The first load fills each view afresh (LoadStatic); once MBLoader::mIsForceDoReload is
// set, a load merges by id (LoadDynamic): every new row is built first, and only when all
// were built are existing rows updated in place and new ids appended; rows that vanished
// stay. Rows out of id order are logged with file and line and the view is then sorted by
// id (stable); a repeated id is a warning.
//
// Main thread only; loads must not overlap (the caches are static).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/TinyNativeHeap.h"
#include "masterdata/MBInfo.h"
#include "masterdata/RawTable.h"
#include "masterdata/RawText.h"

namespace Plumo {

template <class T>
using MBArray = std::shared_ptr<const std::vector<T>>;
template <class T>
using MBMultiArray = std::shared_ptr<const std::vector<MBArray<T>>>;

class MBContext {
public:
    using RawText = Excel::RawText;

    // Equality of cells by content, and their hash.
    struct RawTextComparer {
        std::size_t operator()(const RawText* text) const { return Hash(text->mData, text->mSize); }
        bool operator()(const RawText* a, const RawText* b) const;
        static std::uint32_t Hash(const char16_t* p, int n);
    };

    class IParserArray {
    public:
        virtual ~IParserArray() = default;
        virtual void Reset() = 0;
        virtual void Clear() = 0;
    };

    // The array parser of one element type, with its cache of whole array cells.
    template <class T>
    class ParserArray : public IParserArray {
    public:
        using ParseFn = T (*)(const char16_t* p, int c);

        ParserArray(ParseFn parse, int size, const char* typeName)
            : cacheSize(size),
              emptyArray(std::make_shared<const std::vector<T>>()),
              emptyMulti(std::make_shared<const std::vector<MBArray<T>>>()),
              mParse(parse),
              mTypeName(typeName) {}

        std::unique_ptr<std::unordered_map<const RawText*, MBArray<T>, RawTextComparer, RawTextComparer>> cache;
        int cacheSize;
        MBArray<T> emptyArray;
        MBMultiArray<T> emptyMulti;
        int cacheHit = 0;

        void Reset() override;
        void Clear() override;
        T Parse(const char16_t* p, int c) const { return mParse(p, c); }
        // The span split at '#', each piece parsed (empty pieces too).
        MBArray<T> ParseArray(const char16_t* p, int c) const;

    private:
        ParseFn mParse;
        const char* mTypeName;
    };

    static constexpr int cSmallSize = 16;
    static constexpr int mStringCacheSize = 15000;
    static constexpr char16_t arraysep = u'#';
    static constexpr int cMultiBase = 1000;
    static_assert(Excel::RawTable::cMaxColumns < cMultiBase, "a column position must not read as 1000 + k");

    const MBInfo* info = nullptr;
    Excel::RawTable* table = nullptr;
    std::vector<std::int32_t> mapping;
    int mappingCount = 0;
    std::vector<std::vector<std::int32_t>> mappingValue;
    int mappingValueCount = 0;
    Excel::RawLine* mRawLine = nullptr;

    MBContext() = default;
    MBContext(const MBContext&) = delete;
    MBContext& operator=(const MBContext&) = delete;

    // --- The load bracket -------------------------------------------------------------
    static void LoadEnter();
    static void LoadLeave();
    static bool InLoad();

    // --- One table ----------------------------------------------------------------------
    // The registry entry of the last path element of uri, and its descriptor and files
    // ("mb/json/" + uri, files below "mb/"); false, logged, when either fails.
    bool Init(const std::string& uri);
    // The rows of table tb for the registry entry `name`; false, logged, for no entry.
    bool Load(const std::string& name, Excel::RawTable& tb);
    // Maps and loads the current table (static or merging); errors are logged.
    void Load();
    // The table Init read, released.
    void Release();
    // Maps each name to its column, -1, or 1000 + k for a repeated name (mappingValue[k]).
    // Throws for a column at position 1000 or more (the readers refuse such tables).
    void Mapping(const std::vector<std::string>& names);
    void LoadStatic();
    void LoadDynamic();

    // --- Cells for the row builders -----------------------------------------------------
    RawText* GetData(int m) const;
    RawText* GetLine(int i) const;
    std::int32_t GetInt32(int m) const { return ParseInt(GetData(m)); }
    std::uint32_t GetUInt32(int m) const { return ParseUInt(GetData(m)); }
    std::uint64_t GetUlong(int m) const { return ParseUlong(GetData(m)); }
    float GetSingle(int m) const { return ParseFloatFull(GetData(m)); }
    std::string GetString(int m) const { return CacheStringLine(GetData(m)); }
    MBArray<std::int32_t> GetArrayInt32(int m) const { return GetArray<std::int32_t>(m); }
    MBArray<float> GetArraySingle(int m) const { return GetArray<float>(m); }
    MBArray<std::string> GetArrayString(int m) const { return GetArray<std::string>(m); }
    MBMultiArray<std::int32_t> GetMultiArrayInt32(int m) const { return GetMultiArray<std::int32_t>(m); }
    MBMultiArray<float> GetMultiArraySingle(int m) const { return GetMultiArray<float>(m); }
    MBMultiArray<std::string> GetMultiArrayString(int m) const { return GetMultiArray<std::string>(m); }
    template <class T>
    MBArray<T> GetArray(int m) const;
    template <class T>
    MBMultiArray<T> GetMultiArray(int m) const;

    // --- Cell parsers -------------------------------------------------------------------
    static std::int32_t ParseInt(const char16_t* p, int c);
    static std::int32_t ParseInt(const RawText* t) { return ParseInt(t->mData, t->mSize); }
    static std::uint32_t ParseUInt(const char16_t* p, int c);
    static std::uint32_t ParseUInt(const RawText* t) { return ParseUInt(t->mData, t->mSize); }
    static std::uint64_t ParseUlong(const char16_t* p, int c);
    static std::uint64_t ParseUlong(const RawText* t) { return ParseUlong(t->mData, t->mSize); }
    // The whole span as a decimal number (std::from_chars, locale-independent; an optional
    // sign, digits, a point and an exponent); 0 when it does not parse whole.
    static float ParseFloatFull(const char16_t* p, int c);
    static float ParseFloatFull(const RawText* t) { return ParseFloatFull(t->mData, t->mSize); }
    // A string of the span, shared through the cache when at most 16 units.
    static std::string CacheString(const char16_t* p, int c);
    static std::string CacheString(const RawText* t) { return CacheString(t->mData, t->mSize); }
    // The line-break rule (backslash + LF gives LF), then CacheString. The cell is
    // rewritten in place and keeps its new length.
    static std::string CacheStringLine(RawText* t);
    static std::string CacheStringLine(char16_t* p, int c);
    static int MakeStringNewline(char16_t* p, int c);
    static int CountArray(const char16_t* p, int c);
    static std::int32_t CV_FOURCC(char16_t c1, char16_t c2, char16_t c3, char16_t c4);
    // True for a unit of a Unicode letter category (Lu, Ll, Lt, Lm, Lo).
    static bool IsLetter(char16_t u);

    template <class T>
    static ParserArray<T>& ParserX();
    // A cell as an array: the shared empty array for an empty cell, else through the cache.
    template <class T>
    static MBArray<T> ParseArray(const RawText* t);
    template <class T>
    static MBArray<T> CacheArray(const RawText* t);

    // Entries of the string cache (0 outside a load).
    static std::size_t StringCacheCount();

private:
    // The columns of the repeated name that a mapping entry of 1000 + k names; none when
    // k lies outside mappingValue (the getters then read the empty value).
    const std::vector<std::int32_t>* MultiColumns(std::int32_t column) const;
    // Checks the order of a built row against the one before it (logged).
    void CheckOrder(const MBLine& row, std::int32_t& previous, bool& first, bool& logged) const;
    std::string Where(const Excel::RawLine* line) const;
    // Builds the row of every line in file order and hands each to take.
    template <class Take>
    void BuildRows(Take&& take);

    std::unique_ptr<Excel::RawTable> mOwnedTable;
};

template <>
MBContext::ParserArray<std::int32_t>& MBContext::ParserX<std::int32_t>();
template <>
MBContext::ParserArray<float>& MBContext::ParserX<float>();
template <>
MBContext::ParserArray<std::string>& MBContext::ParserX<std::string>();

}  // namespace Plumo
