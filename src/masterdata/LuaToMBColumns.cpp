/*
 * Turns a raw text table into compact Lua objects and reads cells back from them. The Context
 * loaders fill the raw table, Build converts it field by field, and the raw table is disposed when
 * the load ends. Numbers are packed behind an MBColumn header in one width per column; strings and
 * arrays stay Lua values in a table. A column with few filled cells also stores their ascending
 * row numbers, which the readers search by bisection. The column builders share the scratch array
 * cacheInt, so they run one after another.
 */
#include "masterdata/LuaToMBColumns.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/SaturatingInt.h"
#include "foundation/log/FWDebugUtil.h"

namespace LuaToMB {

namespace {



// Offset of the first data byte in a block. Row numbers come first when the block has them, padded
// to 4 bytes, and the values follow.
constexpr int kHeader = static_cast<int>(sizeof(MBColumn));

template <class T>
T Load(const void* base, std::size_t offset) {
    // memcpy keeps the read valid for any type and offset; a cast pointer would need an aligned
    // address and would break the aliasing rules.
    T v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + offset, sizeof(T));
    return v;
}

template <class T>
void Store(void* base, std::size_t offset, T v) {
    std::memcpy(static_cast<std::uint8_t*>(base) + offset, &v, sizeof(T));
}

// The smallest width of w that holds v (never below w).
int Widen(int w, std::int32_t v) {
    // Called once per value with the width so far. Starting from 1, the value 5 leaves 1, 200
    // gives 2 because it exceeds 127, and 40000 gives 4. A later 5 returns that 4 unchanged, so
    // the final width fits the whole column.
    if (v >= 32768 || v < -32768) return 4;
    if ((v >= 128 || v < -128) && w < 2) return 2;
    return w;
}

// IntCode and IntBytes use the same limits, so the type code in a header agrees with the number of
// bytes stored for each value.
DataType IntCode(int w) { return w <= 1 ? DataType::Int1 : w <= 2 ? DataType::Int2 : DataType::Int4; }
int IntBytes(int w) { return w <= 1 ? 1 : w <= 2 ? 2 : 4; }

// Expects w from IntBytes, after Widen has seen the value; then the narrowing casts lose nothing.
void StoreInt(void* base, std::size_t offset, int w, std::int32_t v) {
    if (w == 1)
        Store(base, offset, static_cast<std::int8_t>(v));
    else if (w == 2)
        Store(base, offset, static_cast<std::int16_t>(v));
    else
        Store(base, offset, v);
}

// Bisection over c ascending entries read by `at`.
template <class At>
int Bisect(int c, int v, At at) {
    // The range still to search is base to base + c - 1. Over 3, 7, 9 with v = 9, the first probe
    // reads 7 and moves base to 2 with c = 1, and the second probe returns 2. Among equal entries
    // it may return any of them.
    int base = 0;
    while (c > 0) {
        const int h = c / 2;
        // Widened to 64 bits, so signed and unsigned entries compare with v by value.
        const std::int64_t e = at(base + h);
        if (e == v) return base + h;
        if (e < v) {
            base += h + 1;
            c -= h + 1;
        } else {
            c = h;
        }
    }
    return -1;
}

// Position of row `index` among the row numbers of a block with row index, or -1.
int FindRow(const MBColumn* column, int index) {
    const auto* area = reinterpret_cast<const std::uint8_t*>(column) + kHeader;
    // CreateIndexColumn writes the row numbers in ascending order, as Bisect needs. The narrow
    // forms are read unsigned, so row 200 in one byte stays 200.
    switch (column->index) {
        case 1: return Bisect(column->count, index, [&](int i) { return Load<std::uint8_t>(area, i); });
        case 2: return Bisect(column->count, index, [&](int i) { return Load<std::uint16_t>(area, 2u * i); });
        case 3: return Bisect(column->count, index, [&](int i) { return Load<std::int32_t>(area, 4u * i); });
        default: return -1;
    }
}

// Code 3 stands for 4 bytes per row number, and code 0 means that the block stores none.
int IndexBytes(std::uint8_t index) { return index == 1 ? 1 : index == 2 ? 2 : index == 3 ? 4 : 0; }

void PushRef(lua_State* L, int ref) { lua_rawgeti(L, LUA_REGISTRYINDEX, ref); }

}  // namespace

// --- Value builders and readers ---------------------------------------------------------

int ValueWidth(std::uint8_t code) {
    // A width of 0 marks the kinds whose values are not in the block but in its environment table.
    switch (static_cast<DataType>(code)) {
        case DataType::Int1: return 1;
        case DataType::Int2: return 2;
        case DataType::Int4:
        case DataType::Single: return 4;
        default: return 0;
    }
}

int MBColumn_RoundSize(int dataSize, int dataCount) {
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: 5 values of 2 bytes
    // take 10 bytes and give 12.
    const std::int64_t bytes = static_cast<std::int64_t>(dataSize) * dataCount;
    return static_cast<int>((bytes + 3) & ~std::int64_t{3});
}

void CheckColumnSize(lua_State* L, const MBColumn* column, std::size_t blockSize) {
    // The size is tested first, because count can be read only when the block holds a whole
    // header. luaL_error does not return.
    if (blockSize < sizeof(MBColumn) || column->count < 0) luaL_error(L, "bad MBColumn size");
    std::int64_t need = kHeader;
    // Five one-byte row numbers with two-byte values need 8 + 12 bytes after the header. A code
    // above 3 adds nothing, since MBColumn_Push then looks up no position and pushes a default.
    if (column->index <= 3) {
        const auto round = [&](int width) { return (static_cast<std::int64_t>(width) * column->count + 3) & ~std::int64_t{3}; };
        need += round(IndexBytes(column->index));
        if (column->index == 0 || ValueWidth(column->value) > 0) need += round(ValueWidth(column->value));
    }
    if (need > static_cast<std::int64_t>(blockSize)) luaL_error(L, "bad MBColumn size");
}

// The entries must be ascending; the answer is a position, or -1 when v is absent.
int BinaryFind(const std::uint8_t* b, int c, int v) {
    return Bisect(c, v, [&](int i) { return b[i]; });
}
int BinaryFind(const std::uint16_t* b, int c, int v) {
    return Bisect(c, v, [&](int i) { return b[i]; });
}
int BinaryFind(const std::int32_t* b, int c, int v) {
    return Bisect(c, v, [&](int i) { return b[i]; });
}

// A Lua value that is no number reads as 0.
int ToInt(lua_State* L, int idx) { return engine::SaturatingInt32(lua_tonumber(L, idx)); }

MBArray* MBArray_Int(lua_State* L, const std::int32_t* data, int count) {
    // A negative count or a null pointer makes an empty array.
    if (count < 0 || !data) count = 0;
    int w = minDataSize;
    // One width serves all elements, so a single large number widens the whole array: with a
    // minimum of 1, the values 1, 300 and 5 take 2 bytes each.
    for (int i = 0; i < count; ++i) w = Widen(w, data[i]);
    const int bytes = IntBytes(w);
    auto* array = static_cast<MBArray*>(lua_newuserdata(L, sizeof(MBArray) + static_cast<std::size_t>(bytes) * count));
    array->udata = -1;
    array->type = static_cast<std::int32_t>(IntCode(w));
    array->count = count;
    for (int i = 0; i < count; ++i) StoreInt(array, sizeof(MBArray) + static_cast<std::size_t>(bytes) * i, bytes, data[i]);
    // The new array stays on the stack, where it must remain, or be stored, for the returned
    // pointer to stay valid.
    PushRef(L, MBArrayMetaRef);
    lua_setmetatable(L, -2);
    return array;
}

MBArray* MBArray_Float(lua_State* L, const float* data, int count) {
    if (count < 0 || !data) count = 0;
    auto* array = static_cast<MBArray*>(lua_newuserdata(L, sizeof(MBArray) + sizeof(float) * count));
    array->udata = -1;
    array->type = static_cast<std::int32_t>(DataType::Single);
    array->count = count;
    if (count > 0) std::memcpy(reinterpret_cast<std::uint8_t*>(array) + sizeof(MBArray), data, sizeof(float) * count);
    PushRef(L, MBArrayMetaRef);
    lua_setmetatable(L, -2);
    return array;
}

// Pushes the cell of the 0-based row `index` from the column on top of the stack and returns 1, or
// returns 0 with nothing pushed. The column itself stays below the value. A Lua table is a string
// or array column with an entry for each row, a userdata is a packed block, and a number above
// 10000 selects a function from the table beneath it.
int MBColumn_Push(lua_State* L, int index) {
    switch (lua_type(L, -1)) {
        case LUA_TNUMBER: {
            const int n = ToInt(L, -1);
            // An ignored column, which Build stores as 0, ends here.
            if (n <= 10000 || lua_gettop(L) < 2 || !lua_istable(L, -2)) return 0;
            lua_rawgeti(L, -2, n);
            if (!lua_isfunction(L, -1)) {
                lua_pop(L, 1);
                return 0;
            }
            // From 10001 to 11000 the function itself is the value. Above that it is called with
            // stack slot 1 as its argument, and its single result is the value.
            if (n <= 11000) return 1;
            lua_pushvalue(L, 1);
            lua_call(L, 1, 1);
            return 1;
        }
        // Rows count from 0 and Lua entries from 1. A row beyond the table pushes nil and still
        // returns 1.
        case LUA_TTABLE: lua_rawgeti(L, -1, index + 1); return 1;
        case LUA_TUSERDATA: break;
        default: return 0;
    }
    const auto* column = static_cast<const MBColumn*>(lua_touserdata(L, -1));
    CheckColumnSize(L, column, lua_objlen(L, -1));
    int k = -1;
    std::size_t values = kHeader;
    if (column->index == 0) {
        // Without row numbers the position is the row itself.
        if (index >= 0 && index < column->count) k = index;
    } else if (column->index <= 3) {
        k = FindRow(column, index);
        // The values begin after the padded row numbers, so the offset moves past them.
        values += static_cast<std::size_t>(MBColumn_RoundSize(IndexBytes(column->index), column->count));
    }
    const auto code = static_cast<DataType>(column->value);
    // A sparse block leaves out the rows that hold 0 or no text, so a row it does not list must
    // read as the default of its kind. Rows out of range get the same default.
    if (k < 0) {
        switch (code) {
            case DataType::Int1:
            case DataType::Int2:
            case DataType::Int4:
            case DataType::Single: lua_pushinteger(L, 0); return 1;
            case DataType::String: lua_pushliteral(L, ""); return 1;
            case DataType::ArrayInt: PushRef(L, EmptyMBArrayInt); return 1;
            case DataType::ArrayFloat: PushRef(L, EmptyMBArrayFloat); return 1;
            case DataType::ArrayString: PushRef(L, EmptyMBArrayString); return 1;
            default: return 0;
        }
    }
    const std::size_t at = static_cast<std::size_t>(k);
    switch (code) {
        case DataType::Int1: lua_pushinteger(L, Load<std::int8_t>(column, values + at)); return 1;
        case DataType::Int2: lua_pushinteger(L, Load<std::int16_t>(column, values + 2 * at)); return 1;
        case DataType::Int4: lua_pushinteger(L, Load<std::int32_t>(column, values + 4 * at)); return 1;
        case DataType::Single: lua_pushnumber(L, Load<float>(column, values + 4 * at)); return 1;
        case DataType::String:
        case DataType::ArrayInt:
        case DataType::ArrayFloat:
        case DataType::ArrayString:
            // The environment is filled by position, not by row. If rows 4 and 9 have values, row
            // 9 is at k = 1 and reads entry 2.
            lua_getfenv(L, -1);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                return 0;
            }
            lua_rawgeti(L, -1, k + 1);
            // Drops the environment table from under the value, so that one value is left above
            // the column.
            lua_remove(L, -2);
            return 1;
        default: return 0;
    }
}

int IdColumn_GetIndex(lua_State* L, const MBColumn* column, std::size_t blockSize, int id) {
    CheckColumnSize(L, column, blockSize);
    // The search needs a value for each row, in ascending order; the position it finds is then the
    // row number as well. A block with row numbers answers -1, like an id that is not there.
    if (column->index != 0) return -1;
    switch (static_cast<DataType>(column->value)) {
        case DataType::Int4:
        case DataType::Int2:
        case DataType::Int1: return Bisect(column->count, id, [&](int i) { return IdColumn_IdAt(column, i); });
        default: return -1;
    }
}

int IdColumn_IdAt(const MBColumn* column, int k) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(column) + kHeader;
    // k is not checked here, so it must be from 0 to count - 1; Bisect keeps to that range.
    const auto at = static_cast<std::size_t>(k);
    switch (static_cast<DataType>(column->value)) {
        case DataType::Int4: return Load<std::int32_t>(data, 4 * at);
        case DataType::Int2: return Load<std::uint16_t>(data, 2 * at);
        case DataType::Int1: return Load<std::uint8_t>(data, at);
        default: return 0;
    }
}

int MBArray_Push(lua_State* L, const MBArray* p, int idx) {
    const std::size_t at = sizeof(MBArray);
    // idx is 0-based and is not compared with count, so the caller must keep it in range.
    const auto i = static_cast<std::size_t>(idx);
    switch (static_cast<DataType>(p->type)) {
        case DataType::Int1: lua_pushinteger(L, Load<std::int8_t>(p, at + i)); return 1;
        case DataType::Int2: lua_pushinteger(L, Load<std::int16_t>(p, at + 2 * i)); return 1;
        case DataType::Int4: lua_pushinteger(L, Load<std::int32_t>(p, at + 4 * i)); return 1;
        case DataType::Single: lua_pushnumber(L, Load<float>(p, at + 4 * i)); return 1;
        default: return 0;
    }
}

int MBArrayMulti_Push(lua_State* L, const MBArrayMulti* p, int idx) {
    // Expects the column table on top of the stack. The list holds 1-based column positions: for a
    // group in columns 3 and 6, idx 1 reads 6, and the cell of row p->index is taken from that
    // column.
    const auto field = Load<std::int32_t>(p->column, sizeof(MBColumn) + 4u * static_cast<std::size_t>(idx));
    lua_rawgeti(L, -1, field);
    const int pushed = MBColumn_Push(L, p->index);
    // Either way the column goes from the stack, which leaves the value alone or nothing.
    if (pushed) lua_remove(L, -2);
    else lua_pop(L, 1);
    return pushed;
}

// --- Collectors -------------------------------------------------------------------------

void ArrayQueueInt::Push(lua_State*, std::uint8_t* p, int c) { Add(ParseInt(p, c)); }
// Just the first m_pos entries belong to the current cell, because MakeArray reuses the queue from
// cell to cell.
void ArrayQueueInt::Make(lua_State* L) { MBArray_Int(L, m_data.data(), m_pos); }
void ArrayQueueFloat::Push(lua_State* L, std::uint8_t* p, int c) { Add(ParseFloat(L, p, c)); }
void ArrayQueueFloat::Make(lua_State* L) { MBArray_Float(L, m_data.data(), m_pos); }
// Keeps the position and length of the text, so the cell's bytes must still be there when Make
// runs.
void ArrayQueueString::Push(lua_State*, std::uint8_t* p, int c) { Add(StrinrIrori{p, c}); }
void ArrayQueueString::Make(lua_State* L) {
    // String arrays become plain Lua tables and not MBArray blocks.
    lua_createtable(L, m_pos, 0);
    for (int k = 0; k < m_pos; ++k) {
        PushString(L, m_data[static_cast<std::size_t>(k)].data, m_data[static_cast<std::size_t>(k)].size);
        lua_rawseti(L, -2, k + 1);
    }
}

// --- Context ----------------------------------------------------------------------------

Context::Context(lua_State* state) : L(state), rawTable(std::make_unique<RawTable>()) {
    arrayInfoInt.type = static_cast<int>(DataType::ArrayInt);
    // The references to the empty arrays are taken over here, so they must be set before a Context
    // is made.
    arrayInfoInt.empty = EmptyMBArrayInt;
    arrayInfoInt.queue = std::make_unique<ArrayQueueInt>();
    arrayInfoFloat.type = static_cast<int>(DataType::ArrayFloat);
    arrayInfoFloat.empty = EmptyMBArrayFloat;
    arrayInfoFloat.queue = std::make_unique<ArrayQueueFloat>();
    arrayInfoString.type = static_cast<int>(DataType::ArrayString);
    arrayInfoString.empty = EmptyMBArrayString;
    arrayInfoString.queue = std::make_unique<ArrayQueueString>();
    arrayInfos[0] = &arrayInfoInt;
    arrayInfos[1] = &arrayInfoFloat;
    arrayInfos[2] = &arrayInfoString;
    fieldMulti.reserve(10);
    // Each kind needs its own cache, since the same text "1#2" gives a different object as int[],
    // float[] and string[].
    for (ArrayStruct* a : arrayInfos) {
        lua_newtable(L);
        a->cache = luaL_ref(L, LUA_REGISTRYINDEX);
    }
}

Context::~Context() { Dispose(); }

void Context::Dispose() {
    for (ArrayStruct* a : arrayInfos) {
        if (a->cache != kNoRef && L) luaL_unref(L, LUA_REGISTRYINDEX, a->cache);
        // Marks the reference as released, so the destructor does not release it again after an
        // explicit Dispose.
        a->cache = kNoRef;
    }
    if (rawTable) rawTable->Dispose();
    mCacheTablesDic.reset();
}

void Context::Abandon() {
    // With the references and L forgotten, a later Dispose makes no Lua call and still frees the
    // raw table.
    for (ArrayStruct* a : arrayInfos) a->cache = kNoRef;
    L = nullptr;
}

namespace {

// Disposes the context's raw table when a load ends, however it ends.
struct DisposeRaw {
    RawTable& table;
    ~DisposeRaw() { table.Dispose(); }
};

}  // namespace

RawTable* Context::GetTable(const std::string& uri) {
    // The context keeps ownership of the returned table, and a failed load is disposed at once.
    if (rawTable->LoadConfig(uri)) return rawTable.get();
    rawTable->Dispose();
    return nullptr;
}

bool Context::LoadConfig(const std::string& uri) {
    DisposeRaw end{*rawTable};
    if (!GetTable(uri)) return false;
    if (Build()) return true;
    FWDebugUtil::LogError("failed build table : config={0}", uri);
    return false;
}

bool Context::LoadConfig(const std::string& uri, const RawConfig& cfg, RawTable::Files files) {
    DisposeRaw end{*rawTable};
    if (!rawTable->LoadConfig(uri, cfg, std::move(files))) return false;
    if (Build()) return true;
    FWDebugUtil::LogError("failed build table : config={0}", uri);
    return false;
}

bool Context::LoadData(const std::string& json, std::uint8_t* ptr, int len) {
    DisposeRaw end{*rawTable};
    if (!rawTable->LoadData(json, ptr, len)) return false;
    if (Build()) return true;
    FWDebugUtil::LogError("failed build table : json={0}", json);
    return false;
}

std::int32_t* Context::GroupIndex(const std::string& name) {
    // The pointer returned leads into fieldMulti and ends with the next emplace_back.
    for (auto& [group, index] : fieldMulti)
        if (group == name) return &index;
    return nullptr;
}

namespace {

// The kept lines of a raw table in order, in its heap.
RawLine** Lines(RawTable& t) {
    if (t.mCount <= 0) return nullptr;
    auto** lines = static_cast<RawLine**>(t.mHeap.Allocate(static_cast<int>(sizeof(RawLine*)) * t.mCount));
    if (!lines) throw std::runtime_error("no memory for the table's rows");
    int r = 0;
    // Gives access by row number in place of walking the list. The bound on r keeps a list longer
    // than mCount from writing past the array.
    for (RawLine* line = t.mHead; line && r < t.mCount; line = line->GetNext()) lines[r++] = line;
    return lines;
}

}  // namespace

// On success the stack gains the column table, the row table and the row count, in that order. On
// false the partly built tables are still on the stack, so a caller that goes on must restore the
// top.
bool Context::Build() {
    RawTable& t = *rawTable;
    const int n = t.mCount;
    const int f = t.mFieldCount;
    fieldMulti.clear();
    cacheInt = nullptr;
    if (n > 0) {
        // One int32 per row, overwritten by each column in turn.
        cacheInt = static_cast<std::int32_t*>(t.mHeap.Allocate(4 * n));
        if (!cacheInt) throw std::runtime_error("no memory for the build scratch");
    }
    lines = Lines(t);
    lua_createtable(L, f, 0);
    const int C = lua_gettop(L);
    lua_createtable(L, n, 0);
    const int R = C + 1;
    for (int i = 0; i < f; ++i) {
        const RawField& field = t.mFields[static_cast<std::size_t>(i)];
        if (field.ignore) {
            // The 0 fills the place of the ignored field, so that field i is always found at i +
            // 1.
            lua_pushinteger(L, 0);
            lua_rawseti(L, C, i + 1);
            continue;
        }
        if (!BuildColumn(field, i, R)) return false;
        // A field outside a group is stored twice, by name here and by position below; the copy
        // leaves the original for the second store.
        if (field.index <= 0) {
            lua_pushlstring(L, field.name.data(), field.name.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, C);
        } else {
            std::int32_t* h = GroupIndex(field.name);
            const int seen = h ? *h : 0;
            // The fields of a group must be numbered 1, 2, 3 in column order. After index 2 only 3
            // is accepted; a gap or a repeat fails the build.
            if (field.index != seen + 1) {
                FWDebugUtil::LogError("bad field index : {0}.index={1}", field.name, field.index);
                return false;
            }
            if (h)
                *h = field.index;
            else
                fieldMulti.emplace_back(field.name, field.index);
        }
        lua_rawseti(L, C, i + 1);
    }
    if (!fieldMulti.empty()) {
        totalArrayMulti += n * static_cast<std::int32_t>(fieldMulti.size());
        int k = 0;
        for (const auto& [name, m] : fieldMulti) {
            ++k;
            // One list per group, shared by its rows: fields at i = 2 and i = 5 are stored as 3
            // and 6, the places of their columns in C.
            auto* list = static_cast<MBColumn*>(lua_newuserdata(L, sizeof(MBColumn) + 4u * static_cast<std::size_t>(m)));
            std::memset(list, 0, sizeof(MBColumn) + 4u * static_cast<std::size_t>(m));
            list->index = 0;
            list->value = static_cast<std::uint8_t>(DataType::Int4);
            list->count = m;
            int found = 0;
            for (int i = 0; i < f; ++i) {
                const RawField& field = t.mFields[static_cast<std::size_t>(i)];
                if (field.ignore || field.index <= 0 || field.name != name) continue;
                if (found < m) Store(list, sizeof(MBColumn) + 4u * static_cast<std::size_t>(found), i + 1);
                ++found;
            }
            // From here C keeps the list alive, and the pointer stays good because Lua does not
            // move userdata. The place f + k lies after the fields' own columns.
            lua_rawseti(L, C, f + k);
            if (found != m) {
                FWDebugUtil::LogError("bad multi array index : name={0}, index={1}, count={2}", name, found, m);
                return false;
            }
            lua_pushlstring(L, name.data(), name.size());
            lua_createtable(L, n, 0);
            for (int j = 1; j <= n; ++j) {
                auto* multi = static_cast<MBArrayMulti*>(lua_newuserdata(L, sizeof(MBArrayMulti)));
                multi->udata = -1;
                multi->index = j - 1;
                multi->column = list;
                // multi->column is a raw pointer that the collector does not see. C as the
                // environment keeps the list alive as long as the array, and also gives access to
                // the columns.
                lua_pushvalue(L, C);
                lua_setfenv(L, -2);
                PushRef(L, MBArrayMultiMetaRef);
                lua_setmetatable(L, -2);
                lua_rawseti(L, -2, j);
            }
            lua_rawset(L, C);
        }
    }
    for (int j = 1; j <= n; ++j) {
        auto* line = static_cast<MBLuaLine*>(lua_newuserdata(L, sizeof(MBLuaLine)));
        line->udata = -1;
        // A row object stores just its number. C as its metatable ties it to the columns and keeps
        // them alive.
        line->index = j - 1;
        lua_pushvalue(L, C);
        lua_setmetatable(L, -2);
        lua_rawseti(L, R, j);
    }
    totalLineCount += n;
    lua_pushinteger(L, n);
    // The array lies in the raw table's heap, which the loaders dispose after this returns.
    lines = nullptr;
    return true;
}

// A known type leaves one column on top of the stack for Build to store; an unknown type leaves
// nothing and fails the load.
bool Context::BuildColumn(const RawField& field, int i, int R) {
    const std::string& type = field.type;
    if (type == "int") {
        IntColumn(i);
        if (field.name == "id") {
            // IntColumn always leaves a userdata, so it can take an environment. The row table
            // goes there, which makes the row objects reachable from the id column.
            lua_pushvalue(L, R);
            lua_setfenv(L, -2);
            PushRef(L, IdColumnMetaRef);
            lua_setmetatable(L, -2);
        }
    } else if (type == "float") {
        FloatColumn(i);
    } else if (type == "string") {
        StringColumn(i);
    } else if (type == "int[]") {
        ArrayColumn(i, arrayInfoInt);
    } else if (type == "float[]") {
        ArrayColumn(i, arrayInfoFloat);
    } else if (type == "string[]") {
        ArrayColumn(i, arrayInfoString);
    } else {
        FWDebugUtil::LogError("bad field type : {0}.type={1}", field.name, type);
        return false;
    }
    return true;
}

// Needs cacheInt to be nonzero in exactly `valued` rows, the last of them lastRow. Leaves the
// block on the stack and returns the start of its value area, which the caller fills; d = 0 makes
// no such area.
void* Context::CreateIndexColumn(int valued, int lastRow, int d, DataType code) {
    // Row numbers ascend, so the last one decides the width: 300 needs 2 bytes. With no filled row
    // lastRow is -1, and the block is just a header.
    const int iw = lastRow >= 65536 ? 4 : lastRow >= 256 ? 2 : IntBytes(minDataSize);
    const std::size_t values = sizeof(MBColumn) + static_cast<std::size_t>(MBColumn_RoundSize(iw, valued));
    const std::size_t size = values + static_cast<std::size_t>(MBColumn_RoundSize(d, valued));
    auto* block = static_cast<MBColumn*>(lua_newuserdata(L, size));
    std::memset(block, 0, size);
    block->index = static_cast<std::uint8_t>(iw == 4 ? 3 : iw == 2 ? 2 : 1);
    block->value = static_cast<std::uint8_t>(code);
    block->count = valued;
    const int n = rawTable->mCount;
    std::size_t k = 0;
    for (int r = 0; r < n; ++r) {
        if (cacheInt[r] == 0) continue;
        const std::size_t at = sizeof(MBColumn) + k * static_cast<std::size_t>(iw);
        if (iw == 4)
            Store(block, at, static_cast<std::int32_t>(r));
        else if (iw == 2)
            Store(block, at, static_cast<std::uint16_t>(r));
        else
            Store(block, at, static_cast<std::uint8_t>(r));
        ++k;
    }
    return reinterpret_cast<std::uint8_t*>(block) + values;
}

void Context::IntColumn(int field) {
    const int n = rawTable->mCount;
    int w = minDataSize;
    int valued = 0;
    int last = -1;
    for (int r = 0; r < n; ++r) {
        const RawText* cell = Cell(r, field);
        // A missing cell counts as 0, which a sparse block leaves out.
        const std::int32_t v = cell ? ParseInt(cell->mData, cell->mSize) : 0;
        cacheInt[r] = v;
        if (v == 0) continue;
        ++valued;
        last = r;
        w = Widen(w, v);
    }
    const int bytes = IntBytes(w);
    // Row numbers are added when fewer than a quarter of the rows have a value: of 100 rows, 24 do
    // and 25 do not. A table without rows fails the test and gets a plain block with count 0.
    if (useSparse && 4 * static_cast<std::int64_t>(valued) < n) {
        auto* values = static_cast<std::uint8_t*>(CreateIndexColumn(valued, last, bytes, IntCode(w)));
        std::size_t k = 0;
        // Same order and same test as in CreateIndexColumn, so that the k-th value belongs to the
        // k-th row number.
        for (int r = 0; r < n; ++r)
            if (cacheInt[r] != 0) StoreInt(values, bytes * k++, bytes, cacheInt[r]);
        return;
    }
    const std::size_t size = sizeof(MBColumn) + static_cast<std::size_t>(MBColumn_RoundSize(bytes, n));
    auto* block = static_cast<MBColumn*>(lua_newuserdata(L, size));
    // Also clears the padding after the last value.
    std::memset(block, 0, size);
    block->index = 0;
    block->value = static_cast<std::uint8_t>(IntCode(w));
    block->count = n;
    for (int r = 0; r < n; ++r) StoreInt(block, sizeof(MBColumn) + static_cast<std::size_t>(bytes) * r, bytes, cacheInt[r]);
}

void Context::FloatColumn(int field) {
    const int n = rawTable->mCount;
    int valued = 0;
    int last = -1;
    for (int r = 0; r < n; ++r) {
        const RawText* cell = Cell(r, field);
        const float v = cell ? ParseFloat(L, cell->mData, cell->mSize) : 0.0f;
        std::int32_t bits;
        // The scratch holds the bits of the float, so the zero test is on bits: 0.0 is left out of
        // a sparse block, but -0.0 has its sign bit set and is kept.
        std::memcpy(&bits, &v, sizeof bits);
        cacheInt[r] = bits;
        if (bits == 0) continue;
        ++valued;
        last = r;
    }
    if (useSparse && 4 * static_cast<std::int64_t>(valued) < n) {
        auto* values = static_cast<std::uint8_t*>(CreateIndexColumn(valued, last, 4, DataType::Single));
        std::size_t k = 0;
        for (int r = 0; r < n; ++r)
            if (cacheInt[r] != 0) Store(values, 4 * k++, cacheInt[r]);
        return;
    }
    const std::size_t size = sizeof(MBColumn) + 4u * static_cast<std::size_t>(n);
    auto* block = static_cast<MBColumn*>(lua_newuserdata(L, size));
    // Clearing the header is enough, because 4-byte values need no padding and the copy below
    // fills the rest.
    std::memset(block, 0, sizeof(MBColumn));
    block->index = 0;
    block->value = static_cast<std::uint8_t>(DataType::Single);
    block->count = n;
    if (n > 0) std::memcpy(reinterpret_cast<std::uint8_t*>(block) + sizeof(MBColumn), cacheInt, 4u * static_cast<std::size_t>(n));
}

namespace {

// With T (n values) below a new block with row index on top: V of the valued entries
// becomes the block's environment and T goes (CopyValidTable).
void CopyValidTable(lua_State* L, const std::int32_t* cacheInt, int n, int valued) {
    // Entry k + 1 of the new table goes with row number k of the block, which is the pairing
    // MBColumn_Push reads.
    const int T = lua_gettop(L) - 1;
    lua_createtable(L, valued, 0);
    int k = 0;
    for (int r = 0; r < n; ++r) {
        if (cacheInt[r] == 0) continue;
        lua_rawgeti(L, T, r + 1);
        lua_rawseti(L, -2, ++k);
    }
    lua_setfenv(L, -2);
    lua_remove(L, T);
}

}  // namespace

// Both callbacks must leave one new value on top, which becomes entry r + 1 of the table at T.
// Only an empty or missing cell counts as unfilled, so the text "0" is kept here, unlike in a
// number column.
template <class Valued, class Empty>
void Context::ValueColumn(int field, DataType sparseCode, int T, Valued valued, Empty empty) {
    const int n = rawTable->mCount;
    int count = 0;
    int last = -1;
    for (int r = 0; r < n; ++r) {
        const RawText* cell = Cell(r, field);
        if (cell && cell->mSize > 0) {
            cacheInt[r] = 1;
            ++count;
            last = r;
            valued(cell);
        } else {
            cacheInt[r] = 0;
            empty();
        }
        lua_rawseti(L, T, r + 1);
    }
    // ArrayColumn leaves its cache above T. It has to go before the block is made, since
    // CopyValidTable expects T directly below the block.
    if (T != lua_gettop(L)) lua_settop(L, T);
    // When enough cells are filled, the plain table at T is itself the column.
    if (!(useSparse && 4 * static_cast<std::int64_t>(count) < n)) return;
    CreateIndexColumn(count, last, 0, sparseCode);
    CopyValidTable(L, cacheInt, n, count);
}

void Context::StringColumn(int field) {
    lua_createtable(L, rawTable->mCount, 0);
    ValueColumn(
        field, DataType::String, lua_gettop(L), [&](const RawText* cell) { PushString(L, cell->mData, cell->mSize); },
        [&] { lua_pushliteral(L, ""); });
}

void Context::ArrayColumn(int field, ArrayStruct& a) {
    lua_createtable(L, rawTable->mCount, 0);
    const int T = lua_gettop(L);
    PushRef(L, a.cache);  // below each value while the cells are made; dropped after
    ValueColumn(
        field, static_cast<DataType>(a.type), T, [&](const RawText* cell) { MakeArray(a, cell->mData, cell->mSize); },
        [&] { PushRef(L, a.empty); });
}

void Context::MakeArray(ArrayStruct& a, std::uint8_t* p, int c) {
    ++a.hit;
    // The cache table must be on top on entry. It is keyed by the whole cell text, so cells with
    // equal text share one object.
    const int cache = lua_gettop(L);
    lua_pushlstring(L, reinterpret_cast<const char*>(p), static_cast<std::size_t>(c));
    lua_pushvalue(L, -1);
    lua_rawget(L, cache);
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    // hit counts the calls, count just the arrays really made.
    ++a.count;
    ArrayQueue& queue = *a.queue;
    queue.m_pos = 0;
    int start = 0;
    for (int i = 0; i < c; ++i) {
        // "1##2" gives three elements, the middle one empty.
        if (p[i] != '#') continue;
        queue.Push(L, p + start, i - start);
        start = i + 1;
    }
    // The last element has no '#' after it. For "1#" start equals c, so a closing '#' adds no
    // element.
    if (start < c) queue.Push(L, p + start, c - start);
    queue.Make(L);
    // The stack holds cache, text and array. Copies of the last two go into the cache, then the
    // text is removed, which leaves the array directly above the cache.
    lua_pushvalue(L, -2);
    lua_pushvalue(L, -2);
    lua_rawset(L, cache);
    lua_remove(L, -2);
}

}  // namespace LuaToMB
