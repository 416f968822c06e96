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
// Value conversions, by the C++ type asked for:
// - bool: Lua truth (nil and false are false); numbers (int8 to uint32, float, double):
//   lua_tonumber (a numeric string converts, anything else is 0), truncated toward zero with
//   the value clamped to the range first, NaN read as 0, the small integer types then taking
//   the low bits; uint32 reads a negative number as the bits of its int32;
// - int64 and uint64: decimal text (PutULong, GetULong);
// - std::string: strings and numbers (nil and other values read as the empty text); Put
//   ends the text at its first NUL, like lua_pushstring;
// - vorn::Var: the general read and the untyped push; const vorn::Type*: type objects or
//   type names; std::shared_ptr<vorn::LuaFunction> and <vorn::LuaTable>: handles;
//   vorn::ByteBuffer: the bytes of a string; engine::Vector3 and Vector2: the vector value
//   (platform/ScriptVector.h); enumerations: member names;
// - engine objects by pointer (a component type reads the component of whatever object is
//   given), other class objects by pointer or std::shared_ptr.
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
#include "script/LuaToAddonMgr.h"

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
    class RgsModule {
    public:
        explicit RgsModule(std::int32_t top) : origTop(top) {}
        RgsModule(RgsModule&& other) noexcept : origTop(other.origTop), mOpen(other.mOpen) { other.mOpen = false; }
        RgsModule(const RgsModule&) = delete;
        RgsModule& operator=(const RgsModule&) = delete;
        RgsModule& operator=(RgsModule&&) = delete;
        ~RgsModule() { Dispose(); }
        void Dispose();
        std::int32_t origTop;

    private:
        bool mOpen = true;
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

    // Engine objects.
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

private:
    template <class T>
    static T* GetClassObject(std::int32_t idx);
    [[noreturn]] static void ThrowInvalidCast(const vorn::Var& object, const vorn::Type* wanted);

    static inline std::array<std::uint8_t, 32> bufferUlong{};
};

// ---- templates ----

template <class T>
T* LuaRgsHelper::GetClassObject(std::int32_t idx) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(idx);
    if (object.IsNone()) return nullptr;
    if (T* p = object.As<T>()) return p;
    ThrowInvalidCast(object, vorn::Type::Of<T>());
}

template <class T>
T* LuaRgsHelper::GetComponent(std::int32_t i) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
    engine::Object* o = object.EngineObject();
    if (!o || object.IsTransform()) return nullptr;
    if (auto* component = dynamic_cast<engine::Component*>(o)) {
        if (auto* t = dynamic_cast<T*>(component)) return t;
        return component->GetComponent<T>();
    }
    if (auto* so = dynamic_cast<engine::SceneObject*>(o)) return so->GetComponent<T>();
    return nullptr;
}

template <class T>
T LuaRgsHelper::Get(std::int32_t stackPos) {
    lua_State* state = L();
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return lua_toboolean(state, stackPos) != 0;
    } else if constexpr (std::is_same_v<U, std::int8_t> || std::is_same_v<U, std::uint8_t> ||
                         std::is_same_v<U, std::int16_t> || std::is_same_v<U, std::uint16_t> ||
                         std::is_same_v<U, std::int32_t>) {
        return static_cast<U>(ToInt32(lua_tonumber(state, stackPos)));
    } else if constexpr (std::is_same_v<U, std::uint32_t>) {
        return ToUInt32(lua_tonumber(state, stackPos));
    } else if constexpr (std::is_same_v<U, std::int64_t>) {
        return static_cast<std::int64_t>(GetULong(stackPos));
    } else if constexpr (std::is_same_v<U, std::uint64_t>) {
        return GetULong(stackPos);
    } else if constexpr (std::is_same_v<U, float>) {
        return static_cast<float>(lua_tonumber(state, stackPos));
    } else if constexpr (std::is_same_v<U, double>) {
        return static_cast<double>(lua_tonumber(state, stackPos));
    } else if constexpr (std::is_same_v<U, std::string>) {
        std::size_t length = 0;
        const char* text = lua_isstring(state, stackPos) ? lua_tolstring(state, stackPos, &length) : nullptr;
        return text ? std::string(text, length) : std::string();
    } else if constexpr (std::is_same_v<U, vorn::Var>) {
        return GetVarObject(stackPos);
    } else if constexpr (std::is_same_v<U, const vorn::Type*>) {
        return GetTypeArg(stackPos, false);
    } else if constexpr (std::is_same_v<U, std::shared_ptr<vorn::LuaFunction>>) {
        return GetFunction(stackPos, false);
    } else if constexpr (std::is_same_v<U, std::shared_ptr<vorn::LuaTable>>) {
        return vorn::LuaTable::FromStack(state, stackPos);
    } else if constexpr (std::is_same_v<U, vorn::ByteBuffer>) {
        return vorn::ByteBuffer::FromStack(state, stackPos);
    } else if constexpr (std::is_same_v<U, engine::Vector3>) {
        return vorn::ScriptVector::Get(state, stackPos);
    } else if constexpr (std::is_same_v<U, engine::Vector2>) {
        return vorn::ScriptVector::Get(state, stackPos).XY();
    } else if constexpr (std::is_enum_v<U>) {
        vorn::Var value = GetEnum(stackPos, vorn::Type::Of<U>());
        std::int64_t e = 0;
        if (!value.GetEnumValue(e))
            throw std::invalid_argument("no value of " + vorn::Type::Of<U>()->FullName() + " at argument " +
                                        std::to_string(stackPos));
        return static_cast<U>(e);
    } else if constexpr (std::is_pointer_v<U>) {
        using C = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_same_v<C, engine::SceneObject>) {
            return GetSceneObject(stackPos);
        } else if constexpr (std::is_same_v<C, engine::Transform>) {
            return GetTransform(stackPos);
        } else if constexpr (std::is_base_of_v<engine::Component, C>) {
            return GetComponent<C>(stackPos);
        } else {
            return GetClassObject<C>(stackPos);
        }
    } else if constexpr (requires { typename U::element_type; }) {
        using C = typename U::element_type;
        vorn::Var object = LuaToAddonMgr::Weak::GetObject(stackPos);
        if (object.IsNone()) return nullptr;
        if (auto shared = object.Share<C>()) return shared;
        ThrowInvalidCast(object, vorn::Type::Of<C>());
    } else {
        static_assert(sizeof(U) == 0, "no script conversion for this type");
    }
}

template <class T>
std::int32_t LuaRgsHelper::Put(const T& v) {
    lua_State* state = L();
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        lua_pushboolean(state, v ? 1 : 0);
    } else if constexpr (std::is_same_v<U, std::int8_t> || std::is_same_v<U, std::uint8_t> ||
                         std::is_same_v<U, std::int16_t> || std::is_same_v<U, std::uint16_t> ||
                         std::is_same_v<U, std::int32_t>) {
        lua_pushinteger(state, static_cast<lua_Integer>(v));
    } else if constexpr (std::is_same_v<U, std::uint32_t> || std::is_same_v<U, float> || std::is_same_v<U, double>) {
        lua_pushnumber(state, static_cast<lua_Number>(v));
    } else if constexpr (std::is_same_v<U, std::int64_t> || std::is_same_v<U, std::uint64_t>) {
        PutULong(static_cast<std::uint64_t>(v));
    } else if constexpr (std::is_same_v<U, std::string>) {
        lua_pushstring(state, v.c_str());
    } else if constexpr (std::is_same_v<U, std::string_view>) {
        lua_pushstring(state, std::string(v).c_str());
    } else if constexpr (std::is_same_v<U, vorn::Var>) {
        PutVarObject(v);
    } else if constexpr (std::is_same_v<U, const vorn::Type*> || std::is_same_v<U, vorn::Type*>) {
        if (LuaToAddonMgr::mBaseState)
            LuaToAddonMgr::mBaseState->PushType(state, v);
        else
            lua_pushnil(state);
    } else if constexpr (std::is_same_v<U, std::shared_ptr<vorn::LuaFunction>> ||
                         std::is_same_v<U, std::shared_ptr<vorn::LuaTable>>) {
        if (v)
            v->Push(state);
        else
            lua_pushnil(state);
    } else if constexpr (std::is_same_v<U, vorn::ByteBuffer>) {
        v.Push(state);
    } else if constexpr (std::is_same_v<U, engine::Vector3> || std::is_same_v<U, engine::Vector2>) {
        vorn::ScriptVector::Push(state, v);
    } else if constexpr (std::is_enum_v<U>) {
        std::string name = vorn::Type::Of<U>()->EnumName(static_cast<std::int64_t>(v));
        lua_pushstring(state, name.c_str());
    } else if constexpr (std::is_pointer_v<U>) {
        using C = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_same_v<C, engine::Transform>) {
            LuaToAddonMgr::Weak::Push(vorn::Var::FromTransform(const_cast<engine::Transform*>(v)));
        } else if constexpr (std::is_base_of_v<engine::Object, C>) {
            LuaToAddonMgr::Weak::Push(vorn::Var::FromEngine(const_cast<C*>(v)));
        } else {
            static_assert(sizeof(C) == 0, "class objects that are not engine objects cross as std::shared_ptr");
        }
    } else if constexpr (requires { typename U::element_type; }) {
        LuaToAddonMgr::Weak::Push(vorn::Var::FromShared(v));
    } else {
        static_assert(sizeof(U) == 0, "no script conversion for this type");
    }
    return 1;
}

template <class T>
bool LuaRgsHelper::IsType(std::int32_t idx) {
    lua_State* state = L();
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return lua_isboolean(state, idx);
    } else if constexpr (std::is_arithmetic_v<U> && !std::is_same_v<U, std::int64_t> &&
                         !std::is_same_v<U, std::uint64_t>) {
        return lua_isnumber(state, idx) != 0;
    } else if constexpr (std::is_pointer_v<U> || requires { typename U::element_type; }) {
        using C = std::conditional_t<std::is_pointer_v<U>, std::remove_pointer_t<U>,
                                     typename std::pointer_traits<U>::element_type>;
        if constexpr (std::is_same_v<std::remove_cv_t<C>, vorn::Type>) {
            return IsType(idx, vorn::Type::Of<vorn::Type>());
        } else if constexpr (std::is_same_v<std::remove_cv_t<C>, vorn::LuaFunction>) {
            return lua_isfunction(state, idx);
        } else if constexpr (std::is_same_v<std::remove_cv_t<C>, vorn::LuaTable>) {
            return lua_istable(state, idx);
        } else {
            vorn::Var object = LuaToAddonMgr::Weak::GetObject(idx);
            if (object.IsNone()) return false;
            if (object.IsInstanceOf(vorn::Type::Of<std::remove_cv_t<C>>())) return true;
            ThrowInvalidCast(object, vorn::Type::Of<std::remove_cv_t<C>>());
        }
    } else {
        return IsType(idx, vorn::Type::Of<U>());
    }
}
