/*
 * Moves values between the program and the script stack and finds the converter for a program
 * type. The registry fills itself with the built-in converters on first use; RgsConverter adds to
 * them or replaces them, and GetVarConverter makes and remembers a fall-back for a type without an
 * untyped converter. Converter_object builds on that lookup: it pushes a general value by handing
 * it to the converter of the value's own type.
 */
#include "script/LuaConverters.h"

#include "script/LuaRgsTableX.h"

namespace {

lua_State* L() { return LuaRgsHelper::L(); }

template <class T>
const T& Unbox(const vorn::Var& v) {
    const T* value = v.As<T>();
    // ThrowInvalidCast does not return, so the dereference below is reached only when As found a
    // T.
    if (!value) LuaRgsHelper::ThrowInvalidCast(v, vorn::Type::Of<T>());
    return *value;
}

// The engine-object Check: no object is false, an instance true, another class an invalid
// cast.
template <class P>
bool CheckEngine(int i) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
    if (object.IsNone()) return false;
    if (object.As<P>()) return true;
    LuaRgsHelper::ThrowInvalidCast(object, vorn::Type::Of<P>());
}

}  // namespace

// ---- the registry ----

namespace {

// The tables, before and while the built-in converters are registered.
LuaRgsHelper::Registry& Tables() {
    // Kept apart from Converters() because Store runs inside the initialiser of the static there;
    // calling Converters() from Store would enter that initialiser again before it had finished.
    static LuaRgsHelper::Registry* const registry = [] {
        auto* made = new LuaRgsHelper::Registry();  // lives for the whole run
        made->mConverters.reserve(100);
        made->mVarConverters.reserve(100);
        return made;
    }();
    return *registry;
}

void Store(const vorn::Type* t, std::shared_ptr<ConverterBase> obj) {
    LuaRgsHelper::Registry& registry = Tables();
    // A converter without the untyped face leaves a null entry here, which GetVarConverter treats
    // as missing and replaces with a fall-back.
    registry.mVarConverters[t] = std::dynamic_pointer_cast<IVarObjectConverter>(obj);
    // Keeps a converter alive after another takes its place in the tables, since GetVarConverter
    // hands out raw pointers that callers may still hold.
    if (obj) registry.mMade.push_back(obj);
    registry.mConverters[t] = std::move(obj);
}

template <class T, class C>
void Register() {
    Store(vorn::Type::Of<T>(), std::make_shared<C>());
}

}  // namespace

LuaRgsHelper::Registry& LuaRgsHelper::Converters() {
    // The initialiser runs once, on the first call, so later calls cannot overwrite a converter
    // that RgsConverter has put in since.
    static const bool registered = [] {
        Register<vorn::Var, Converter_object>();
        Register<bool, Converter_bool>();
        Register<std::int8_t, Converter_sbyte>();
        Register<std::uint8_t, Converter_byte>();
        Register<std::int16_t, Converter_short>();
        Register<std::uint16_t, Converter_ushort>();
        Register<std::int32_t, Converter_int>();
        Register<std::uint32_t, Converter_uint>();
        Register<std::int64_t, Converter_long>();
        Register<std::uint64_t, Converter_ulong>();
        Register<float, Converter_float>();
        Register<double, Converter_double>();
        Register<std::string, Converter_string>();
        Register<vorn::Type, Converter_Type>();
        Register<vorn::LuaFunction, Converter_ScriptFunction>();
        Register<vorn::ByteBuffer, Converter_ByteBuffer>();
        Register<vorn::LuaTable, Converter_ScriptTable>();
        Register<LuaRgsTableX, Converter_LuaRgsTableX>();
        Register<engine::SceneObject, Converter_SceneObject>();
        Register<engine::Transform, Converter_Transform>();
        return true;
    }();
    (void)registered;
    return Tables();
}

// Without the first call, a converter for float registered before any lookup would be overwritten
// by Converter_float once Converters() ran. A null obj is stored as null in both tables, so the
// untyped lookup then turns to a fall-back.
void LuaRgsHelper::RgsConverter(const vorn::Type* t, std::shared_ptr<ConverterBase> obj) {
    Converters();  // the built-in ones first
    Store(t, std::move(obj));
}

// Makes a fall-back at most once per missing entry: a vector type without a converter gets a
// VarObjectConverter_class on the first lookup, and the second finds that same object in
// mVarConverters. A null type also ends at the class fall-back. Nothing is entered in mConverters,
// so the typed table still has no converter for the type.
IVarObjectConverter* LuaRgsHelper::GetVarConverter(const vorn::Type* type) {
    Registry& registry = Converters();
    auto it = registry.mVarConverters.find(type);
    if (it != registry.mVarConverters.end() && it->second) return it->second.get();
    std::shared_ptr<ConverterBase> fallback;
    if (type && type->IsEnum())
        fallback = std::make_shared<VarObjectConverter_enum>(type);
    else
        fallback = std::make_shared<VarObjectConverter_class>(type);
    registry.mMade.push_back(fallback);
    auto var = std::dynamic_pointer_cast<IVarObjectConverter>(fallback);
    registry.mVarConverters[type] = var;
    return var.get();
}

// ---- bool and text ----

void Converter_bool::Put(const bool& v) { LuaValueRules::PushBool(L(), v); }
bool Converter_bool::Get(int i) { return LuaValueRules::ReadBool(L(), i); }
bool Converter_bool::Check(int i) { return LuaValueRules::CheckBool(L(), i); }
void Converter_bool::PutVarObject(const vorn::Var& v) { Put(Unbox<bool>(v)); }
vorn::Var Converter_bool::GetVarObject(int i) { return vorn::Var::FromBool(Get(i)); }

void Converter_string::Put(const std::string& v) { LuaValueRules::PushText(L(), v); }
std::string Converter_string::Get(int i) { return LuaValueRules::ReadTextOrEmpty(L(), i); }
bool Converter_string::Check(int i) { return LuaValueRules::CheckText(L(), i); }
void Converter_string::PutVarObject(const vorn::Var& v) { Put(Unbox<std::string>(v)); }
vorn::Var Converter_string::GetVarObject(int i) {
    std::string text;
    // Does not go through Get, whose empty text would make a value that is no text look like a
    // real empty string.
    if (!LuaValueRules::ReadText(L(), i, text)) return {};
    return vorn::Var::FromText(std::move(text));
}

// ---- the root object type ----

vorn::Var Converter_object::Get(int i) { return LuaRgsHelper::GetVarObject(i); }
bool Converter_object::Check(int i) { return LuaRgsHelper::IsArg(i); }
// Dispatches on the type inside the value: a Var holding the int32 7 leads to Converter_int, which
// unboxes it and pushes the number 7. None has no converter to go to and becomes nil here.
void Converter_object::PutVarObject(const vorn::Var& v) {
    if (v.IsNone()) {
        lua_pushnil(L());
        return;
    }
    const vorn::Type* type = v.type();
    // The lookup for the root type would give this converter back and the call would recurse
    // without end, so such a value is pushed directly as a weak object.
    if (type == vorn::Type::Of<vorn::Var>()) {
        LuaToAddonMgr::Weak::Push(v);
        return;
    }
    LuaRgsHelper::GetVarConverter(type)->PutVarObject(v);
}

// ---- type objects ----

void Converter_Type::Put(const vorn::Type* const& v) {
    if (LuaToAddonMgr::mBaseState)
        LuaToAddonMgr::mBaseState->PushType(L(), v);
    else
        lua_pushnil(L());
}
const vorn::Type* Converter_Type::Get(int i) { return LuaRgsHelper::GetTypeArg(i, false); }
const vorn::Type* Converter_Type::SafeGet(int i) { return LuaRgsHelper::GetTypeArg(i, true); }
// Accepts a type object or the name of a type that GetType can find. Since lua_type has already
// shown a string, lua_tostring does not convert a number in place on the stack.
bool Converter_Type::Check(int i) {
    switch (lua_type(L(), i)) {
        case LUA_TUSERDATA:
            return LuaToAddonMgr::Weak::GetObject(i).AsType() != nullptr;
        case LUA_TSTRING:
            return LuaToAddonMgr::GetType(lua_tostring(L(), i)) != nullptr;
        default:
            return false;
    }
}
void Converter_Type::PutVarObject(const vorn::Var& v) { LuaToAddonMgr::PushObject(v); }
vorn::Var Converter_Type::GetVarObject(int i) { return vorn::Var::FromType(Get(i)); }

// ---- handles and buffers ----

void Converter_ScriptFunction::Put(const std::shared_ptr<vorn::LuaFunction>& v) {
    if (v)
        v->Push(L());
    else
        lua_pushnil(L());
}
std::shared_ptr<vorn::LuaFunction> Converter_ScriptFunction::Get(int i) { return LuaRgsHelper::GetFunction(i, false); }
std::shared_ptr<vorn::LuaFunction> Converter_ScriptFunction::SafeGet(int i) {
    return LuaRgsHelper::GetFunction(i, true);
}
bool Converter_ScriptFunction::Check(int i) { return lua_isfunction(L(), i); }
// Has no nil branch, unlike Put: a value that holds no function leaves through the invalid cast in
// Unbox. Converter_object has already turned none into nil before it gets here.
void Converter_ScriptFunction::PutVarObject(const vorn::Var& v) { Unbox<vorn::LuaFunction>(v).Push(L()); }
vorn::Var Converter_ScriptFunction::GetVarObject(int i) { return vorn::Var::FromShared(Get(i)); }

void Converter_ByteBuffer::Put(const vorn::ByteBuffer& v) { v.Push(L()); }
vorn::ByteBuffer Converter_ByteBuffer::Get(int i) { return vorn::ByteBuffer::FromStack(L(), i); }
// Compares the exact type because lua_isstring would also be true for a number.
bool Converter_ByteBuffer::Check(int i) { return lua_type(L(), i) == LUA_TSTRING; }
void Converter_ByteBuffer::PutVarObject(const vorn::Var& v) { Put(Unbox<vorn::ByteBuffer>(v)); }
vorn::Var Converter_ByteBuffer::GetVarObject(int i) { return vorn::Var::Box(Get(i)); }

void Converter_ScriptTable::Put(const std::shared_ptr<vorn::LuaTable>& v) {
    if (v)
        v->Push(L());
    else
        lua_pushnil(L());
}
std::shared_ptr<vorn::LuaTable> Converter_ScriptTable::Get(int i) { return vorn::LuaTable::FromStack(L(), i); }
bool Converter_ScriptTable::Check(int i) { return lua_istable(L(), i); }
void Converter_ScriptTable::PutVarObject(const vorn::Var& v) { Unbox<vorn::LuaTable>(v).Push(L()); }
vorn::Var Converter_ScriptTable::GetVarObject(int i) { return vorn::Var::FromShared(Get(i)); }

void Converter_LuaRgsTableX::Put(const std::shared_ptr<LuaRgsTableX>& v) {
    if (v)
        v->Push();
    else
        lua_pushnil(L());
}
std::shared_ptr<LuaRgsTableX> Converter_LuaRgsTableX::Get(int i) {
    // Gives a null handle for nil or any other value that is no table, so GetTable is reached only
    // with a table.
    if (!lua_istable(L(), i)) return nullptr;
    return LuaRgsHelper::GetTable(L(), i);
}
bool Converter_LuaRgsTableX::Check(int i) { return lua_istable(L(), i); }
void Converter_LuaRgsTableX::PutVarObject(const vorn::Var& v) { Unbox<LuaRgsTableX>(v).Push(); }
vorn::Var Converter_LuaRgsTableX::GetVarObject(int i) { return vorn::Var::FromShared(Get(i)); }

// ---- scene objects and transforms ----

void Converter_SceneObject::Put(engine::SceneObject* const& v) {
    LuaToAddonMgr::Weak::Push(vorn::Var::FromEngine(v));
}
engine::SceneObject* Converter_SceneObject::Get(int i) { return LuaRgsHelper::GetSceneObject(i); }
bool Converter_SceneObject::Check(int i) { return CheckEngine<engine::SceneObject>(i); }
// There is no Unbox here: the value goes on to PushObject whatever its class.
void Converter_SceneObject::PutVarObject(const vorn::Var& v) { LuaToAddonMgr::PushObject(v); }
vorn::Var Converter_SceneObject::GetVarObject(int i) { return vorn::Var::FromEngine(Get(i)); }

void Converter_Transform::Put(engine::Transform* const& v) {
    LuaToAddonMgr::Weak::Push(vorn::Var::FromTransform(v));
}
engine::Transform* Converter_Transform::Get(int i) { return LuaRgsHelper::GetTransform(i); }
bool Converter_Transform::Check(int i) { return CheckEngine<engine::Transform>(i); }
void Converter_Transform::PutVarObject(const vorn::Var& v) { LuaToAddonMgr::PushObject(v); }
vorn::Var Converter_Transform::GetVarObject(int i) { return vorn::Var::FromTransform(Get(i)); }

// ---- fall-backs ----

bool VarObjectConverter_class::Check(int i) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
    return object.IsNone() || object.IsInstanceOf(type);
}
void VarObjectConverter_class::PutVarObject(const vorn::Var& v) { LuaToAddonMgr::Weak::Push(v); }
// An object of another class reads as none, just as nil does. Only Check tells them apart: it is
// true for nil and false for the foreign object.
vorn::Var VarObjectConverter_class::GetVarObject(int i) {
    vorn::Var object = LuaToAddonMgr::Weak::GetObject(i);
    return object.IsInstanceOf(type) ? object : vorn::Var();
}

bool VarObjectConverter_enum::Check(int i) { return LuaRgsHelper::IsEnum(i, type); }
// Scripts receive the member's name, not its number: for an enumeration whose member LateUpdate is
// 1, the value 1 goes out as the string LateUpdate. A value that yields no enumeration number is
// an invalid cast.
void VarObjectConverter_enum::PutVarObject(const vorn::Var& v) {
    std::int64_t value = 0;
    if (!v.GetEnumValue(value)) LuaRgsHelper::ThrowInvalidCast(v, type);
    std::string name = type->EnumName(value);
    lua_pushstring(L(), name.c_str());
}
vorn::Var VarObjectConverter_enum::GetVarObject(int i) { return LuaRgsHelper::GetEnum(i, type); }
