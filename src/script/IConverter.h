// The converter interfaces through which every typed and untyped stack access of the binding
// layer ends.
//
// A converter moves one value of one program type between the program and the stack of the
// current state (LuaToAddonMgr::m_L): IConverter<V> is its typed face (V is the C++ form of
// the program type: the value itself for numbers, booleans, texts, general values, byte
// buffers and enumerations; a pointer for engine objects, transforms and type objects; a
// std::shared_ptr for other class objects and handles), IVarObjectConverter its untyped face
// (values as vorn::Var). One converter object serves a type and is shared by every caller;
// converter objects hold no state and are never freed.
#pragma once

#include "platform/ScriptVar.h"

// The root of every converter class.
class ConverterBase {
public:
    virtual ~ConverterBase() = default;
};

template <class V>
class IConverter {
public:
    virtual ~IConverter() = default;
    // Pushes v on the current state.
    virtual void Put(const V& v) = 0;
    // Reads the value at i inside a call from a script; a rejected value may raise a script
    // error.
    virtual V Get(int i) = 0;
    // Reads the value at i where no script error may be raised; a rejected value is logged
    // and read as none.
    virtual V SafeGet(int i) = 0;
};

class IVarObjectConverter {
public:
    virtual ~IVarObjectConverter() = default;
    // Does the value at i fit the converter's type.
    virtual bool Check(int i) = 0;
    // Pushes a value of the converter's type given as a general value.
    virtual void PutVarObject(const vorn::Var& v) = 0;
    // Reads the value at i as a general value.
    virtual vorn::Var GetVarObject(int i) = 0;
};
