// The typed stack access of LuaRgsHelper and the generic converters it creates: included at
// the end of script/LuaRgsHelper.h, never on its own.
//
// GetConverter<P> (the typed lookup of a program type P): the registered converter of P;
// otherwise, by the kind of P, a ConverterE<P> for an enumeration, none for another value
// type, a Converter_Component<P> for a component class and a Converter0<P> for any other
// class; the result (none included) is stored under P in both registry tables.
// ConvertionX<P>::c() is fixed at the first typed use of P: a later registration for P
// does not reach the typed path.
#pragma once

#include "foundation/log/FWDebugUtil.h"

namespace scriptconv {

// The program type a typed access names: C for C* and std::shared_ptr<C>, else T itself.
template <class T>
struct ProgramOf {
    using type = std::remove_cv_t<T>;
};
template <class C>
struct ProgramOf<C*> {
    using type = std::remove_cv_t<C>;
};
template <class C>
struct ProgramOf<std::shared_ptr<C>> {
    using type = std::remove_cv_t<C>;
};
template <class T>
using ProgramOf_t = typename ProgramOf<std::remove_cv_t<T>>::type;

// A class the runtime counts as a value type (small plain structs such as vectors).
template <class P>
constexpr bool kPlainValue = std::is_class_v<P> && std::is_trivially_copyable_v<P> && !std::is_polymorphic_v<P>;

template <class P>
constexpr bool kEngineHeld = std::is_base_of_v<engine::Object, P> || std::is_same_v<P, engine::Transform>;

// Class objects held by shared ownership.
template <class P>
constexpr bool kShared = std::is_class_v<P> && !kPlainValue<P> && !kEngineHeld<P> && !std::is_same_v<P, std::string> &&
                         !std::is_same_v<P, vorn::Var> && !std::is_same_v<P, vorn::ByteBuffer> &&
                         !std::is_same_v<P, vorn::Type>;

// The C++ form of a program type.
template <class P>
struct ValueOf {
    using type = std::conditional_t<std::is_same_v<P, vorn::Type>, const vorn::Type*,
                                    std::conditional_t<kEngineHeld<P>, P*,
                                                       std::conditional_t<kShared<P>, std::shared_ptr<P>, P>>>;
};
template <class P>
using ValueOf_t = typename ValueOf<P>::type;

// Numbers, booleans and texts: the typed path calls their rules directly.
template <class U>
constexpr bool kRuleNumber = std::is_same_v<U, std::int8_t> || std::is_same_v<U, std::uint8_t> ||
                             std::is_same_v<U, std::int16_t> || std::is_same_v<U, std::uint16_t> ||
                             std::is_same_v<U, std::int32_t> || std::is_same_v<U, std::uint32_t> ||
                             std::is_same_v<U, float> || std::is_same_v<U, double>;

// The object of a general value as the C++ form of P when it is an instance of P, else
// the empty form.
template <class P>
ValueOf_t<P> InstanceOf(const vorn::Var& object) {
    if constexpr (kEngineHeld<P>)
        return object.As<P>();
    else
        return object.Share<P>();
}

template <class P>
vorn::Var ToVar(const ValueOf_t<P>& v) {
    if constexpr (std::is_same_v<P, engine::Transform>)
        return vorn::Var::FromTransform(v);
    else if constexpr (kEngineHeld<P>)
        return vorn::Var::FromEngine(v);
    else
        return vorn::Var::FromShared(v);
}

}  // namespace scriptconv

// Classes that are neither registered nor components: pushed through the object bridge and
// read back as instances of P; an object of another class is an invalid cast.
template <class P>
class Converter0 : public ConverterBase, public IConverter<scriptconv::ValueOf_t<P>>, public IVarObjectConverter {
public:
    using V = scriptconv::ValueOf_t<P>;
    void Put(const V& v) override { LuaToAddonMgr::Weak::Push(scriptconv::ToVar<P>(v)); }
    V Get(int i) override { return Read(LuaToAddonMgr::Weak::GetObject(i)); }
    V SafeGet(int i) override { return Get(i); }
    bool Check(int i) override {
        vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
        if (object.IsNone()) return false;
        if (scriptconv::InstanceOf<P>(object)) return true;
        LuaRgsHelper::ThrowInvalidCast(object, vorn::Type::Of<P>());
    }
    void PutVarObject(const vorn::Var& v) override { LuaToAddonMgr::Weak::Push(v); }
    vorn::Var GetVarObject(int i) override {
        vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
        Read(object);
        return object;
    }

private:
    static V Read(const vorn::Var& object) {
        if (object.IsNone()) return V{};
        if (V v = scriptconv::InstanceOf<P>(object)) return v;
        LuaRgsHelper::ThrowInvalidCast(object, vorn::Type::Of<P>());
    }
};

// Component classes: reads look through whatever engine object is given (its P component);
// Check does not.
template <class P>
class Converter_Component : public ConverterBase, public IConverter<P*>, public IVarObjectConverter {
public:
    void Put(P* const& v) override { LuaToAddonMgr::PushObject(vorn::Var::FromEngine(v)); }
    P* Get(int i) override { return LuaRgsHelper::GetComponent<P>(i); }
    P* SafeGet(int i) override { return Get(i); }
    bool Check(int i) override {
        vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
        if (object.IsNone()) return false;
        if (object.As<P>()) return true;
        LuaRgsHelper::ThrowInvalidCast(object, vorn::Type::Of<P>());
    }
    void PutVarObject(const vorn::Var& v) override { LuaToAddonMgr::PushObject(v); }
    vorn::Var GetVarObject(int i) override { return vorn::Var::FromEngine(Get(i)); }
};

// Enumerations: pushed as member names; read from a number, a member name or decimal text,
// or a value of E. Get fails on anything else; SafeGet logs "ConverterE : {0}" and gives 0.
template <class E>
class ConverterE : public ConverterBase, public IConverter<E>, public IVarObjectConverter {
public:
    void Put(const E& v) override { PushName(static_cast<std::int64_t>(v)); }
    E Get(int i) override { return static_cast<E>(ReadValue(i)); }
    E SafeGet(int i) override {
        try {
            return Get(i);
        } catch (const std::exception& error) {
            FWDebugUtil::LogError("ConverterE : {0}", std::string(error.what()));
            return E{};
        }
    }
    bool Check(int i) override { return LuaRgsHelper::IsEnum(i, vorn::Type::Of<E>()); }
    void PutVarObject(const vorn::Var& v) override {
        std::int64_t value = 0;
        if (!v.GetEnumValue(value) || v.type() != vorn::Type::Of<E>())
            LuaRgsHelper::ThrowInvalidCast(v, vorn::Type::Of<E>());
        PushName(value);
    }
    vorn::Var GetVarObject(int i) override { return vorn::Var::FromEnum(vorn::Type::Of<E>(), ReadValue(i)); }

private:
    static void PushName(std::int64_t value) {
        std::string name = vorn::Type::Of<E>()->EnumName(value);
        lua_pushstring(LuaRgsHelper::L(), name.c_str());
    }
    static std::int64_t ReadValue(int i) {
        vorn::Var value = LuaRgsHelper::GetEnum(i, vorn::Type::Of<E>());
        std::int64_t e = 0;
        if (!value.GetEnumValue(e))
            throw std::invalid_argument("no value of " + vorn::Type::Of<E>()->FullName() + " at " + std::to_string(i));
        return e;
    }
};

template <class P>
auto LuaRgsHelper::GetConverter() {
    using V = scriptconv::ValueOf_t<P>;
    const vorn::Type* type = vorn::Type::Of<P>();
    Registry& registry = Converters();
    if (auto it = registry.mConverters.find(type); it != registry.mConverters.end() && it->second)
        return dynamic_cast<IConverter<V>*>(it->second.get());
    std::shared_ptr<ConverterBase> made;
    if constexpr (std::is_enum_v<P>)
        made = std::make_shared<ConverterE<P>>();
    else if constexpr (std::is_base_of_v<engine::Component, P>)
        made = std::make_shared<Converter_Component<P>>();
    else if constexpr (scriptconv::kShared<P> || std::is_base_of_v<engine::Object, P>)
        made = std::make_shared<Converter0<P>>();
    // Any other value type has none.
    registry.mConverters[type] = made;
    registry.mVarConverters[type] = std::dynamic_pointer_cast<IVarObjectConverter>(made);
    if (made) registry.mMade.push_back(made);
    return made ? dynamic_cast<IConverter<V>*>(made.get()) : static_cast<IConverter<V>*>(nullptr);
}

// The per-type cache of the typed path.
template <class P>
struct ConvertionX {
    static IConverter<scriptconv::ValueOf_t<P>>* c() {
        static IConverter<scriptconv::ValueOf_t<P>>* const converter = LuaRgsHelper::GetConverter<P>();
        return converter;
    }
    static IConverter<scriptconv::ValueOf_t<P>>& Checked() {
        auto* converter = c();
        if (!converter) throw std::logic_error("no script converter for " + vorn::Type::Of<P>()->FullName());
        return *converter;
    }
    static IVarObjectConverter* Var() {
        static IVarObjectConverter* const converter = dynamic_cast<IVarObjectConverter*>(c());
        return converter;
    }
};

// ---- typed access ----

template <class T>
T* LuaRgsHelper::GetComponent(std::int32_t i) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
    // A transform is held through its scene object: it finds that object's T, as any other
    // component of the object does.
    engine::Object* o = object.EngineObject();
    if (!o) return nullptr;
    if (auto* component = dynamic_cast<engine::Component*>(o)) {
        if (auto* t = dynamic_cast<T*>(component)) return t;
        return component->GetComponent<T>();
    }
    if (auto* so = dynamic_cast<engine::SceneObject*>(o)) return so->GetComponent<T>();
    return nullptr;
}

template <class T>
T LuaRgsHelper::Get(std::int32_t stackPos) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return LuaValueRules::ReadBool(L(), stackPos);
    } else if constexpr (scriptconv::kRuleNumber<U>) {
        return LuaValueRules::ReadNumber<U>(L(), stackPos);
    } else if constexpr (std::is_same_v<U, std::string>) {
        return LuaValueRules::ReadTextOrEmpty(L(), stackPos);
    } else if constexpr (std::is_same_v<U, engine::Vector3>) {
        return vorn::ScriptVector::Get(L(), stackPos);
    } else if constexpr (std::is_same_v<U, engine::Vector2>) {
        return vorn::ScriptVector::Get(L(), stackPos).XY();
    } else {
        using P = scriptconv::ProgramOf_t<U>;
        auto value = ConvertionX<P>::Checked().Get(stackPos);
        if constexpr (std::is_pointer_v<U> && !std::is_pointer_v<decltype(value)>)
            return value.get();  // kept alive by the script's value on the stack
        else
            return value;
    }
}

template <class T>
std::int32_t LuaRgsHelper::Put(const T& v) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        LuaValueRules::PushBool(L(), v);
    } else if constexpr (scriptconv::kRuleNumber<U>) {
        LuaValueRules::PushNumber<U>(L(), v);
    } else if constexpr (std::is_same_v<U, std::string>) {
        LuaValueRules::PushText(L(), v);
    } else if constexpr (std::is_same_v<U, std::string_view>) {
        LuaValueRules::PushText(L(), std::string(v));
    } else if constexpr (std::is_same_v<U, engine::Vector3> || std::is_same_v<U, engine::Vector2>) {
        vorn::ScriptVector::Push(L(), v);
    } else {
        using P = scriptconv::ProgramOf_t<U>;
        using V = scriptconv::ValueOf_t<P>;
        static_assert(!std::is_pointer_v<U> || std::is_pointer_v<V>,
                      "class objects that are not engine objects cross as std::shared_ptr");
        ConvertionX<P>::Checked().Put(V(v));
    }
    return 1;
}

template <class T>
bool LuaRgsHelper::IsType(std::int32_t idx) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return LuaValueRules::CheckBool(L(), idx);
    } else if constexpr (scriptconv::kRuleNumber<U>) {
        return LuaValueRules::CheckNumber(L(), idx);
    } else if constexpr (std::is_same_v<U, std::string>) {
        return LuaValueRules::CheckText(L(), idx);
    } else {
        using P = scriptconv::ProgramOf_t<U>;
        if (IVarObjectConverter* converter = ConvertionX<P>::Var()) return converter->Check(idx);
        return IsType(idx, vorn::Type::Of<P>());
    }
}

// ---- calls ----

template <class R>
R LuaRgsHelper::PCall(lua_State* state, std::int32_t top, std::int32_t args) {
    PCall(state, top, args, 1);
    using P = scriptconv::ProgramOf_t<R>;
    R value{};
    {
        // The result is read on the state of the call; the stack ends at top on every path.
        lua_State* saved = LuaToAddonMgr::m_L;
        LuaToAddonMgr::m_L = state;
        struct Restore {
            lua_State* L;
            lua_State* state;
            std::int32_t top;
            ~Restore() {
                lua_settop(state, top);
                LuaToAddonMgr::m_L = L;
            }
        } restore{saved, state, top};
        if constexpr (std::is_same_v<R, bool> || scriptconv::kRuleNumber<R> || std::is_same_v<R, std::string>) {
            value = Get<R>(-1);  // these never raise: their SafeGet is their Get
        } else {
            // A result that does not fit R (an object of an unrelated class) is logged and
            // read as R's default: a call into a script never throws.
            try {
                auto read = ConvertionX<P>::Checked().SafeGet(-1);
                if constexpr (std::is_pointer_v<R> && !std::is_pointer_v<decltype(read)>)
                    value = read.get();
                else
                    value = read;
            } catch (const std::exception& error) {
                FWDebugUtil::LogError("[PCall error]{0}", std::string(error.what()));
                value = R{};
            }
        }
    }
    return value;
}

template <class R>
R LuaRgsHelper::RCall(const std::shared_ptr<vorn::LuaFunction>& fn) {
    lua_State* state = LuaToAddonMgr::m_L;
    if (!state || !fn) return R{};
    std::int32_t top = PCallCreate(state, fn.get());
    return PCall<R>(state, top, 0);
}

template <class R>
R LuaRgsHelper::RCall(const std::shared_ptr<vorn::LuaFunction>& fn, const vorn::Var& obj1, const vorn::Var& obj2) {
    lua_State* state = LuaToAddonMgr::m_L;
    if (!state || !fn) return R{};
    std::int32_t top = PCallCreate(state, fn.get());
    LuaToAddonMgr::PushObject(obj1);
    LuaToAddonMgr::PushObject(obj2);
    return PCall<R>(state, top, 2);
}

template <class... P>
void LuaRgsHelper::VCall(const std::shared_ptr<vorn::LuaFunction>& fn, const P&... p) {
    static_assert(sizeof...(P) >= 1 && sizeof...(P) <= 3);
    lua_State* state = LuaToAddonMgr::m_L;
    if (!state || !fn) return;
    std::int32_t top = PCallCreate(state, fn.get());
    (Put<P>(p), ...);
    PCall(state, top, static_cast<std::int32_t>(sizeof...(P)));
}
