// The script runtime: one Lua 5.1 state and what the program needs around it.
//
// Start opens the standard libraries and the JSON (cjson, cjson.safe) and socket
// (socket.core) libraries, puts a searcher at the front of package.loaders that reads
// runtime script files through the installed file loader, and sets up in the registry:
// - the object table's userdata cache and the tag key that marks every program-object
//   metatable (an object userdata is a full userdata carrying a handle and a serial);
// - the member lookup ("__index"), member assignment ("__newindex"), class call, collector
//   ("__gc") and text ("__tostring") handlers, written in C++;
// - the traceback function (a message handler that appends a stack traceback);
// - the metatables of program arrays ("vorn.Array"), of vectors and of type objects.
// It then registers the runtime's own script functions: `print`, which logs its arguments
// joined by tabs, and `vorn.typeof(name)`, which gives the type object of a full type
// name or nil. Those go through the push-function hook, so when the binding layer installs
// its single native entry there, they are closures of that entry.
//
// Member lookup on an object or a class table walks from its metatable up the chain of
// metatables; the first metatable that holds the key (raw) decides: a function is the
// result, a property pair (a table whose slot 1 is the getter and slot 2 the setter) gives
// its getter's first result for the object, any other value is the result itself. A key
// found nowhere, or a pair without a getter, is a script error. Assignment walks the same
// chain and needs a property pair with a setter, which is called with (object, key,
// value). Calling a class table calls the "New" of its metatable (raw) with the call's
// arguments, the class table not included. A type's metatable is made, when missing, with
// the handlers above and chained to its base type's metatable, so objects of a derived type
// find the members of their base classes.
//
// Chunks loaded through LoadChunk from outside the built-in application package are
// accepted as source text only: Lua 5.1 does not verify precompiled chunks, so only the
// built-in package may hold them.
//
// Main thread only. The runtime's own native functions catch program errors and turn them
// into script errors through the error hook ("<name> : exception \n<text>").
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ScriptHandles.h"
#include "platform/ScriptLua.h"
#include "platform/ScriptObjectTable.h"
#include "platform/ScriptVar.h"

namespace vorn {

// A script file as the file loader finds it: its bytes, and whether it comes from the
// built-in application package (rather than the update or res directories).
struct ScriptFile {
    std::string bytes;
    bool builtIn = true;
};

// The hooks through which the runtime uses the layers above it, installed before Start.
struct ScriptHooks {
    enum class LogLevel { Note, Warning, Error };

    // Reads a runtime script file by module path ("net.client"); nullopt when missing.
    using FileLoader = std::function<std::optional<ScriptFile>(const std::string& name)>;
    // Pushes a native function as a script function.
    using PushFunction = void (*)(lua_State* L, const char* name, lua_CFunction fn);
    // Raises a program error as a script error on L; does not return.
    using RaiseError = void (*)(const char* name, lua_State* L, const std::exception& error);
    using Log = void (*)(LogLevel level, std::string_view text);

    static inline FileLoader fileLoader;
    static inline PushFunction pushFunction = nullptr;  // none: lua_pushcfunction
    static inline RaiseError raiseError = nullptr;      // none: luaL_error with the text form
    static inline Log log = nullptr;                    // none: the engine log

    static void Reset();
};

class ScriptState {
public:
    static constexpr const char* kArrayMetatable = "vorn.Array";
    static constexpr const char* kClassCall = "vorn.ClassCall";
    static constexpr const char* kIndexHandler = "vorn.Index";
    static constexpr const char* kNewIndexHandler = "vorn.NewIndex";
    static constexpr const char* kCollector = "vorn.Collect";
    static constexpr const char* kToString = "vorn.ToString";

    // Makes the native state; Start sets it up.
    ScriptState();
    // Closes the native state (collecting every object userdata first).
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    // Throws std::runtime_error when a library cannot be opened.
    void Start();
    bool IsStarted() const { return mStarted; }

    lua_State* L() const { return mL; }
    ObjectTable& Translator() { return mTranslator; }
    std::shared_ptr<StateAnchor> Anchor() const { return mAnchor; }

    // The state object that owns L's main state (L may be any of its threads); nullptr for
    // a state the runtime did not make.
    static ScriptState* Of(lua_State* L);

    // Pushes the traceback function from the registry.
    void PushTraceback(lua_State* L) const;
    // The traceback function itself: message at 1, gives the message and a traceback.
    static int Traceback(lua_State* L);

    // The ordinary object push: one handle per object (reused while its userdata lives),
    // the cached userdata pushed again; none pushes nil.
    void PushObject(lua_State* L, const Var& object);
    // A fresh handle and a new userdata on every call (engine objects' weak push); none or
    // a destroyed engine object pushes nil.
    void PushNewObject(lua_State* L, const Var& object);
    // The untyped push: none as nil, booleans, numbers and texts as themselves, boxed
    // numbers as numbers, enumeration values as their member names, vectors as vector
    // values, function and table handles as their value, byte buffers as strings, type
    // objects through the type push, and every other object through PushObject.
    void PushVar(lua_State* L, const Var& value);
    // A type object as an object userdata of the type "vorn.Type"; nullptr pushes nil.
    void PushType(lua_State* L, const Type* type);

    // The handle of the object userdata at index; false for any other value.
    static bool GetHandle(lua_State* L, int index, ObjectTable::Handle& handle);
    // The program object of the object userdata at index; none for any other value, and
    // none (with the handle released) for an engine object that has been destroyed.
    Var ToObject(lua_State* L, int index);

    // Pushes a new object userdata carrying the handle, without a metatable.
    static void PushHandleUserdata(lua_State* L, ObjectTable::Handle handle);
    // Pushes the weak-valued table of cached userdata of the ordinary push (by handle).
    void PushUserdataCache(lua_State* L) const;

    // Pushes the registry metatable of a type (named by its assembly-qualified name),
    // making it when missing.
    void PushMetatable(lua_State* L, const Type* type);
    // Pushes the tag key, a light userdata; every program-object metatable holds it = 1.
    static void PushTagKey(lua_State* L);

    // Loads a chunk onto the stack (0) or an error message (a Lua error status). Chunks
    // from outside the built-in package must be source text.
    static int LoadChunk(lua_State* L, const std::string& bytes, bool builtIn, const std::string& chunkName);
    // A precompiled chunk: its first byte is the signature's.
    static bool IsPrecompiled(std::string_view bytes) { return !bytes.empty() && bytes.front() == LUA_SIGNATURE[0]; }

    // Appends print's arguments (all of L's stack) converted by the global tostring and
    // joined by tabs; a Lua error when tostring gives no text.
    static void AppendPrintArguments(lua_State* L, std::string& line);

    // `require(name)` in protected mode; a failure is logged as an error. True on success.
    bool Require(const std::string& name);

    // Writes through the log hook (or the engine log).
    static void WriteLog(ScriptHooks::LogLevel level, std::string_view text);

private:
    static int Searcher(lua_State* L);
    static int Print(lua_State* L);
    static int TypeOf(lua_State* L);
    static int MemberIndex(lua_State* L);
    static int MemberNewIndex(lua_State* L);
    static int ClassCall(lua_State* L);
    static int Collect(lua_State* L);
    static int ToStringHandler(lua_State* L);

    void OpenLibraries();
    void PushNewUserdata(lua_State* L, ObjectTable::Handle handle, const Var& object);
    void PushObjectMetatable(lua_State* L, const Var& object);

    lua_State* mL = nullptr;
    ObjectTable mTranslator;
    std::shared_ptr<StateAnchor> mAnchor;
    int mTracebackRef = LUA_NOREF;
    int mCacheRef = LUA_NOREF;
    bool mStarted = false;
};

// Owner of the main state.
class ScriptManager {
public:
    ScriptManager() : mState(std::make_unique<ScriptState>()) {}
    ScriptState& State() { return *mState; }
    void Start() { mState->Start(); }

    // The runtime's own per-frame, late-frame and fixed-step work, run by the script driver
    // before the script timers of that kind. The runtime has none yet: they do nothing.
    void Update() {}
    void LateUpdate() {}
    void FixedUpdate() {}

private:
    std::unique_ptr<ScriptState> mState;
};

}  // namespace vorn
