/*
 * Lets scripts build packed column tables and read them back cell by cell. A build goes through a
 * Context and leaves C, R and n on the Lua stack; a row read then looks its key up in C and hands
 * the column found to MBColumn_Push. The readers of id columns, arrays and multi-array objects
 * first check argument 1, because the block readers rely on a checked block. Load keeps its
 * context between calls, while the start-up load has one of its own, used in the order
 * StartupBegin, StartupBuild, StartupEnd. MakeEmptyValues drops both contexts before it makes new
 * shared empty values.
 */
#include "masterdata/LuaToMBModule.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "platform/ScriptState.h"

namespace LuaToMB {

namespace {



// The context of the start-up load (StartupBegin to StartupEnd).
std::unique_ptr<Context> gStartup;

// Gives an empty string for a value that is not a string; a number is not converted. The length is
// passed on, so zero bytes inside the string survive.
std::string ArgText(lua_State* L, int idx) {
    std::size_t len = 0;
    const char* s = lua_type(L, idx) == LUA_TSTRING ? lua_tolstring(L, idx, &len) : nullptr;
    return s ? std::string(s, len) : std::string();
}

// True when the metatable at idx is a program-object metatable of the runtime or one of
// this module's three kinds.
bool IsForeignMetatable(lua_State* L, int idx) {
    const void* p = lua_topointer(L, idx);
    if (p == IdColumnMetaPtr || p == MBArrayMetaPtr || p == MBArrayMultiMetaPtr) return true;
    vorn::ScriptState::PushTagKey(L);
    // The tag key now lies on top, so a relative index moves down by one (-1 becomes -2), while an
    // absolute index stays as it is. The raw lookup keeps metamethods from answering.
    lua_rawget(L, idx < 0 ? idx - 1 : idx);
    const bool tagged = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == 1;
    lua_pop(L, 1);
    return tagged;
}

// The context of Load in L (one of another state is dropped).
Context& LoadContext(lua_State* L) {
    if (mContext && mContext->L != L) {
        // Abandon comes first so that destroying the context does not release its references in a
        // Lua state that may no longer exist.
        mContext->Abandon();
        mContext.reset();
    }
    // The context outlives the call, so later loads in the same state share the arrays already
    // built.
    if (!mContext) mContext = std::make_unique<Context>(L);
    return *mContext;
}

// The id column block at argument 1.
const MBColumn* IdColumn_Ptr(lua_State* L, std::size_t& size) {
    if (lua_type(L, 1) != LUA_TUSERDATA) luaL_error(L, "bad MBColumn pointer");
    size = lua_objlen(L, 1);
    // The header may be read only after this check; luaL_error does not return, so each later line
    // can rely on the ones before it.
    if (size < sizeof(MBColumn)) luaL_error(L, "bad MBColumn size");
    const auto* column = static_cast<const MBColumn*>(lua_touserdata(L, 1));
    // Only a full block will do: the position of an id in it is also its row, which does not hold
    // for a block with a row index.
    if (column->index != 0) luaL_error(L, "bad MBColumn format");
    CheckColumnSize(L, column, size);
    return column;
}

// Argument 1 checked as a value of the metatable identified by ptr.
void* KindPtr(lua_State* L, const void* ptr, const char* self, const char* meta, const char* metaPtr) {
    // The kind is decided by the address of the metatable, not by its contents. The stack is left
    // as it was found, and the messages go through "%s" so that they are never taken as formats.
    if (lua_type(L, 1) != LUA_TUSERDATA) luaL_error(L, "%s", self);
    if (!lua_getmetatable(L, 1)) luaL_error(L, "%s", meta);
    const bool same = lua_topointer(L, -1) == ptr;
    lua_pop(L, 1);
    if (!same) luaL_error(L, "%s", metaPtr);
    return lua_touserdata(L, 1);
}

const MBArray* MBArray_Ptr(lua_State* L) {
    const auto* array = static_cast<const MBArray*>(
        KindPtr(L, MBArrayMetaPtr, "bad MBArray self pointer", "bad MBArray metatable", "bad MBArray metatable pointer"));
    const std::size_t size = lua_objlen(L, 1);
    // The type is range-checked before it is narrowed, since 260 would otherwise turn into 4. The
    // product is taken in 64 bits so that a large count cannot wrap. With 3 elements of 2 bytes
    // the block needs 12 + 6 = 18 bytes. A code without a width counts as 0 bytes, and
    // MBArray_Push then pushes nothing for it.
    if (size < sizeof(MBArray) || array->count < 0 ||
        sizeof(MBArray) + static_cast<std::uint64_t>(ValueWidth(static_cast<std::uint8_t>(
                                                         array->type >= 0 && array->type < 256 ? array->type : 0))) *
                                  static_cast<std::uint64_t>(array->count) >
            size)
        luaL_error(L, "bad MBColumn size");
    return array;
}

// Argument 1 checked as a multi-array object; its environment C is left on top, and its
// member list is checked to be one that C holds and whole.
const MBArrayMulti* MBArrayMulti_Ptr(lua_State* L) {
    const auto* multi = static_cast<const MBArrayMulti*>(KindPtr(
        L, MBArrayMultiMetaPtr, "bad MBArrayMulti self pointer", "bad MBArrayMulti metatable", "bad MBArrayMulti metatable pointer"));
    if (lua_objlen(L, 1) < sizeof(MBArrayMulti)) luaL_error(L, "bad MBColumn size");
    lua_getfenv(L, 1);
    if (!lua_istable(L, -1)) luaL_error(L, "bad MBColumn pointer");
    const int C = lua_gettop(L);
    // The member lists follow the columns at the end of C's sequence.
    std::size_t size = 0;
    // The object holds a bare pointer that does not keep the list alive. It is therefore only
    // compared with the userdata C holds, and is dereferenced after a match, when C is known to
    // own the block.
    bool found = false;
    for (int i = static_cast<int>(lua_objlen(L, C)); i >= 1 && !found; --i) {
        lua_rawgeti(L, C, i);
        if (lua_type(L, -1) == LUA_TUSERDATA && lua_touserdata(L, -1) == multi->column) {
            found = true;
            size = lua_objlen(L, -1);
        }
        lua_pop(L, 1);
    }
    // The length of C covers only its sequence, so a list kept under another key is searched for
    // among all entries.
    if (!found) {
        lua_pushnil(L);
        while (!found && lua_next(L, C)) {
            if (lua_type(L, -1) == LUA_TUSERDATA && lua_touserdata(L, -1) == multi->column) {
                found = true;
                size = lua_objlen(L, -1);
                lua_pop(L, 1);
                break;
            }
            lua_pop(L, 1);
        }
        // Leaving the loop early keeps the key on the stack; when lua_next runs out it has already
        // removed the key. Either way C is back on top, as MBArrayMulti_Push needs.
        if (found) lua_pop(L, 1);  // the key
    }
    if (!found) luaL_error(L, "bad MBColumn pointer");
    const MBColumn* list = multi->column;
    if (size < sizeof(MBColumn) || list->index != 0 || list->value != static_cast<std::uint8_t>(DataType::Int4))
        luaL_error(L, "bad MBColumn size");
    CheckColumnSize(L, list, size);
    return multi;
}

void AppendNumber(std::string& text, double v, bool single) {
    char buffer[64];
    // A float is written as a float to get its shortest form: 0.1f gives 0.1, where the same value
    // as a double would give 0.10000000149011612.
    std::to_chars_result r = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v))
                                    : std::to_chars(buffer, buffer + sizeof buffer, v);
    text.append(buffer, r.ptr);
}

// The position after k (argument 2) for the array iterators; -1 when outside 0..count-1.
int NextPosition(lua_State* L, int count) {
    // The sum is made in 64 bits because ToInt can return the largest int32. With count 3, key -1
    // gives 0, key 1 gives 2, and key 2 gives -1, the end.
    const std::int64_t p = static_cast<std::int64_t>(ToInt(L, 2)) + 1;
    return p >= 0 && p < count ? static_cast<int>(p) : -1;
}

}  // namespace

// --- Tarvel.MB --------------------------------------------------------------------------

int Load(lua_State* L) {
    const std::string uri = ArgText(L, 1);
    Context& context = LoadContext(L);
    // The results are counted from here, after the arguments. On failure the stack is cut back to
    // this height, which drops partial values, and the script receives nothing.
    const int top = lua_gettop(L);
    if (context.LoadConfig(uri)) return lua_gettop(L) - top;
    lua_settop(L, top);
    return 0;
}

// The bytes are copied because the build takes a writable pointer and a Lua string must not be
// changed. A second argument that is neither string nor number is built as zero bytes. The context
// lives for this call only, so its arrays are not shared with those of Load.
int LoadData(lua_State* L) {
    const std::string json = ArgText(L, 1);
    std::vector<std::uint8_t> copy;
    const int type = lua_type(L, 2);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L, 2, &len);
        copy.assign(s, s + len);
    }
    Context context(L);
    const int top = lua_gettop(L);
    if (context.LoadData(json, copy.data(), static_cast<int>(copy.size()))) return lua_gettop(L) - top;
    lua_settop(L, top);
    return 0;
}

int Clear(lua_State* L) {
    // Only a context of another state is abandoned; one of this state is destroyed normally.
    // Without a context the call does nothing.
    if (mContext && mContext->L != L) mContext->Abandon();
    mContext.reset();
    return 0;
}

// Returns null where Index would raise an error. The exact size and the -1 mark come first, then
// the metatable rules out other userdata that happen to match both. A row without a metatable is
// accepted here, though not by Index.
const MBLuaLine* AsRow(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || lua_objlen(L, idx) != sizeof(MBLuaLine)) return nullptr;
    const auto* line = static_cast<const MBLuaLine*>(lua_touserdata(L, idx));
    if (line->udata != -1) return nullptr;
    if (lua_getmetatable(L, idx)) {
        const bool foreign = IsForeignMetatable(L, -1);
        lua_pop(L, 1);
        if (foreign) return nullptr;
    }
    return line;
}

int Index(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) luaL_error(L, "bad MBLuaLine self pointer");
    if (lua_objlen(L, 1) != sizeof(MBLuaLine)) luaL_error(L, "bad MBLuaLine size");
    const auto* line = static_cast<const MBLuaLine*>(lua_touserdata(L, 1));
    if (line->udata != -1) luaL_error(L, "bad MBLuaLine self pointer");
    if (line->index < 0) luaL_error(L, "bad MBLuaLine index : %d", line->index);
    if (!lua_getmetatable(L, 1)) luaL_error(L, "bad MBLuaLine metatable");
    if (IsForeignMetatable(L, -1)) luaL_error(L, "bad MBLuaLine self pointer");
    // The metatable of a row is C, so the key, a field number or a name, finds the column there.
    // For R[5] and key 2, C[2] is read at row index 4. The column must stay on top, where
    // MBColumn_Push expects it.
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    return MBColumn_Push(L, line->index);
}

int GetCell(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    // The row index is 0-based, and the column is the last argument because MBColumn_Push works on
    // the top of the stack.
    return MBColumn_Push(L, ToInt(L, 1));
}

// Turns the first row object into a view of the second one's row, without making a new object.
// Nothing changes unless both arguments are rows.
int CopyLine(lua_State* L) {
    auto* dst = const_cast<MBLuaLine*>(AsRow(L, 1));
    const MBLuaLine* src = dst ? AsRow(L, 2) : nullptr;
    if (!src) return 0;
    dst->index = src->index;
    // A row index has meaning only together with its columns, so the metatable, which is C, goes
    // along with it.
    if (lua_getmetatable(L, 2)) lua_setmetatable(L, 1);
    return 0;
}

// --- Tarvel.MB.IdColumn -----------------------------------------------------------------

int IdColumn_Index(lua_State* L) {
    std::size_t size = 0;
    const MBColumn* column = IdColumn_Ptr(L, size);
    const int id = ToInt(L, 2);
    // Ids of 0 or less are never looked up; 0 is the start key of IdColumn_Next.
    if (id <= 0) return 0;
    const int k = IdColumn_GetIndex(L, column, size, id);
    if (k < 0) return 0;
    lua_getfenv(L, 1);
    if (!lua_istable(L, -1)) return 0;
    // Positions count from 0 and the environment table from 1, so the id at position 0 gives entry
    // 1.
    lua_rawgeti(L, -1, k + 1);
    return 1;
}

int IdColumn_Count(lua_State* L) {
    std::size_t size = 0;
    // Called for its checks alone; the number returned is the length of the environment table.
    IdColumn_Ptr(L, size);
    lua_getfenv(L, 1);
    lua_pushinteger(L, lua_istable(L, -1) ? static_cast<lua_Integer>(lua_objlen(L, -1)) : 0);
    return 1;
}

int IdColumn_tostring(lua_State* L) {
    lua_pushliteral(L, "IdColumn");
    return 1;
}

int IdColumn_Next(lua_State* L) {
    std::size_t size = 0;
    const MBColumn* column = IdColumn_Ptr(L, size);
    if (column->count <= 0) return 0;
    // The key is the previous id, and 0 asks for the first. With ids 10, 20, 30, key 0 gives 10,
    // key 10 is at position 0 and gives 20, and key 30 leads to position 3 and ends the loop. An
    // unknown id ends it too.
    const int id = ToInt(L, 2);
    int k = 0;
    if (id != 0) {
        const int at = IdColumn_GetIndex(L, column, size, id);
        if (at < 0) return 0;
        k = at + 1;
    }
    if (k >= column->count) return 0;
    lua_pushinteger(L, IdColumn_IdAt(column, k));
    lua_getfenv(L, 1);
    if (!lua_istable(L, -1)) return 0;
    lua_rawgeti(L, -1, k + 1);
    // Takes out the environment so that the id and its value are the top two results.
    lua_remove(L, -2);
    return 2;
}

namespace {

// The pairs closure of every kind: its Next (bound value 2), the value and the start key.
int Pairs(lua_State* L, int start) {
    // These are the three values a generic for loop takes: iterator, state and first key. The
    // iterator comes from the closure, so one body serves the three kinds.
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushvalue(L, 1);
    lua_pushinteger(L, start);
    return 3;
}

}  // namespace

int IdColumn_Pairs(lua_State* L) { return Pairs(L, 0); }

// --- Tarvel.MB.Array --------------------------------------------------------------------

int MBArray_Index(lua_State* L) {
    const MBArray* array = MBArray_Ptr(L);
    const int p = ToInt(L, 2);
    // The range is checked here because MBArray_Push leaves that to its caller. Indexes are
    // 0-based, and one outside raises an error instead of giving nil.
    if (p < 0 || p >= array->count) luaL_error(L, "bad QuickArray index %d", p);
    return MBArray_Push(L, array, p);
}

int MBArray_Count(lua_State* L) {
    lua_pushinteger(L, MBArray_Ptr(L)->count);
    return 1;
}

// Shows at most ten elements: twelve ints 1 to 12 give "MBArray#12#1,2,3,4,5,6,7,8,9,10, ...".
int MBArray_tostring(lua_State* L) {
    const MBArray* array = MBArray_Ptr(L);
    std::string text = "MBArray#" + std::to_string(array->count) + "#";
    const int shown = array->count < 10 ? array->count : 10;
    for (int i = 0; i < shown; ++i) {
        if (i) text += ",";
        if (MBArray_Push(L, array, i)) {
            AppendNumber(text, lua_tonumber(L, -1), array->type == static_cast<int>(DataType::Single));
            lua_pop(L, 1);
        }
    }
    if (array->count > 10) text += ", ...";
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int MBArray_Next(lua_State* L) {
    const MBArray* array = MBArray_Ptr(L);
    const int p = NextPosition(L, array->count);
    if (p < 0) return 0;
    lua_pushinteger(L, p);
    // A nil stands in for an element that cannot be pushed, so the position is still returned with
    // a second value and the loop goes on.
    if (!MBArray_Push(L, array, p)) lua_pushnil(L);
    return 2;
}

// Starts at -1 because NextPosition adds one, which makes 0 the first position.
int MBArray_Pairs(lua_State* L) { return Pairs(L, -1); }

// --- Tarvel.MB.ArrayMulti ---------------------------------------------------------------

int MBArrayMulti_Index(lua_State* L) {
    const MBArrayMulti* multi = MBArrayMulti_Ptr(L);
    const int p = ToInt(L, 2);
    if (p < 0 || p >= multi->column->count) luaL_error(L, "bad QuickArray index %d", p);
    // Relies on C still being on top, where MBArrayMulti_Ptr left it.
    return MBArrayMulti_Push(L, multi, p);
}

int MBArrayMulti_Count(lua_State* L) {
    lua_pushinteger(L, MBArrayMulti_Ptr(L)->column->count);
    return 1;
}

int MBArrayMulti_tostring(lua_State* L) {
    const MBArrayMulti* multi = MBArrayMulti_Ptr(L);
    const int count = multi->column->count;
    std::string text = "MBArrayMulti:" + std::to_string(count) + ":";
    const int shown = count < 10 ? count : 10;
    for (int i = 0; i < shown; ++i) {
        if (i) text += ",";
        lua_getglobal(L, "tostring");
        // The copy puts C on top again, above the function. Once the cell is pushed the copy is
        // removed, leaving the function directly below its single argument.
        lua_pushvalue(L, -2);  // C
        if (!MBArrayMulti_Push(L, multi, i)) lua_pushnil(L);
        lua_remove(L, -2);
        lua_call(L, 1, 1);
        std::size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (s) text.append(s, len);
        // Must remove the text in each round, since the next round expects to find C at -1.
        lua_pop(L, 1);
    }
    if (count > 10) text += ", ...";
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int MBArrayMulti_Next(lua_State* L) {
    const MBArrayMulti* multi = MBArrayMulti_Ptr(L);
    const int p = NextPosition(L, multi->column->count);
    if (p < 0) return 0;
    const int C = lua_gettop(L);
    lua_pushinteger(L, p);
    // C is pushed again above the position because the push needs it on top; removing it
    // afterwards leaves position and cell as the two results.
    lua_pushvalue(L, C);
    if (!MBArrayMulti_Push(L, multi, p)) lua_pushnil(L);
    lua_remove(L, -2);
    return 2;
}

int MBArrayMulti_Pairs(lua_State* L) { return Pairs(L, -1); }

// --- Registration helpers ---------------------------------------------------------------

void KeepMetatable(lua_State* L, const void*& ptr, int& ref) {
    // The metatable stays on the stack for the caller. The registry reference keeps it from being
    // collected, so its address remains a valid identity for the kind checks.
    ptr = lua_topointer(L, -1);
    lua_pushvalue(L, -1);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Contexts are made after the empty values exist, so the old ones are dropped first, without
// touching the Lua state. Each luaL_ref takes its value off the stack and stores the reference in
// the module state.
void MakeEmptyValues(lua_State* L) {
    if (mContext) {
        mContext->Abandon();
        mContext.reset();
    }
    if (gStartup) {
        gStartup->Abandon();
        gStartup.reset();
    }
    const int top = lua_gettop(L);
    MBArray_Int(L, nullptr, 0);
    EmptyMBArrayInt = luaL_ref(L, LUA_REGISTRYINDEX);
    MBArray_Float(L, nullptr, 0);
    EmptyMBArrayFloat = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    EmptyMBArrayString = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
}

// --- The start-up load ------------------------------------------------------------------

void StartupBegin(lua_State* L) {
    if (gStartup && gStartup->L != L) gStartup->Abandon();
    gStartup = std::make_unique<Context>(L);
    // Set after the previous context has been replaced, because disposing a context takes this map
    // away.
    mCacheTablesDic = std::make_unique<std::unordered_map<std::string, std::unique_ptr<RawTable>>>();
}

namespace {

// Carries arguments and outcome through lua_pcall as a light userdata. The pointers lead to
// variables of StartupBuild, which stay alive until the protected call returns.
struct StartupJob {
    Context* context;
    const std::string* uri;
    const RawConfig* cfg;
    RawTable::Files* files;
    bool built = false;
    std::string error;
};

int StartupThunk(lua_State* L) {
    auto* job = static_cast<StartupJob*>(lua_touserdata(L, 1));
    // Clears the job pointer off the stack, so that after a successful build only C, R and n are
    // there.
    lua_settop(L, 0);
    try {
        // C++ exceptions are caught here because they must not pass through the Lua call; their
        // text travels in the job. Lua errors are left to lua_pcall.
        job->built = job->context->LoadConfig(*job->uri, *job->cfg, std::move(*job->files));
    } catch (const std::exception& e) {
        job->error = FWDebugUtil::ExceptionText(e);
        return 0;
    }
    // Returning 0 leaves behind whatever a failed build had pushed.
    return job->built ? 3 : 0;
}

}  // namespace

bool StartupBuild(lua_State* L, const std::string& uri, const RawConfig& cfg, RawTable::Files files) {
    // Begins the start-up load on demand, also when the current context belongs to another state.
    if (!gStartup || gStartup->L != L) StartupBegin(L);
    const int top = lua_gettop(L);
    StartupJob job{gStartup.get(), &uri, &cfg, &files, false, {}};
    lua_pushcfunction(L, &StartupThunk);
    lua_pushlightuserdata(L, &job);
    if (lua_pcall(L, 1, LUA_MULTRET, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        FWDebugUtil::LogError("failed build table : config={0}\n{1}", uri, message ? message : "");
        lua_settop(L, top);
        return false;
    }
    if (!job.error.empty()) FWDebugUtil::LogError("failed build table : config={0}\n{1}", uri, job.error);
    // Success needs exactly three new values, which stay on the stack for the caller; in any other
    // case the stack returns to its starting height.
    if (!job.built || lua_gettop(L) != top + 3) {
        lua_settop(L, top);
        return false;
    }
    return true;
}

void StartupEnd(lua_State* L) {
    if (gStartup && gStartup->L != L) gStartup->Abandon();
    gStartup.reset();
    mCacheTablesDic.reset();
}

}  // namespace LuaToMB
