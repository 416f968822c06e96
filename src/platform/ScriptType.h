// Type objects of the script runtime: what the program knows about a program type at run
// time, and the registry of types by full name. C++ has no run-time type information of
// this kind, so every type that scripts may meet is described here: its namespace and
// name, the assembly it belongs to (the program "Tarvel", the engine "Engine"), its base
// type, whether it is a class, a value type or an enumeration, and the members of an
// enumeration.
//
// Type::Of<T>() gives the one type object of a C++ type T; it is made on first use, named
// after the C++ type ("engine::SceneObject" becomes namespace "engine", name
// "SceneObject"), and takes its base from T::ScriptBase when T declares one. Declare gives
// it its script-facing name and base. A type object can also stand for a type that has no
// C++ class (Type::Named), such as the engine types that scripts may name but this engine
// does not have.
//
// Type objects live for the whole run and are compared by address. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace vorn {

enum class TypeKind { Class, Value, Enum };

class Type {
public:
    struct EnumMember {
        std::string name;
        std::int64_t value;
    };

    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    const std::string& Name() const { return mName; }
    // Empty for a type without a namespace.
    const std::string& Namespace() const { return mNamespace; }
    // Namespace, "." and name, or the bare name.
    const std::string& FullName() const { return mFullName; }
    const std::string& Assembly() const { return mAssembly; }
    // Full name, ", " and assembly: the registry key of the type's metatable.
    const std::string& AssemblyQualifiedName() const { return mQualifiedName; }

    const Type* BaseType() const { return mBase; }
    TypeKind Kind() const { return mKind; }
    bool IsEnum() const { return mKind == TypeKind::Enum; }
    bool IsValueType() const { return mKind != TypeKind::Class; }
    // True for engine objects (scene objects, components and their subclasses).
    bool IsEngineObject() const { return mEngineTest != nullptr; }

    // This type is `other` or one of its base types.
    bool IsAssignableFrom(const Type* other) const;
    // This type derives from `base` (not the type itself).
    bool IsSubclassOf(const Type* base) const;

    // Enumerations: members in declaration order.
    const std::vector<EnumMember>& EnumMembers() const { return mMembers; }
    // The member of exactly that name (case-sensitive), or nullptr.
    const EnumMember* FindEnumMember(std::string_view name) const;
    // The name of the first member with that value, or the value in decimal.
    std::string EnumName(std::int64_t value) const;
    // The integer of a stored value of this enumeration, and a new stored value (any
    // integer, named or not).
    std::int64_t EnumValueOf(const void* value) const;
    std::shared_ptr<void> MakeEnumValue(std::int64_t value) const;

    // Converts a pointer to an object of this type to a pointer to its base type's
    // subobject; nullptr without a base.
    void* ToBase(void* object) const { return mToBase ? mToBase(object) : nullptr; }
    // For engine-object types: whether the object is an instance of this type.
    bool TestEngineObject(const engine::Object* object) const { return mEngineTest && mEngineTest(object); }

    // The type object of T.
    template <class T>
    static Type* Of();

    // Gives T's type object its script-facing full name ("Engine.SceneObject") and
    // assembly, and B (when not void) as its base. Returns the type object.
    template <class T, class B = void>
    static Type* Declare(std::string_view fullName, std::string_view assembly = "Tarvel");

    // The same for an enumeration, with its members.
    template <class E>
    static Type* DeclareEnum(std::string_view fullName,
                             std::initializer_list<std::pair<std::string_view, E>> members,
                             std::string_view assembly = "Tarvel");

    // A type object without a C++ class; an earlier one of the same full name and assembly
    // is returned (and given `base` when it had none).
    static Type* Named(std::string_view fullName, const Type* base = nullptr, std::string_view assembly = "Tarvel",
                       TypeKind kind = TypeKind::Class);

    // A type by full name: the program's assembly first, then any other.
    static const Type* Find(std::string_view fullName);
    // A type by full name within one assembly.
    static const Type* Find(std::string_view fullName, std::string_view assembly);
    // The type object made for a C++ type, or nullptr.
    static const Type* FromTypeInfo(const std::type_info& info);
    // The most derived registered type of an engine object: its own C++ type when that has
    // a type object, else the deepest registered engine type it is an instance of.
    static const Type* OfEngineObject(const engine::Object& object);

    // A 32-bit hash of a pointer, stable for the object's life; the hash code of objects
    // that have no id of their own.
    static std::uint32_t HashOfPointer(const void* p);

private:
    struct Access;
    Type() = default;

    void SetName(std::string_view fullName, std::string_view assembly);
    static Type* Make(const std::type_info* info);
    static void Index(Type* type);
    static void Unindex(Type* type);

    std::string mName;
    std::string mNamespace;
    std::string mFullName;
    std::string mAssembly;
    std::string mQualifiedName;
    const Type* mBase = nullptr;
    TypeKind mKind = TypeKind::Class;
    std::vector<EnumMember> mMembers;
    void* (*mToBase)(void*) = nullptr;
    std::int64_t (*mEnumRead)(const void*) = nullptr;
    std::shared_ptr<void> (*mEnumMake)(std::int64_t) = nullptr;
    bool (*mEngineTest)(const engine::Object*) = nullptr;
    const std::type_info* mInfo = nullptr;
};

namespace detail {

template <class T, class = void>
struct ScriptBaseOf {
    using type = void;
};
template <class T>
struct ScriptBaseOf<T, std::void_t<typename T::ScriptBase>> {
    using type = typename T::ScriptBase;
};

template <class T>
bool EngineTest(const engine::Object* object);

}  // namespace detail

struct Type::Access {
    template <class T, class B>
    static void SetBase(Type* type) {
        if constexpr (!std::is_void_v<B>) {
            static_assert(std::is_base_of_v<B, T>, "a script base must be a C++ base");
            type->mBase = Type::Of<B>();
            type->mToBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        }
    }
    template <class T>
    static Type* Build() {
        Type* type = Type::Make(&typeid(T));
        // Numbers and small plain structs (vectors, colours) are values; classes with
        // their own copy, destruction or virtual functions are reference types.
        if constexpr (std::is_enum_v<T>) {
            type->mKind = TypeKind::Enum;
            type->mEnumRead = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
            type->mEnumMake = [](std::int64_t v) -> std::shared_ptr<void> {
                return std::make_shared<T>(static_cast<T>(v));
            };
        } else if constexpr (!std::is_class_v<T>) {
            type->mKind = TypeKind::Value;
        } else if constexpr (std::is_trivially_copyable_v<T> && !std::is_polymorphic_v<T>) {
            type->mKind = TypeKind::Value;
        }
        if constexpr (std::is_base_of_v<engine::Object, T>) type->mEngineTest = &detail::EngineTest<T>;
        SetBase<T, typename detail::ScriptBaseOf<T>::type>(type);
        return type;
    }
};

template <class T>
Type* Type::Of() {
    using U = std::remove_cv_t<T>;
    static Type* const type = Access::Build<U>();
    return type;
}

template <class T, class B>
Type* Type::Declare(std::string_view fullName, std::string_view assembly) {
    Type* type = Of<T>();
    Unindex(type);
    type->SetName(fullName, assembly);
    Access::SetBase<T, B>(type);
    Index(type);
    return type;
}

template <class E>
Type* Type::DeclareEnum(std::string_view fullName, std::initializer_list<std::pair<std::string_view, E>> members,
                        std::string_view assembly) {
    static_assert(std::is_enum_v<E>);
    Type* type = Declare<E>(fullName, assembly);
    type->mMembers.clear();
    for (const auto& [name, value] : members)
        type->mMembers.push_back({std::string(name), static_cast<std::int64_t>(value)});
    return type;
}

namespace detail {
template <class T>
bool EngineTest(const engine::Object* object) {
    return dynamic_cast<const T*>(object) != nullptr;
}
}  // namespace detail

}  // namespace vorn
