/*
 * Owns one Lua state and moves values, calls and errors between scripts and the C++ program. Start
 * fills the registry with the handlers, the userdata cache and the first metatables; PushMetatable
 * copies those handlers, so they have to be stored first. A program object reaches a script as
 * userdata holding an index and a serial for the object table; GetHandle and ToObject lead back
 * from it, and the collector releases its handle. The functions ending in Body do the work of the
 * script-visible ones and run inside Guarded, which turns C++ exceptions into Lua errors.
 */
#include "platform/ScriptState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "platform/ScriptArray.h"
#include "platform/ScriptVector.h"

namespace vorn {

namespace {

// Registry keys: the addresses of these are unique light userdata.
const char kTagKey = 0;

// The allocator of the states the runtime makes; its user data is the owning ScriptState,
// so that any thread of the state finds its owner without a registry look-up.
void* Allocate(void* /*owner*/, void* block, std::size_t /*oldSize*/, std::size_t newSize) {
    // Lua asks for size 0 to free a block and expects null back; realloc with size 0 differs
    // between C libraries, so that case is handled apart. With a null block realloc acts as
    // malloc.
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

// Lua calls this when an error is raised outside every protected call. Returning does not resume
// the program: Lua then ends the process, so this message is the last trace of the error.
int Panic(lua_State* L) {
    const char* message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no message)";
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message);
    return 0;
}

// What an object userdata carries.
struct ObjectBox {
    std::int32_t index;
    // The userdata cache is keyed by index alone, so PushObject also compares the serial to tell
    // this object from another that had the same index.
    std::uint32_t serial;
};

// The hook goes first and is expected not to return. Without one, luaL_error copies the name and
// text into a Lua string before it unwinds.
[[noreturn]] void RaiseProgramError(const char* name, lua_State* L, const std::exception& error) {
    if (ScriptHooks::raiseError) ScriptHooks::raiseError(name, L, error);
    luaL_error(L, "%s : exception \n%s", name, error.what());
    throw std::logic_error("luaL_error returned");  // not reached: luaL_error unwinds
}

// Runs a native function's body; a program error becomes a script error named after it.
template <int (*Body)(lua_State*)>
int Guarded(lua_State* L, const char* name) {
    // Only exceptions derived from std::exception are caught. Body's return value is the number of
    // Lua results, so it is passed on unchanged.
    try {
        return Body(L);
    } catch (const std::exception& error) {
        RaiseProgramError(name, L, error);
    }
}

// Both ways have to leave exactly one function on the stack, because callers store the top value
// in a global or table straight after. Only the hook makes use of the name.
void PushFunction(lua_State* L, const char* name, lua_CFunction fn) {
    if (ScriptHooks::pushFunction)
        ScriptHooks::pushFunction(L, name, fn);
    else
        lua_pushcfunction(L, fn);
}

void RawSetField(lua_State* L, int table, const char* key) {
    // value on top; table given as an absolute index
    lua_pushstring(L, key);
    // Turns value, key into key, value, the order lua_rawset needs. Pushing the key has shifted
    // relative positions, which is why the table index must be absolute.
    lua_insert(L, -2);
    lua_rawset(L, table);
}

std::string KeyText(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING) return lua_tostring(L, index);
    if (lua_type(L, index) == LUA_TNUMBER) {
        // lua_tostring changes a number into a string in place, so a copy is converted and the
        // caller's key keeps its type.
        lua_pushvalue(L, index);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    // Other keys show just their type: a boolean key gives "(boolean)".
    return std::string("(") + luaL_typename(L, index) + ")";
}

bool IsNumberType(const Type* t) {
    // The 64-bit integers are left out because PushVar sends them as text: a double holds every
    // whole number exactly only up to 2^53.
    return t == Type::Of<std::int8_t>() || t == Type::Of<std::uint8_t>() || t == Type::Of<std::int16_t>() ||
           t == Type::Of<std::uint16_t>() || t == Type::Of<std::int32_t>() || t == Type::Of<std::uint32_t>() ||
           t == Type::Of<float>() || t == Type::Of<double>();
}

template <class T>
bool PushNumberAs(lua_State* L, const Var& value) {
    // The result tells PushVar whether T was the boxed type, so its chain of || stops at the first
    // match.
    if (const T* p = value.As<T>()) {
        lua_pushnumber(L, static_cast<lua_Number>(*p));
        return true;
    }
    return false;
}

void PushUnsignedText(lua_State* L, std::uint64_t v) {
    char buffer[32];
    // Digits are written from the back, since the remainder yields the last one first: 407 stores
    // 7, then 0, then 4. The largest 64-bit value has 20 digits, so 32 bytes are enough, and the
    // do-while lets 0 come out as one digit.
    char* end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    lua_pushlstring(L, p, static_cast<std::size_t>(end - p));
}

int MemberIndexBody(lua_State* L) {
    // 1: the object or class table, 2: the key
    if (!lua_getmetatable(L, 1)) return luaL_error(L, "no member named '%s'", KeyText(L, 2).c_str());
    // At the start of each turn the metatable being searched is on top of the stack. The read is
    // raw because a normal one would call the metatable's own "__index" for a missing key.
    for (;;) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        int type = lua_type(L, -1);
        if (type == LUA_TTABLE) {
            // Any table counts as a property pair. One without a function in slot 1 raises an
            // error here, and the search does not go on to the base type.
            lua_rawgeti(L, -1, 1);
            if (!lua_isfunction(L, -1)) return luaL_error(L, "member '%s' cannot be read", KeyText(L, 2).c_str());
            lua_pushvalue(L, 1);
            lua_call(L, 1, 1);
            return 1;
        }
        // A stored false ends the search too; only nil means that the key is missing at this
        // level.
        if (type != LUA_TNIL) return 1;
        lua_pop(L, 1);
        if (!lua_getmetatable(L, -1)) break;
        // Dropping the metatable just searched keeps the stack at the same height however long the
        // chain is.
        lua_remove(L, -2);
    }
    return luaL_error(L, "no member named '%s'", KeyText(L, 2).c_str());
}

int MemberNewIndexBody(lua_State* L) {
    // 1: the object or class table, 2: the key, 3: the value
    if (lua_getmetatable(L, 1)) {
        for (;;) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            // The first metatable holding the key decides, even when its entry has no setter; a
            // setter of the same name in a base type is then not tried.
            if (!lua_isnil(L, -1)) {
                if (lua_istable(L, -1)) {
                    lua_rawgeti(L, -1, 2);
                    if (lua_isfunction(L, -1)) {
                        lua_pushvalue(L, 1);
                        lua_pushvalue(L, 2);
                        lua_pushvalue(L, 3);
                        lua_call(L, 3, 0);
                        return 0;
                    }
                }
                return luaL_error(L, "member '%s' cannot be assigned", KeyText(L, 2).c_str());
            }
            lua_pop(L, 1);
            if (!lua_getmetatable(L, -1)) break;
            lua_remove(L, -2);
        }
    }
    return luaL_error(L, "no member named '%s'", KeyText(L, 2).c_str());
}

int ClassCallBody(lua_State* L) {
    // 1: the class table, then the call's arguments
    if (!lua_getmetatable(L, 1)) return luaL_error(L, "this class has no constructor 'New'");
    lua_pushstring(L, "New");
    lua_rawget(L, -2);
    if (!lua_isfunction(L, -1)) return luaL_error(L, "this class has no constructor 'New'");
    // With class C and arguments a and b the stack is now C, a, b, metatable, New. The next two
    // steps make it New, a, b, so lua_call gets 3 - 1 = 2 arguments.
    lua_remove(L, -2);   // the metatable
    lua_replace(L, 1);   // New takes the class table's place
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    // The call took the function and its arguments off the stack, so all that is left are New's
    // results.
    return lua_gettop(L);
}

int CollectBody(lua_State* L) {
    ObjectTable::Handle handle;
    if (!ScriptState::GetHandle(L, 1, handle)) return 0;
    if (ScriptState* state = ScriptState::Of(L)) state->Translator().Release(handle);
    return 0;
}

int ToStringBody(lua_State* L) {
    ScriptState* state = ScriptState::Of(L);
    Var object = state ? state->ToObject(L, 1) : Var();
    std::string text = object.ToString();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int SearcherBody(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    std::optional<ScriptFile> file;
    if (ScriptHooks::fileLoader) file = ScriptHooks::fileLoader(name);
    if (!file) {
        // By the contract of package.loaders a returned string means "not found": require adds it
        // to its message and asks the next searcher.
        lua_pushfstring(L, "\n\tno script file for '%s'", name);
        return 1;
    }
    // The "@" marks the chunk name as a file name, so messages from net.client start with
    // "net.client:" and the line. A chunk that does not load raises an error instead of returning
    // a string, so require stops without trying later searchers.
    if (ScriptState::LoadChunk(L, file->bytes, file->builtIn, std::string("@") + name) != 0)
        return luaL_error(L, "error loading module '%s':\n\t%s", name, lua_tostring(L, -1));
    return 1;
}

int PrintBody(lua_State* L) {
    std::string line;
    ScriptState::AppendPrintArguments(L, line);
    ScriptState::WriteLog(ScriptHooks::LogLevel::Note, line);
    return 0;
}

int TypeOfBody(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    ScriptState* state = ScriptState::Of(L);
    if (!state) return 0;
    state->PushType(L, Type::Find(name));
    return 1;
}

}  // namespace

void ScriptHooks::Reset() {
    // The hooks are static and shared by all states, so this also affects a state that is already
    // running. Functions pushed earlier through the hook stay as they are.
    fileLoader = nullptr;
    pushFunction = nullptr;
    raiseError = nullptr;
    log = nullptr;
}

ScriptState::ScriptState() : mAnchor(std::make_shared<StateAnchor>()) {
    // The allocator keeps this pointer, so the object must stay at one address while the Lua state
    // lives. If creation fails, the throw below means the destructor does not run, and lua_close
    // is not called on null.
    mL = lua_newstate(&Allocate, this);
    if (!mL) throw std::runtime_error("cannot create the Lua state");
    lua_atpanic(mL, &Panic);
    mAnchor->main = mL;
}

ScriptState::~ScriptState() {
    // Handles that outlive the state must not touch it, also not while it closes.
    mAnchor.reset();
    // Closing runs "__gc" on the remaining object userdata, which calls back into the object
    // table. That works because members are destroyed only after the destructor body ends.
    lua_close(mL);
}

ScriptState* ScriptState::Of(lua_State* L) {
    if (!L) return nullptr;
    void* owner = nullptr;
    // Comparing the allocator first keeps the cast from being applied to the user data of a state
    // that was made elsewhere.
    return lua_getallocf(L, &owner) == &Allocate ? static_cast<ScriptState*>(owner) : nullptr;
}

void ScriptState::WriteLog(ScriptHooks::LogLevel level, std::string_view text) {
    if (ScriptHooks::log) {
        ScriptHooks::log(level, text);
        return;
    }
    switch (level) {
        case ScriptHooks::LogLevel::Note:
            engine::Log::Info(text);
            break;
        case ScriptHooks::LogLevel::Warning:
            engine::Log::Warning(text);
            break;
        case ScriptHooks::LogLevel::Error:
            engine::Log::Error(text);
            break;
    }
}

void ScriptState::PushTagKey(lua_State* L) { lua_pushlightuserdata(L, const_cast<char*>(&kTagKey)); }

// The name given here stands in front of " : exception " in the script error. It need not match
// the method's name: Searcher reports as "loader".
int ScriptState::MemberIndex(lua_State* L) { return Guarded<MemberIndexBody>(L, "__index"); }
int ScriptState::MemberNewIndex(lua_State* L) { return Guarded<MemberNewIndexBody>(L, "__newindex"); }
int ScriptState::ClassCall(lua_State* L) { return Guarded<ClassCallBody>(L, "__call"); }
int ScriptState::Collect(lua_State* L) { return Guarded<CollectBody>(L, "__gc"); }
int ScriptState::ToStringHandler(lua_State* L) { return Guarded<ToStringBody>(L, "__tostring"); }
int ScriptState::Searcher(lua_State* L) { return Guarded<SearcherBody>(L, "loader"); }
int ScriptState::Print(lua_State* L) { return Guarded<PrintBody>(L, "print"); }
int ScriptState::TypeOf(lua_State* L) { return Guarded<TypeOfBody>(L, "typeof"); }

int ScriptState::Traceback(lua_State* L) {
    if (!lua_isstring(L, 1) && !lua_isnil(L, 1) && !lua_isnone(L, 1)) return 1;  // keep error objects
    std::string text = lua_isstring(L, 1) ? lua_tostring(L, 1) : "(no message)";
    text += "\nstack traceback:";
    lua_Debug ar;
    // Level 0 would be this function itself, so the listing starts at 1. It ends after 22 frames
    // or where the stack ends, whichever comes first.
    for (int level = 1; level <= 22 && lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "Snl", &ar);
        text += "\n\t";
        text += ar.short_src;
        text += ':';
        // currentline is -1 where no line is known, as in C functions, and is then left out.
        if (ar.currentline > 0) text += std::to_string(ar.currentline) + ":";
        if (*ar.namewhat != '\0') {
            text += std::string(" in function '") + (ar.name ? ar.name : "?") + "'";
        } else if (*ar.what == 'm') {
            text += " in main chunk";
        } else if (*ar.what == 'C' || *ar.what == 't') {
            text += " ?";
        } else {
            text += " in function <" + std::string(ar.short_src) + ":" + std::to_string(ar.linedefined) + ">";
        }
    }
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

void ScriptState::PushTraceback(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, mTracebackRef); }

void ScriptState::Start() {
    // mStarted is set as the very last step, so when a library fails to open and OpenLibraries
    // throws, IsStarted stays false.
    if (mStarted) return;
    lua_State* L = mL;
    int top = lua_gettop(L);
    luaL_openlibs(L);
    OpenLibraries();

    // The userdata cache of the ordinary push: weak values, keyed by handle.
    lua_newtable(L);
    // This second table is the cache's metatable. Weak values let Lua collect a userdata that
    // scripts have dropped; a strong cache would keep every pushed object alive.
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    mCacheRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // The handlers have to be in the registry before the first PushMetatable call below, which
    // copies them from there; a metatable made earlier would get nil for each of them.
    lua_pushcfunction(L, MemberIndex);
    lua_setfield(L, LUA_REGISTRYINDEX, kIndexHandler);
    lua_pushcfunction(L, MemberNewIndex);
    lua_setfield(L, LUA_REGISTRYINDEX, kNewIndexHandler);
    lua_pushcfunction(L, ClassCall);
    lua_setfield(L, LUA_REGISTRYINDEX, kClassCall);
    lua_pushcfunction(L, Collect);
    lua_setfield(L, LUA_REGISTRYINDEX, kCollector);
    lua_pushcfunction(L, ToStringHandler);
    lua_setfield(L, LUA_REGISTRYINDEX, kToString);
    lua_pushcfunction(L, Traceback);
    mTracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Arrays: the indexer is set by the script layer.
    luaL_newmetatable(L, kArrayMetatable);
    int meta = lua_gettop(L);
    // Without the tag, GetHandle would refuse array userdata, so "__gc" could not release their
    // handles and ToObject would find nothing.
    PushTagKey(L);
    lua_pushnumber(L, 1);
    lua_rawset(L, meta);
    lua_pushcfunction(L, Collect);
    RawSetField(L, meta, "__gc");
    lua_pushcfunction(L, ToStringHandler);
    RawSetField(L, meta, "__tostring");
    lua_pop(L, 1);

    ScriptVector::Open(L);
    PushMetatable(L, Type::Of<Type>());
    lua_pop(L, 1);

    // The searcher goes in front of the standard ones.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    int loaders = lua_gettop(L);
    // Moving from the end down keeps entries from overwriting each other: with four searchers 4
    // goes to 5, 3 to 4, 2 to 3 and 1 to 2, which frees slot 1.
    for (int i = static_cast<int>(lua_objlen(L, loaders)); i >= 1; --i) {
        lua_rawgeti(L, loaders, i);
        lua_rawseti(L, loaders, i + 1);
    }
    PushFunction(L, "loader", Searcher);
    lua_rawseti(L, loaders, 1);
    lua_settop(L, top);

    // This replaces the standard print, so it has to come after luaL_openlibs.
    PushFunction(L, "print", Print);
    lua_setglobal(L, "print");
    lua_newtable(L);
    PushFunction(L, "typeof", TypeOf);
    lua_setfield(L, -2, "typeof");
    lua_setglobal(L, "vorn");

    lua_settop(L, top);
    mStarted = true;
}

void ScriptState::OpenLibraries() {
    lua_State* L = mL;
    struct Library {
        const char* name;
        lua_CFunction open;
    };
    const Library libraries[] = {
        {"cjson", luaopen_cjson},
        {"cjson.safe", luaopen_cjson_safe},
        {"socket.core", luaopen_socket_core},
    };
    for (const Library& library : libraries) {
        // Putting the opener in package.preload and then calling require fills package.loaded, so
        // a later require in a script gets the same module. It needs the package library that
        // luaL_openlibs has opened.
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "preload");
        lua_pushcfunction(L, library.open);
        lua_setfield(L, -2, library.name);
        lua_pop(L, 2);
        lua_getglobal(L, "require");
        lua_pushstring(L, library.name);
        if (lua_pcall(L, 1, 0, 0) != 0) {
            // The text is copied before the pop, because Lua may free a string once it is off the
            // stack.
            std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object)";
            lua_pop(L, 1);
            throw std::runtime_error(std::string("cannot open ") + library.name + ": " + message);
        }
    }
}

bool ScriptState::GetHandle(lua_State* L, int index, ObjectTable::Handle& handle) {
    if (lua_type(L, index) != LUA_TUSERDATA) return false;
    // The block's address is read before anything is pushed and its size only after the pops, so a
    // relative index such as -1 works too. The stack ends as it began on every path.
    void* data = lua_touserdata(L, index);
    if (!lua_getmetatable(L, index)) return false;
    PushTagKey(L);
    lua_rawget(L, -2);
    bool tagged = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == 1;
    lua_pop(L, 2);
    // The size check keeps the cast below from reading past the end of a smaller block.
    if (!tagged || lua_objlen(L, index) < sizeof(ObjectBox)) return false;
    const auto* box = static_cast<const ObjectBox*>(data);
    handle = {box->index, box->serial};
    return true;
}

Var ScriptState::ToObject(lua_State* L, int index) {
    ObjectTable::Handle handle;
    if (!GetHandle(L, index, handle)) return {};
    const Var* entry = mTranslator.Get(handle);
    if (!entry) return {};
    if (entry->IsDestroyedEngineObject()) {
        // Release may drop the Var that entry points to, so entry must not be read after this
        // call.
        mTranslator.Release(handle);
        return {};
    }
    return *entry;
}

void ScriptState::PushMetatable(lua_State* L, const Type* type) {
    const std::string& name = type->AssemblyQualifiedName();
    lua_getfield(L, LUA_REGISTRYINDEX, name.c_str());
    // Either way exactly one value, the metatable, is left on top for the caller.
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    luaL_newmetatable(L, name.c_str());
    int meta = lua_gettop(L);
    lua_newtable(L);
    RawSetField(L, meta, "cache");
    PushTagKey(L);
    lua_pushnumber(L, 1);
    lua_rawset(L, meta);
    const char* const handlers[][2] = {{"__index", kIndexHandler},
                                       {"__newindex", kNewIndexHandler},
                                       {"__gc", kCollector},
                                       {"__tostring", kToString}};
    for (const auto& handler : handlers) {
        lua_getfield(L, LUA_REGISTRYINDEX, handler[1]);
        RawSetField(L, meta, handler[0]);
    }
    // The recursion makes the missing metatables up to the type without a base. Each becomes the
    // metatable of the one below it, which is the chain that MemberIndexBody and
    // MemberNewIndexBody climb.
    if (const Type* base = type->BaseType()) {
        PushMetatable(L, base);
        lua_setmetatable(L, meta);
    }
}

void ScriptState::PushObjectMetatable(lua_State* L, const Var& object) {
    // Arrays share one metatable whatever their element type. Any other object needs a non-null
    // type, since PushMetatable reads its name at once.
    if (object.As<Array>())
        luaL_getmetatable(L, kArrayMetatable);
    else
        PushMetatable(L, object.type());
}

void ScriptState::PushHandleUserdata(lua_State* L, ObjectTable::Handle handle) {
    auto* box = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
    box->index = handle.index;
    box->serial = handle.serial;
}

void ScriptState::PushUserdataCache(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, mCacheRef); }

void ScriptState::PushNewUserdata(lua_State* L, ObjectTable::Handle handle, const Var& object) {
    // The box is filled before the metatable is set, so "__gc" cannot meet an unfilled one. Until
    // then GetHandle does not recognise the userdata.
    PushHandleUserdata(L, handle);
    PushObjectMetatable(L, object);
    lua_setmetatable(L, -2);
}

void ScriptState::PushObject(lua_State* L, const Var& object) {
    if (object.IsNone()) {
        lua_pushnil(L);
        return;
    }
    if (ObjectTable::Handle known = mTranslator.Find(object)) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, mCacheRef);
        lua_rawgeti(L, -1, known.index);
        ObjectTable::Handle cached;
        // A collected userdata leaves nil in the weak table, which GetHandle refuses. The serial
        // check catches a slot that now holds the userdata of another object.
        if (GetHandle(L, -1, cached) && cached.index == known.index && cached.serial == known.serial) {
            lua_remove(L, -2);
            return;
        }
        // Takes off both the cached value and the cache table, so the new userdata below is pushed
        // onto a level stack.
        lua_pop(L, 2);
        // The cache lost the userdata: that handle goes with it.
        mTranslator.Release(known);
    }
    ObjectTable::Handle handle = mTranslator.Add(object);
    PushNewUserdata(L, handle, object);
    lua_rawgeti(L, LUA_REGISTRYINDEX, mCacheRef);
    lua_pushvalue(L, -2);
    // The key is the index without the serial, so a later object with the same index simply
    // replaces this entry.
    lua_rawseti(L, -2, handle.index);
    lua_pop(L, 1);
}

void ScriptState::PushNewObject(lua_State* L, const Var& object) {
    if (object.IsNone()) {
        lua_pushnil(L);
        return;
    }
    // The userdata stays out of the cache, so PushObject will not hand it out again.
    PushNewUserdata(L, mTranslator.AddFresh(object), object);
}

void ScriptState::PushType(lua_State* L, const Type* type) {
    if (!type) {
        lua_pushnil(L);
        return;
    }
    // Going through the ordinary push lets a type object reuse its cached userdata while that
    // lives.
    PushObject(L, Var::FromType(type));
}

void ScriptState::PushVar(lua_State* L, const Var& value) {
    switch (value.kind()) {
        case Var::Kind::None:
            lua_pushnil(L);
            return;
        case Var::Kind::Bool:
            lua_pushboolean(L, value.AsBool());
            return;
        case Var::Kind::Number:
            lua_pushnumber(L, value.AsNumber());
            return;
        case Var::Kind::Text:
            lua_pushlstring(L, value.AsText().data(), value.AsText().size());
            return;
        case Var::Kind::Engine:
            PushObject(L, value);
            return;
        case Var::Kind::Object:
            break;
    }
    const Type* type = value.type();
    if (const Type* t = value.AsType()) {
        PushType(L, t);
    } else if (IsNumberType(type)) {
        // Just one of these pushes a value: || stops at the first type that matches, and the final
        // true or false is not needed.
        PushNumberAs<std::int8_t>(L, value) || PushNumberAs<std::uint8_t>(L, value) ||
            PushNumberAs<std::int16_t>(L, value) || PushNumberAs<std::uint16_t>(L, value) ||
            PushNumberAs<std::int32_t>(L, value) || PushNumberAs<std::uint32_t>(L, value) ||
            PushNumberAs<float>(L, value) || PushNumberAs<double>(L, value);
    } else if (const auto* i64 = value.As<std::int64_t>()) {
        PushUnsignedText(L, static_cast<std::uint64_t>(*i64));
    } else if (const auto* u64 = value.As<std::uint64_t>()) {
        PushUnsignedText(L, *u64);
    } else if (std::int64_t e = 0; value.GetEnumValue(e)) {
        // EnumName gives decimal digits for a value that has no member, so a script gets text in
        // either case.
        std::string name = type->EnumName(e);
        lua_pushlstring(L, name.data(), name.size());
    } else if (const auto* v3 = value.As<engine::Vector3>()) {
        ScriptVector::Push(L, *v3);
    } else if (const auto* v2 = value.As<engine::Vector2>()) {
        ScriptVector::Push(L, *v2);
    } else if (const auto* function = value.As<LuaFunction>()) {
        function->Push(L);
    } else if (const auto* table = value.As<LuaTable>()) {
        table->Push(L);
    } else if (const auto* buffer = value.As<ByteBuffer>()) {
        buffer->Push(L);
    } else {
        PushObject(L, value);
    }
}

void ScriptState::AppendPrintArguments(lua_State* L, std::string& line) {
    // The count is taken before tostring is pushed. The function then stays at n + 1 and is copied
    // for each call, as lua_call uses up its function.
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        std::size_t length = 0;
        // Taking the length along keeps zero bytes inside a text. The characters are appended
        // before the pop, while the Lua string is still on the stack.
        const char* text = lua_tolstring(L, -1, &length);
        if (!text) luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) line += '\t';
        line.append(text, length);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

int ScriptState::LoadChunk(lua_State* L, const std::string& bytes, bool builtIn, const std::string& chunkName) {
    if (!builtIn && IsPrecompiled(bytes)) {
        // The refusal looks to the caller like a syntax error, with a message on the stack and a
        // non-zero status, so one check covers both.
        lua_pushfstring(L, "%s: precompiled chunks load only from the built-in package", chunkName.c_str());
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, bytes.data(), bytes.size(), chunkName.c_str());
}

bool ScriptState::Require(const std::string& name) {
    lua_State* L = mL;
    int top = lua_gettop(L);
    // The handler sits below the call, at top + 1: with an empty stack it is at 1, require at 2
    // and the name at 3. lua_pcall needs that absolute position.
    PushTraceback(L);
    lua_getglobal(L, "require");
    lua_pushlstring(L, name.data(), name.size());
    if (lua_pcall(L, 1, 0, top + 1) != 0) {
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object)";
        lua_settop(L, top);
        WriteLog(ScriptHooks::LogLevel::Error, "[vorn] require '" + name + "' failed: " + message);
        return false;
    }
    lua_settop(L, top);
    return true;
}

}  // namespace vorn
