// Component fields set from templates: the small reflection seam between a component
// type and the template instantiation.
//
// A component type lists the fields a template may set, usually in
//     static void RegisterFields(engine::FieldTable& table) {
//         table.Add("kDuration", &Squash::kDuration);
//         table.Add("kBody", &Squash::kBody);          // SceneObject*: {"ref": "body"}
//         table.Add("m_vars", &LuaToVariables::m_vars);  // a vector of records with a FieldReader
//     }
// and is made known by name with FieldTable::RegisterComponent<Squash>("Squash"), which
// registers it with ComponentRegistry too. A derived type calls its base's
// RegisterFields first to inherit the base's fields.
//
// Values in a template (docs/assets-format.md, "Templates"):
//   bool, integers, floats, enumerations    JSON booleans / numbers (an enumeration by its value)
//   std::string                             a string, or {"asset": name} (the name)
//   Vector2, Vector3                        [x, y] / [x, y, z] (z defaults to 0)
//   Color                                   [r, g, b] or [r, g, b, a] (a defaults to 1)
//   nlohmann::json                          any value, copied
//   std::vector<T>                          an array of T's values
//   SceneObject*, Ref<SceneObject>          {"ref": path}: the copy's object at that path
//   C*, Ref<C> (C a component)              {"ref": path}: the first C on that object; with
//                                           "component": type name, the component made
//                                           from the template under that name
//   Object*, Ref<Object>                    {"ref": path}: the object, or with "component"
//                                           the named component on it
//   A*, Ref<A>, StrongRef<A> (A an asset)   {"asset": name}, resolved through
//                                           Template::SetAssetResolver
//   null                                    none (references), left unset otherwise
// Any other type gets a FieldReader specialization (below) or a setter of its own.
//
// A value that cannot be read, or a reference that does not resolve, is logged with the
// template's name and the path inside it and leaves the field as it was (a failed element
// of an array stays default-made, so indices keep their meaning).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace engine {

// What a field reader sees of the instantiation in progress: the copy's objects and
// components, the asset resolver, and the log with the current position in the template.
class FieldContext {
public:
    virtual ~FieldContext() = default;

    // The template's name.
    virtual const std::string& templateName() const = 0;
    // Where in the template the value is read, e.g. "a/b:Squash.kBody" ("" = the root).
    virtual std::string location() const = 0;

    // The copy's object at a template path ("a/b"; "" = the root); nullptr when there is
    // none (not logged here).
    virtual SceneObject* FindObject(std::string_view path) const = 0;
    // The component on `object` made from the template under that registered type name
    // (the first of them); nullptr when none.
    virtual Component* FindComponent(const SceneObject* object, std::string_view typeName) const = 0;
    // The asset of that name through the installed resolver; nullptr when none resolves it
    // or no resolver is installed (not logged here).
    virtual Asset* FindAsset(std::string_view name) const = 0;

    // Logs an error "Template '<name>' at '<location>': <message>".
    virtual void Error(std::string_view message) const = 0;
};

// Reads one template value into a T: `static bool Read(const nlohmann::json&, const
// FieldContext&, T& out)`. Returns false after logging through the context when the value
// does not fit; `out` is then left as it was. Specialize it for records of game code
// (std::vector of them then works as well).
template <class T, class Enable = void>
struct FieldReader;

// The named fields of one component type.
class FieldTable {
public:
    // Sets the field from a template value; false when it could not (already logged).
    using Setter = std::function<bool(Component& component, const nlohmann::json& value, const FieldContext& context)>;

    // A member read by its FieldReader. `member` may belong to a base of the component.
    template <class C, class M>
    void Add(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<Component, C>, "FieldTable::Add takes component members");
        Add(std::move(name), Setter([member](Component& component, const nlohmann::json& value,
                                             const FieldContext& context) {
                auto* owner = dynamic_cast<C*>(&component);
                if (!owner) {
                    context.Error("the component does not have this field");
                    return false;
                }
                return FieldReader<M>::Read(value, context, owner->*member);
            }));
    }
    // A field with a setter of its own; a later Add of the same name replaces it.
    void Add(std::string name, Setter setter);

    // nullptr when the table has no field of that name.
    const Setter* Find(std::string_view name) const;
    std::vector<std::string> Names() const;
    bool empty() const { return mFields.empty(); }

    // The field table of a registered type name; nullptr when it has none.
    static const FieldTable* For(std::string_view typeName);
    // The field table of a type name, made empty on first use (for types registered by hand).
    static FieldTable& Edit(std::string typeName);

    // Registers T with ComponentRegistry under `typeName`, and its fields from
    // T::RegisterFields(FieldTable&) when T has one.
    template <class T>
    static void RegisterComponent(std::string typeName) {
        static_assert(std::is_base_of_v<Component, T>, "FieldTable::RegisterComponent takes components");
        ComponentRegistry::Register<T>(typeName);
        FieldTable& table = Edit(std::move(typeName));
        table.mFields.clear();
        if constexpr (requires(FieldTable& t) { T::RegisterFields(t); }) T::RegisterFields(table);
    }

private:
    std::map<std::string, Setter, std::less<>> mFields;
};

// ---- Built-in readers ---------------------------------------------------------------

namespace detail {
// The path of {"ref": path}, or false after logging. `none` is set for null.
bool ReadRefPath(const nlohmann::json& value, const FieldContext& context, std::string& path, bool& none);
// The object of {"ref": path}, or false after logging; nullptr for null.
bool ReadObjectRef(const nlohmann::json& value, const FieldContext& context, SceneObject*& out);
// The component of {"ref": path[, "component": name]} that is a `accepts`; false after logging.
bool ReadComponentRef(const nlohmann::json& value, const FieldContext& context,
                      const std::function<bool(Component*)>& accepts, Component*& out);
// Any object: the scene object, or the named component when "component" is given.
bool ReadAnyRef(const nlohmann::json& value, const FieldContext& context, Object*& out);
// The asset of {"asset": name} that is `accepts`; false after logging; nullptr for null.
bool ReadAssetRef(const nlohmann::json& value, const FieldContext& context,
                  const std::function<bool(Asset*)>& accepts, Asset*& out);
bool ReadFloats(const nlohmann::json& value, const FieldContext& context, std::size_t minCount,
                std::size_t maxCount, float* out, std::string_view what);
}  // namespace detail

template <>
struct FieldReader<bool> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, bool& out) {
        if (!value.is_boolean()) {
            context.Error("expected true or false");
            return false;
        }
        out = value.get<bool>();
        return true;
    }
};

template <class T>
struct FieldReader<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, T& out) {
        if (value.is_number_integer()) {
            if constexpr (std::is_signed_v<T>) {
                if (value.is_number_unsigned()) {
                    auto v = value.get<std::uint64_t>();
                    if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                        out = static_cast<T>(v);
                        return true;
                    }
                } else {
                    auto v = value.get<std::int64_t>();
                    if (v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                        v <= static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
                        out = static_cast<T>(v);
                        return true;
                    }
                }
            } else if (value.is_number_unsigned()) {
                auto v = value.get<std::uint64_t>();
                if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                    out = static_cast<T>(v);
                    return true;
                }
            }
            context.Error("integer out of range");
            return false;
        }
        context.Error("expected an integer");
        return false;
    }
};

template <class T>
struct FieldReader<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, T& out) {
        if (!value.is_number()) {
            context.Error("expected a number");
            return false;
        }
        out = value.get<T>();
        return true;
    }
};

template <class T>
struct FieldReader<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, T& out) {
        std::underlying_type_t<T> raw{};
        if (!FieldReader<std::underlying_type_t<T>>::Read(value, context, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    }
};

template <>
struct FieldReader<std::string> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, std::string& out);
};

template <>
struct FieldReader<nlohmann::json> {
    static bool Read(const nlohmann::json& value, const FieldContext&, nlohmann::json& out) {
        out = value;
        return true;
    }
};

template <>
struct FieldReader<Vector2> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, Vector2& out) {
        float v[2] = {};
        if (!detail::ReadFloats(value, context, 2, 2, v, "expected [x, y]")) return false;
        out = {v[0], v[1]};
        return true;
    }
};

template <>
struct FieldReader<Vector3> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, Vector3& out) {
        float v[3] = {};
        if (!detail::ReadFloats(value, context, 2, 3, v, "expected [x, y, z]")) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
};

template <>
struct FieldReader<Color> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, Color& out) {
        float v[4] = {0, 0, 0, 1};
        if (!detail::ReadFloats(value, context, 3, 4, v, "expected [r, g, b, a]")) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
};

template <class T>
struct FieldReader<std::vector<T>> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, std::vector<T>& out) {
        if (value.is_null()) {
            out.clear();
            return true;
        }
        if (!value.is_array()) {
            context.Error("expected an array");
            return false;
        }
        std::vector<T> result(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) FieldReader<T>::Read(value[i], context, result[i]);
        out = std::move(result);
        return true;
    }
};

// Scene objects.
template <>
struct FieldReader<SceneObject*> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, SceneObject*& out) {
        return detail::ReadObjectRef(value, context, out);
    }
};

// Any engine object: a scene object, or with "component" a component on it.
template <>
struct FieldReader<Object*> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, Object*& out) {
        return detail::ReadAnyRef(value, context, out);
    }
};

// Components.
template <class C>
struct FieldReader<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, C*& out) {
        Component* found = nullptr;
        if (!detail::ReadComponentRef(
                value, context, [](Component* c) { return dynamic_cast<C*>(c) != nullptr; }, found))
            return false;
        out = dynamic_cast<C*>(found);
        return true;
    }
};

// Assets.
template <class A>
struct FieldReader<A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, A*& out) {
        Asset* found = nullptr;
        if (!detail::ReadAssetRef(
                value, context, [](Asset* a) { return dynamic_cast<A*>(a) != nullptr; }, found))
            return false;
        out = dynamic_cast<A*>(found);
        return true;
    }
};

template <class A>
struct FieldReader<StrongRef<A>> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, StrongRef<A>& out) {
        A* raw = nullptr;
        if (!FieldReader<A*>::Read(value, context, raw)) return false;
        out = StrongRef<A>(raw);
        return true;
    }
};

// Weak handles of any of the pointer kinds above.
template <class T>
struct FieldReader<Ref<T>> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, Ref<T>& out) {
        T* raw = nullptr;
        if (!FieldReader<T*>::Read(value, context, raw)) return false;
        out = Ref<T>(raw);
        return true;
    }
};

}  // namespace engine
