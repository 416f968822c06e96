// A general program value as the script runtime and the binding layer pass it around: none,
// a boolean, a number, a text, a boxed value of a value type, a class object, or an engine
// object. It is what "object" means wherever the binding layer speaks of a general value.
//
// - Class objects are held by shared ownership: a value (and so an object-table entry that
//   holds it) keeps the object alive.
// - Engine objects (scene objects, components, and the transform of a scene object) are held
//   by weak handle: they belong to the scene, and a value of one reads as none once the
//   object is destroyed.
// - Boxed values hold a copy of the value under its type (an int32, an enumeration value, a
//   vector).
//
// Values are cheap to copy (the object is shared, not copied). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/Object.h"
#include "platform/ScriptType.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace vorn {

class Var {
public:
    enum class Kind : std::uint8_t { None, Bool, Number, Text, Object, Engine };

    Var() = default;
    Var(std::nullptr_t) {}

    static Var FromBool(bool value);
    static Var FromNumber(double value);
    static Var FromText(std::string value);
    // A copy of a value under its type; bool, double and std::string give the dedicated
    // kinds.
    template <class T>
    static Var Box(T value);
    // A class object, kept alive by the value. When T is polymorphic and the object's own
    // class has a type object, that is its run-time type; otherwise T's.
    template <class T>
    static Var FromShared(std::shared_ptr<T> object);
    // An engine object, held weakly; none for nullptr.
    static Var FromEngine(engine::Object* object);
    // The transform of a scene object, held weakly through its scene object.
    static Var FromTransform(engine::Transform* transform);
    // A type object (they live for the whole run).
    static Var FromType(const Type* type);
    // A value of an enumeration type with that integer (named or not).
    static Var FromEnum(const Type* enumType, std::int64_t value);

    Kind kind() const { return mKind; }
    // None, or an engine object that has been destroyed.
    bool IsNone() const;
    // An engine value whose object has been destroyed.
    bool IsDestroyedEngineObject() const;
    // The run-time type; nullptr for none.
    const Type* type() const;

    bool AsBool() const { return mBool; }
    double AsNumber() const { return mNumber; }
    const std::string& AsText() const { return mText; }

    // The object (or boxed value) as a T when it is an instance of T; nullptr otherwise
    // and for a destroyed engine object.
    template <class T>
    T* As() const;
    // The same, sharing ownership of the object (class objects only; nullptr otherwise).
    template <class T>
    std::shared_ptr<T> Share() const {
        if (mKind != Kind::Object) return nullptr;
        T* p = As<T>();
        return p ? std::shared_ptr<T>(mObject, p) : nullptr;
    }
    // The engine object; nullptr when this is none, not an engine value, or gone. For a
    // transform value: its scene object.
    engine::Object* EngineObject() const;
    bool IsTransform() const { return mKind == Kind::Engine && mIsTransform; }
    // The type object held by a value made with FromType, else nullptr.
    const Type* AsType() const;
    // A boxed enumeration value: true and its integer.
    bool GetEnumValue(std::int64_t& value) const;

    // Of the run-time type `type` or a type derived from it.
    bool IsInstanceOf(const Type* type) const;
    // What identifies the object for handle reuse: its address, or nullptr for values that
    // are not objects.
    const void* Identity() const;

    // The text form: a text itself, a number as Lua writes it, "true"/"false", a scene
    // object's name followed by its type in brackets ("root (Engine.SceneObject)"), a
    // component's scene-object name and type likewise, a type's full name, and the full
    // type name for other objects; "null" for none.
    std::string ToString() const;
    // A 32-bit hash: an engine object's instance id, a text's hash, otherwise a hash of the
    // object's address.
    std::uint32_t HashCode() const;

private:
    void* RawPointer() const;

    Kind mKind = Kind::None;
    bool mBool = false;
    bool mIsTransform = false;
    double mNumber = 0;
    std::string mText;
    std::shared_ptr<void> mObject;
    const Type* mType = nullptr;
    engine::Ref<engine::Object> mEngine;
};

template <class T>
Var Var::Box(T value) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return FromBool(value);
    } else if constexpr (std::is_same_v<U, double>) {
        return FromNumber(value);
    } else if constexpr (std::is_same_v<U, std::string>) {
        return FromText(std::move(value));
    } else {
        Var v;
        v.mKind = Kind::Object;
        v.mType = Type::Of<U>();
        v.mObject = std::make_shared<U>(std::move(value));
        return v;
    }
}

template <class T>
Var Var::FromShared(std::shared_ptr<T> object) {
    if (!object) return {};
    Var v;
    v.mKind = Kind::Object;
    v.mType = Type::Of<T>();
    if constexpr (std::is_polymorphic_v<T>) {
        if (const Type* own = Type::FromTypeInfo(typeid(*object)); own && own != v.mType) {
            // Keep a pointer to the most derived object, which is what its own type reads.
            v.mType = own;
            auto* mutableObject = const_cast<std::remove_cv_t<T>*>(object.get());
            v.mObject = std::shared_ptr<void>(object, dynamic_cast<void*>(mutableObject));
            return v;
        }
    }
    v.mObject = std::shared_ptr<void>(object, const_cast<std::remove_cv_t<T>*>(object.get()));
    return v;
}

template <class T>
T* Var::As() const {
    using U = std::remove_cv_t<T>;
    switch (mKind) {
        case Kind::None:
            return nullptr;
        case Kind::Bool:
            if constexpr (std::is_same_v<U, bool>) return const_cast<bool*>(&mBool);
            return nullptr;
        case Kind::Number:
            if constexpr (std::is_same_v<U, double>) return const_cast<double*>(&mNumber);
            return nullptr;
        case Kind::Text:
            if constexpr (std::is_same_v<U, std::string>) return const_cast<std::string*>(&mText);
            return nullptr;
        case Kind::Engine:
            if constexpr (std::is_same_v<U, engine::Transform>) {
                return mIsTransform ? static_cast<U*>(RawPointer()) : nullptr;
            } else if constexpr (std::is_polymorphic_v<U>) {
                if (mIsTransform) return nullptr;
                return dynamic_cast<U*>(mEngine.Get());
            } else {
                return nullptr;
            }
        case Kind::Object: {
            const Type* want = Type::Of<U>();
            void* p = mObject.get();
            for (const Type* t = mType; t && p; t = t->BaseType()) {
                if (t == want) return static_cast<U*>(p);
                p = t->ToBase(p);
            }
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace vorn
