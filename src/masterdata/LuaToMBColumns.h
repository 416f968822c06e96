// Script column tables: a table of the table list marked for the scripts ("u" or "x") is
// packed into the Lua state as
//   C  the columns table: C[i] the column of field i (0 for an ignored field), C[name] the
//      same for fields with index 0 or less, C[f + k] the member list of multi-array group
//      k, C[group] a table of one multi-array object per row; also the rows' metatable;
//   R  the rows: R[j] a row object {udata -1, index j - 1};
//   n  the row count.
// A numeric column is one userdata block (MBColumn header, then the values at the
// smallest width that holds them, or, when fewer than a quarter of the rows have a value,
// an ascending row index and the values only); strings and arrays are Lua values, equal
// array cells built once per build context and shared. docs/masterdata-format.md has the
// layout.
//
// Reading a block checks that the userdata holds everything its header describes: a block
// that does not fit raises "bad MBColumn size" and nothing is read past it.
//
// Main thread only, in the script runtime's main state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "masterdata/LuaToMBRawTable.h"
#include "platform/ScriptLua.h"

namespace LuaToMB {

enum class DataType : std::uint8_t {
    None = 0,
    Int1 = 1,
    Int2 = 2,
    Int4 = 3,
    Single = 4,
    Table = 5,
    Field = 6,
    String = 7,
    ArrayInt = 8,
    ArrayFloat = 9,
    ArrayString = 10,
};

// The header of a column block; values (or the padded row index, then the values) follow.
struct MBColumn {
    std::uint8_t index;  // row index width: 0 none (full block), 1, 2, 3 = 8, 16, 32 bits
    std::uint8_t value;  // DataType of the values
    std::int32_t count;  // full block: rows; with row index: rows that have a value
};

// A row object.
struct MBLuaLine {
    std::int32_t udata;  // always -1
    std::int32_t index;  // 0-based row
};

// An int or float array; count elements of the width of type follow.
struct MBArray {
    std::int32_t udata;  // always -1
    std::int32_t type;   // Int1, Int2, Int4 or Single
    std::int32_t count;
};

// One row's object of a multi-array group; environment C.
struct MBArrayMulti {
    std::int32_t udata;  // always -1
    std::int32_t index;  // 0-based row
    MBColumn* column;    // the group's member list (held by C)
};

static_assert(std::is_standard_layout_v<MBColumn> && sizeof(MBColumn) == 8);
static_assert(std::is_standard_layout_v<MBLuaLine> && sizeof(MBLuaLine) == 8);
static_assert(std::is_standard_layout_v<MBArray> && sizeof(MBArray) == 12);
static_assert(std::is_standard_layout_v<MBArrayMulti>);

constexpr int kNoRef = -2;

// Module state (the metatables and empty values are made by Register, scriptapi/LuaToMB).
inline const void* IdColumnMetaPtr = nullptr;
inline int IdColumnMetaRef = kNoRef;
inline const void* MBArrayMetaPtr = nullptr;
inline int MBArrayMetaRef = kNoRef;
inline const void* MBArrayMultiMetaPtr = nullptr;
inline int MBArrayMultiMetaRef = kNoRef;
inline bool MBArrayZeroIndex = true;
inline int EmptyMBArrayInt = kNoRef;
inline int EmptyMBArrayFloat = kNoRef;
inline int EmptyMBArrayString = kNoRef;
inline int minDataSize = 1;
inline bool useSparse = true;
// Raw tables read ahead, by descriptor name: made empty by the start-up load, none once a
// context is disposed. Nothing fills it; GetTable always reads.
inline std::unique_ptr<std::unordered_map<std::string, std::unique_ptr<RawTable>>> mCacheTablesDic;

// Element collectors of the array types.
class ArrayQueue {
public:
    virtual ~ArrayQueue() = default;
    virtual void Push(lua_State* L, std::uint8_t* p, int c) = 0;
    // Pushes the value of the collected elements.
    virtual void Make(lua_State* L) = 0;
    std::int32_t m_pos = 0;
};

template <class T>
class ArrayQueueX : public ArrayQueue {
public:
    // Grows by 100 slots when full; never shrinks.
    void Add(T v) {
        if (m_pos >= m_end) {
            m_end += 100;
            m_data.resize(static_cast<std::size_t>(m_end));
        }
        m_data[static_cast<std::size_t>(m_pos++)] = v;
    }
    std::vector<T> m_data;
    std::int32_t m_end = 0;
};

class ArrayQueueInt final : public ArrayQueueX<std::int32_t> {
public:
    void Push(lua_State* L, std::uint8_t* p, int c) override;
    void Make(lua_State* L) override;
};

class ArrayQueueFloat final : public ArrayQueueX<float> {
public:
    void Push(lua_State* L, std::uint8_t* p, int c) override;
    void Make(lua_State* L) override;
};

struct StrinrIrori {
    std::uint8_t* data;
    std::int32_t size;
};

class ArrayQueueString final : public ArrayQueueX<StrinrIrori> {
public:
    void Push(lua_State* L, std::uint8_t* p, int c) override;
    void Make(lua_State* L) override;
};

// One array type of a context.
struct ArrayStruct {
    int cache = kNoRef;  // registry reference of the cache table (cell bytes -> array)
    int empty = kNoRef;  // the shared empty value
    std::int32_t type = 0;
    std::int32_t hit = 0;
    std::int32_t count = 0;
    std::unique_ptr<ArrayQueue> queue;
};

// The state of a series of builds in one Lua state. Made after Register.
class Context {
public:
    explicit Context(lua_State* L);
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Each build leaves C, R, n on the stack on success; the raw table is disposed in every
    // case. A failed build may leave partial values: the caller restores the stack.
    bool LoadConfig(const std::string& uri);
    bool LoadConfig(const std::string& uri, const RawConfig& cfg, RawTable::Files files);
    bool LoadData(const std::string& json, std::uint8_t* ptr, int len);
    // The raw table to build from, read from uri (nothing reads ahead into
    // mCacheTablesDic); null (disposed) when it cannot be read.
    RawTable* GetTable(const std::string& uri);
    bool Build();
    // Releases the caches and the raw table; mCacheTablesDic becomes none.
    virtual void Dispose();
    // Forgets the caches without touching the Lua state (its state is gone).
    void Abandon();

    lua_State* L;
    std::unique_ptr<RawTable> rawTable;
    std::int32_t* cacheInt = nullptr;
    std::int32_t totalLineCount = 0;
    std::int32_t totalArrayMulti = 0;
    // Group name -> highest member index seen, in the order names were first entered.
    std::vector<std::pair<std::string, std::int32_t>> fieldMulti;
    ArrayStruct arrayInfoInt;
    ArrayStruct arrayInfoFloat;
    ArrayStruct arrayInfoString;
    ArrayStruct* arrayInfos[3];

private:
    const RawText* Cell(int r, int field) const { return lines[r]->GetText(field); }
    bool BuildColumn(const RawField& field, int fieldNumber, int rowsTable);
    void IntColumn(int field);
    void FloatColumn(int field);
    void StringColumn(int field);
    void ArrayColumn(int field, ArrayStruct& a);
    // The cells of a string or array column into the table T (valued pushes the value of a
    // non-empty cell, empty that of an empty one); then, below a quarter valued, T becomes
    // the environment-backed block with row index of code sparseCode.
    template <class Valued, class Empty>
    void ValueColumn(int field, DataType sparseCode, int T, Valued valued, Empty empty);
    // The value of one non-empty array cell, pushed; the cache table is on top.
    void MakeArray(ArrayStruct& a, std::uint8_t* p, int c);
    // The block with row index of the rows whose cacheInt is not 0, values of width d
    // taken from cacheInt (0 for string and array blocks).
    void* CreateIndexColumn(int valued, int lastRow, int d, DataType code);
    std::int32_t* GroupIndex(const std::string& name);

    RawLine** lines = nullptr;  // the raw table's kept lines, during a build
};

// Value builders (each pushes its value).
MBArray* MBArray_Int(lua_State* L, const std::int32_t* data, int count);
MBArray* MBArray_Float(lua_State* L, const float* data, int count);
int MBColumn_RoundSize(int dataSize, int dataCount);
int BinaryFind(const std::uint8_t* b, int c, int v);
int BinaryFind(const std::uint16_t* b, int c, int v);
int BinaryFind(const std::int32_t* b, int c, int v);

// Readers.
// Row index (0-based) of the column value on top of the stack: pushes the cell, returns 1,
// or pushes nothing and returns 0.
int MBColumn_Push(lua_State* L, int index);
// The row of id in a full id block, or -1 (the block checked to be whole first).
int IdColumn_GetIndex(lua_State* L, const MBColumn* column, std::size_t blockSize, int id);
// The id at position k of a full id block (Int4 signed, Int2 and Int1 unsigned); 0 for
// another code. The caller checked the block and k.
int IdColumn_IdAt(const MBColumn* column, int k);
// Element idx of an array (checked by the caller), pushed; 1, or 0 for a foreign type.
int MBArray_Push(lua_State* L, const MBArray* p, int idx);
// Member idx of a multi-array object whose environment C is on top: the cell pushed (1)
// or nothing (0).
int MBArrayMulti_Push(lua_State* L, const MBArrayMulti* p, int idx);

// Byte width of the values of a code (0 for codes that store none).
int ValueWidth(std::uint8_t code);
// Raises "bad MBColumn size" unless a block of blockSize bytes holds all its header says.
void CheckColumnSize(lua_State* L, const MBColumn* column, std::size_t blockSize);
// The number at idx truncated toward zero into int32 (clamped; NaN gives 0).
int ToInt(lua_State* L, int idx);

}  // namespace LuaToMB
