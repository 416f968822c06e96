// The twenty built-in converters of the binding layer and the two fall-backs of the untyped
// lookup. LuaRgsHelper's registry registers the twenty, in this order, when it is first
// used:
//   1 vorn::Var (the root object type)  Converter_object      11 float            Converter_float
//   2 bool                              Converter_bool        12 double           Converter_double
//   3 int8                              Converter_sbyte       13 std::string      Converter_string
//   4 uint8                             Converter_byte        14 vorn::Type       Converter_Type
//   5 int16                             Converter_short       15 LuaFunction      Converter_ScriptFunction
//   6 uint16                            Converter_ushort      16 ByteBuffer       Converter_ByteBuffer
//   7 int32                             Converter_int         17 LuaTable         Converter_ScriptTable
//   8 uint32                            Converter_uint        18 LuaRgsTableX     Converter_LuaRgsTableX
//   9 int64                             Converter_long        19 SceneObject      Converter_SceneObject
//  10 uint64                            Converter_ulong       20 Transform        Converter_Transform
//
// Check at nil and past the top of the stack: Converter_object true / false; the class
// fall-back true / true; every other converter false / false. PutVarObject of a value-type
// converter given a value of another type is an invalid cast.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "script/IConverter.h"
#include "script/LuaRgsHelper.h"

template <class V>
class TypedConverter : public ConverterBase, public IConverter<V>, public IVarObjectConverter {};

// The number types: pushed and read by their rules (script/LuaValueRules.h).
template <class N>
class NumberConverter : public TypedConverter<N> {
public:
    void Put(const N& v) override { LuaValueRules::PushNumber<N>(LuaRgsHelper::L(), v); }
    N Get(int i) override { return LuaValueRules::ReadNumber<N>(LuaRgsHelper::L(), i); }
    N SafeGet(int i) override { return Get(i); }
    bool Check(int i) override { return LuaValueRules::CheckNumber(LuaRgsHelper::L(), i); }
    void PutVarObject(const vorn::Var& v) override {
        const N* value = v.As<N>();
        if (!value) LuaRgsHelper::ThrowInvalidCast(v, vorn::Type::Of<N>());
        Put(*value);
    }
    vorn::Var GetVarObject(int i) override { return vorn::Var::Box(Get(i)); }
};

class Converter_sbyte final : public NumberConverter<std::int8_t> {};
class Converter_byte final : public NumberConverter<std::uint8_t> {};
class Converter_short final : public NumberConverter<std::int16_t> {};
class Converter_ushort final : public NumberConverter<std::uint16_t> {};
class Converter_int final : public NumberConverter<std::int32_t> {};
class Converter_uint final : public NumberConverter<std::uint32_t> {
public:
    // The untyped read gives 0 for a negative number.
    vorn::Var GetVarObject(int i) override {
        return vorn::Var::Box(LuaValueRules::ReadUInt32Var(LuaRgsHelper::L(), i));
    }
};
class Converter_float final : public NumberConverter<float> {};
class Converter_double final : public NumberConverter<double> {};

class Converter_bool final : public TypedConverter<bool> {
public:
    void Put(const bool& v) override;
    bool Get(int i) override;
    bool SafeGet(int i) override { return Get(i); }
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
};

// 64-bit integers as unsigned decimal text; Check is true for numbers and any string.
template <class N>
class LongConverter : public TypedConverter<N> {
public:
    void Put(const N& v) override { LuaRgsHelper::PutULong(static_cast<std::uint64_t>(v)); }
    N Get(int i) override { return static_cast<N>(LuaRgsHelper::GetULong(i)); }
    N SafeGet(int i) override { return Get(i); }
    bool Check(int i) override {
        int type = lua_type(LuaRgsHelper::L(), i);
        return type == LUA_TNUMBER || type == LUA_TSTRING;
    }
    void PutVarObject(const vorn::Var& v) override {
        const N* value = v.As<N>();
        if (!value) LuaRgsHelper::ThrowInvalidCast(v, vorn::Type::Of<N>());
        Put(*value);
    }
    vorn::Var GetVarObject(int i) override { return vorn::Var::Box(Get(i)); }
};
class Converter_long final : public LongConverter<std::int64_t> {};
class Converter_ulong final : public LongConverter<std::uint64_t> {};

// Texts: the typed read gives the empty text for a value that is no text, the untyped read
// none; a null text pushes nil (the const char* push).
class Converter_string final : public TypedConverter<std::string> {
public:
    void Put(const std::string& v) override;
    std::string Get(int i) override;
    std::string SafeGet(int i) override { return Get(i); }
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
};

class Converter_object final : public TypedConverter<vorn::Var> {
public:
    void Put(const vorn::Var& v) override { PutVarObject(v); }
    vorn::Var Get(int i) override;
    vorn::Var SafeGet(int i) override { return Get(i); }
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override { return Get(i); }
};

class Converter_Type final : public TypedConverter<const vorn::Type*> {
public:
    void Put(const vorn::Type* const& v) override;
    const vorn::Type* Get(int i) override;
    const vorn::Type* SafeGet(int i) override;
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
};

class Converter_ScriptFunction final : public TypedConverter<std::shared_ptr<vorn::LuaFunction>> {
public:
    void Put(const std::shared_ptr<vorn::LuaFunction>& v) override;
    std::shared_ptr<vorn::LuaFunction> Get(int i) override;
    std::shared_ptr<vorn::LuaFunction> SafeGet(int i) override;
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
};

class Converter_ByteBuffer final : public TypedConverter<vorn::ByteBuffer> {
public:
    void Put(const vorn::ByteBuffer& v) override;
    vorn::ByteBuffer Get(int i) override;
    vorn::ByteBuffer SafeGet(int i) override { return Get(i); }
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
};

class Converter_ScriptTable final : public TypedConverter<std::shared_ptr<vorn::LuaTable>> {
public:
    void Put(const std::shared_ptr<vorn::LuaTable>& v) override;
    std::shared_ptr<vorn::LuaTable> Get(int i) override;
    std::shared_ptr<vorn::LuaTable> SafeGet(int i) override { return Get(i); }
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
};

class Converter_LuaRgsTableX final : public TypedConverter<std::shared_ptr<LuaRgsTableX>> {
public:
    void Put(const std::shared_ptr<LuaRgsTableX>& v) override;
    std::shared_ptr<LuaRgsTableX> Get(int i) override;
    std::shared_ptr<LuaRgsTableX> SafeGet(int i) override { return Get(i); }
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
};

// Check raises an invalid cast on an object of another class (a component included),
// although Get gives a component's scene object.
class Converter_SceneObject final : public TypedConverter<engine::SceneObject*> {
public:
    void Put(engine::SceneObject* const& v) override;
    engine::SceneObject* Get(int i) override;
    engine::SceneObject* SafeGet(int i) override { return Get(i); }
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
};

class Converter_Transform final : public TypedConverter<engine::Transform*> {
public:
    void Put(engine::Transform* const& v) override;
    engine::Transform* Get(int i) override;
    engine::Transform* SafeGet(int i) override { return Get(i); }
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
};

// The fall-back of a type without a converter (value types such as vectors included):
// Check is true for no object (nil, a non-object, a destroyed object) and for an instance.
class VarObjectConverter_class final : public ConverterBase, public IVarObjectConverter {
public:
    explicit VarObjectConverter_class(const vorn::Type* t) : type(t) {}
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
    const vorn::Type* type;
};

// The fall-back of an enumeration: member names out; numbers, names and values in.
class VarObjectConverter_enum final : public ConverterBase, public IVarObjectConverter {
public:
    explicit VarObjectConverter_enum(const vorn::Type* t) : type(t) {}
    bool Check(int i) override;
    void PutVarObject(const vorn::Var& v) override;
    vorn::Var GetVarObject(int i) override;
    const vorn::Type* type;
};
