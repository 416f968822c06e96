// The binding layer over the Lua state: the single native entry through which scripts
// reach every program function (SafeCall), the module and class tables that libraries
// register into (RgsM, RgsClass, FunctionX, PropertyX, ClassType), and the stack access of
// native functions (typed Get, Put and IsType; untyped GetVarObject and PutVarObject; the
// tests; the argument-count check; enumerations; 64-bit integers as decimal text; reads of
// engine objects; RgsError).
//
// A native function takes the state, reads its arguments by 1-based stack position, pushes
// its results and returns their count. Every operation here except luaL_argcheck works on
// the current state LuaToAddonMgr::m_L. Program errors are std::exceptions: the single
// entry turns one into the script error "[SafeCall] : exception \n" followed by its text;
// Lua's own errors pass through unchanged. A registration scope puts the stack top back
// where it found it, on every path.
//
// Every typed and untyped access ends in a converter (script/IConverter.h): one converter
// object per program type, kept in the registry (mConverters, mVarConverters). The typed
// path finds the converter of its type once (ConvertionX<P>, script/LuaRgsHelperTyped.h)
// and keeps it; numbers, booleans and texts go to their rule functions at compile time
// (script/LuaValueRules.h), the same functions their converter objects call. The C++ form
// of a program type P: the value for numbers, booleans, texts, vorn::Var (the root object
// type), vorn::ByteBuffer and enumerations; const vorn::Type* for type objects; P* for
// engine objects and transforms; std::shared_ptr<P> for other class objects and handles
// (a raw C* read of such a class gives the pointer the script's value keeps alive). Vectors
// have no converter: the typed reads and pushes use the runtime's vector value.
//
// Calls into scripts (PCallCreate, PCall, RCall, VCall) log a script error and give nils or
// the default result; only the parameterless VCall(fn) passes it on, as
// vorn::ScriptException. The adapters that make script functions into program callbacks
// are in script/ConvertionDelegate.h.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "platform/ScriptHandles.h"
#include "platform/ScriptLua.h"
#include "platform/ScriptState.h"
#include "platform/ScriptType.h"
#include "platform/ScriptVar.h"
#include "platform/ScriptVector.h"
#include "script/IConverter.h"
#include "script/LuaToAddonMgr.h"
#include "script/LuaTopGuard.h"
#include "script/LuaValueRules.h"

namespace engine {
class EventDelegate;
}
class LuaRgsTableX;
template <class... P>
class ConvertionDelegateV;

// The binding layer's own luaL_argcheck (an argument-count check) takes the place of the
// Lua macro of that name wherever this header is included.
#ifdef luaL_argcheck
#undef luaL_argcheck
#endif

// The error of a read that finds an object of an unrelated class.
class InvalidCastException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LuaRgsHelper {
public:
    // A program function as scripts call it; a bound form carries its own data.
    using NativeFunction = lua_CFunction;
    using BoundFunction = std::function<int(lua_State*)>;

    // The single native entry.
    class SafeCall {
    public:
        struct Info {
            std::string name;
            NativeFunction function = nullptr;
            BoundFunction bound;
        };

        // Restores LuaToAddonMgr::m_L when it ends.
        class GuardL {
        public:
            explicit GuardL(lua_State* saved) : L(saved) {}
            ~GuardL() { LuaToAddonMgr::m_L = L; }
            GuardL(const GuardL&) = delete;
            GuardL& operator=(const GuardL&) = delete;
            lua_State* L;
        };

        // Appends a record and returns its index (1 for the first).
        static std::int32_t Make(std::string_view name, NativeFunction fn);
        static std::int32_t Make(std::string_view name, BoundFunction fn);
        // Make, then pushes the closure of the entry with the index as its only upvalue.
        static void Push(std::string_view name, NativeFunction fn);
        static void Push(std::string_view name, BoundFunction fn);
        // The caller has pushed upCount values: they become upvalues 2 to upCount + 1.
        static void Push(std::string_view name, NativeFunction fn, std::int32_t upCount);
        // A further closure of an index made earlier; index 0 pushes nil (and leaves the
        // upCount values where they are).
        static void PushClosure(std::int32_t fnIdx);
        static void PushClosure(std::int32_t fnIdx, std::int32_t upCount);

        // The entry point: only Lua calls it.
        static int Call(lua_State* state);

        static std::int32_t Count() { return mCount; }
        static std::int32_t Capacity() { return mCapacity; }
        // The record of an index, or nullptr.
        static const Info* Record(std::int32_t index);

    private:
        static void Grow();
        static int BadIndex(lua_State* state, std::intptr_t index);
        static int Run(const Info& info, lua_State* state);

        static inline std::unique_ptr<std::unique_ptr<Info>[]> mCacheInfos;
        static inline std::int32_t mCapacity = 0;
        static inline std::int32_t mCount = 0;
        static inline const lua_CFunction mCallPtr = &Call;
    };

    // Registration scopes: Dispose (or the end of the scope) puts the stack top of the
    // current state back to origTop.
    class RgsModule : public LuaTopGuard {
    public:
        explicit RgsModule(std::int32_t top) : LuaTopGuard(top), origTop(top) {}
        const std::int32_t origTop;
    };
    using RgsObject = RgsModule;

    // The getter behind "GetClassType".
    class ClassTypeF {
    public:
        explicit ClassTypeF(const vorn::Type* type) : mType(type) {}
        int Getter(lua_State* state) const;
        const vorn::Type* mType;
    };

    // Module and class tables.
    static RgsModule RgsM(std::string_view name);
    template <class T>
    static RgsObject RgsClass(std::string_view name) {
        return RgsClass(name, vorn::Type::Of<T>(), nullptr);
    }
    template <class T, class B>
    static RgsObject RgsClass(std::string_view name) {
        return RgsClass(name, vorn::Type::Of<T>(), vorn::Type::Of<B>());
    }
    static RgsObject RgsClass(std::string_view name, const vorn::Type* type, const vorn::Type* base);
    static void PushModule(std::string_view name);
    static void PushObjectMetatable(std::string_view name, const vorn::Type* type, const vorn::Type* base);
    static void CreateMetatable(const vorn::Type* type, const vorn::Type* base);
    static void FunctionX(std::string_view name, NativeFunction fn);
    static void FunctionX(std::string_view name, BoundFunction fn);
    static void PropertyX(std::string_view name, NativeFunction getter, NativeFunction setter);
    static const vorn::Type* ClassType(const vorn::Type* type);
    template <class T>
    static const vorn::Type* ClassType() {
        return ClassType(vorn::Type::Of<T>());
    }
    static int __tostring(lua_State* state);

    static inline std::int32_t RgsRef_tostring = -1;

    // The converter registry.
    struct Registry {
        std::unordered_map<const vorn::Type*, std::shared_ptr<ConverterBase>> mConverters;
        std::unordered_map<const vorn::Type*, std::shared_ptr<IVarObjectConverter>> mVarConverters;
        // Every converter ever made: a typed path keeps the one it found for the run.
        std::vector<std::shared_ptr<ConverterBase>> mMade;
    };
    // The registry, made with the twenty built-in converters on first use.
    static Registry& Converters();
    // Stores obj under t in both tables (seen as IVarObjectConverter in the second; none
    // when it is not one), replacing earlier entries.
    static void RgsConverter(const vorn::Type* t, std::shared_ptr<ConverterBase> obj);
    template <class T, class C>
    static void RgsConverter() {
        RgsConverter(vorn::Type::Of<T>(), std::make_shared<C>());
    }
    // The untyped lookup: the entry of type, else a class or enumeration fall-back made and
    // kept in mVarConverters only.
    static IVarObjectConverter* GetVarConverter(const vorn::Type* type);
    // The typed lookup of a program type P (script/LuaRgsHelperTyped.h).
    template <class P>
    static auto GetConverter();

    // Typed access.
    template <class T>
    static T Get(std::int32_t stackPos);
    template <class T>
    static std::int32_t Put(const T& v);
    static std::int32_t Put(const char* v);
    template <class T>
    static bool IsType(std::int32_t idx);
    static void PutNil() { lua_pushnil(L()); }

    // Untyped access.
    static vorn::Var GetVarObject(std::int32_t idx);
    static vorn::Var GetVarObject(std::int32_t idx, const vorn::Type* type);
    static void PutVarObject(const vorn::Var& v);

    // Tests; none changes the stack.
    static bool IsArg(std::int32_t idx);
    static bool IsNil(std::int32_t idx);
    static bool IsTable(std::int32_t idx);
    static bool IsType(std::int32_t idx, const vorn::Type* type);
    static bool CheckTypes(std::int32_t begin, const vorn::Type* type0);
    static bool CheckTypes(std::int32_t begin, const vorn::Type* type0, const vorn::Type* type1);
    static bool CheckTypes(std::int32_t begin, const vorn::Type* type0, const vorn::Type* type1,
                           const vorn::Type* type2);
    // The number of values on the stack of `state`; when it is not `count`, raises `usage`
    // as a script error instead.
    static std::int32_t luaL_argcheck(lua_State* state, std::int32_t count, std::string_view usage);
    static bool IsEnum(std::int32_t idx, const vorn::Type* type);
    // A number (truncated to 32 bits, any integer), a member name (case-sensitive) or a
    // decimal number text, or a value of the type: that enumeration value; none for other
    // values. A text that is neither a member nor a number is a program error.
    static vorn::Var GetEnum(std::int32_t idx, const vorn::Type* type);

    // 64-bit integers as unsigned decimal text.
    static void PutULong(std::uint64_t v);
    static std::uint64_t GetULong(std::int32_t idx);
    // The decimal parse of the master-data cells: spaces skipped anywhere, the first other
    // byte ends it, digits accumulate modulo 2^64, no sign; 0 for a count of 0 or less.
    static std::uint64_t ParseULong(const std::uint8_t* p, std::int32_t c);

    // Engine objects, read through whatever object is given: a scene object, a component or
    // a transform stands for its scene object; none for anything else or a destroyed one.
    static engine::SceneObject* GetSceneObject(std::int32_t i);
    static engine::Transform* GetTransform(std::int32_t i);
    template <class T>
    static T* GetComponent(std::int32_t i);

    // With safe: logs msg as an error and returns; otherwise raises it as a script error.
    static void RgsError(bool safe, std::string_view msg);

    // Conversion helpers.
    static std::int32_t ToInt32(double value);
    static std::uint32_t ToUInt32(double value);
    // The type-object read: a type object, a type name; none for other values; "null type",
    // "need Type, got <class>" and "bad type name : <name>" go through RgsError(safe, ...).
    static const vorn::Type* GetTypeArg(std::int32_t idx, bool safe);
    // The function read: nil gives none, a function a new handle, anything else (or a
    // position past the top) "Converter : bad function" through RgsError(safe, ...).
    static std::shared_ptr<vorn::LuaFunction> GetFunction(std::int32_t idx, bool safe);
    static lua_State* L() { return LuaToAddonMgr::m_L; }
    [[noreturn]] static void ThrowInvalidCast(const vorn::Var& object, const vorn::Type* wanted);

    // Script table handles.
    static std::shared_ptr<LuaRgsTableX> GetTable(lua_State* state, std::int32_t idx);

    // ---- calls into scripts ----
    // Notes the top of state, pushes the traceback function and the function of fn; returns
    // the noted top. The caller pushes the arguments.
    static std::int32_t PCallCreate(lua_State* state, const vorn::LuaFunction* fn);
    static std::int32_t PCallCreate(lua_State* state, const std::shared_ptr<vorn::LuaFunction>& fn) {
        return PCallCreate(state, fn.get());
    }
    // Runs the prepared call; a failure is logged ("[PCall error]{0}", "Unknown Lua Error"
    // without a text), the stack set back to top and ret nils pushed.
    static void PCall(lua_State* state, std::int32_t top, std::int32_t args, std::int32_t ret);
    // The same without results; the stack ends at top.
    static void PCall(lua_State* state, std::int32_t top, std::int32_t args);
    // The same with one result read by the SafeGet of R's converter; the stack ends at top.
    // A result that does not fit R (an object of an unrelated class) is logged
    // ("[PCall error]{0}" with the cast's text) and read as R's default.
    template <class R>
    static R PCall(lua_State* state, std::int32_t top, std::int32_t args);
    template <class R>
    static R RCall(const std::shared_ptr<vorn::LuaFunction>& fn);
    template <class R>
    static R RCall(const std::shared_ptr<vorn::LuaFunction>& fn, const vorn::Var& obj1, const vorn::Var& obj2);
    template <class... P>
    static void VCall(const std::shared_ptr<vorn::LuaFunction>& fn, const P&... p);
    // The parameterless call on the handle's own state: a script error sets the stack back
    // below the traceback function and throws vorn::ScriptException with its text.
    static void VCall(const std::shared_ptr<vorn::LuaFunction>& fn);

    // ---- callback objects ----
    // None for none; otherwise a new adapter calling fn (script/ConvertionDelegate.h).
    template <class... P>
    static std::shared_ptr<ConvertionDelegateV<P...>> MakeDelegateV(std::shared_ptr<vorn::LuaFunction> fn);

    // ---- event delegates of the widget toolkit's event lists ----
    class LuaEventDelegate;
    using EventDelegateList = std::vector<std::shared_ptr<engine::EventDelegate>>;
    // The first LuaEventDelegate of the list, or a new one (without a function) appended.
    static std::shared_ptr<LuaEventDelegate> EventDelegate_Get(EventDelegateList& list);
    // Pushes EventDelegate_Get(list) as a program object.
    static void EventDelegate_Put(EventDelegateList& list);
    // Reads a function at stack position 3: it becomes the function of the list's script
    // entry; nil removes the first script entry; another value raises "Converter : bad
    // function".
    static void EventDelegate_Set(EventDelegateList& list);

private:

    static inline std::array<std::uint8_t, 32> bufferUlong{};
};

#include "script/LuaRgsHelperTyped.h"
