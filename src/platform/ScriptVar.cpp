/*
 * Builds tagged values in the factories and answers queries by branching on the tag. An object
 * value pairs a pointer with the type that says how to read it, while an engine value keeps a weak
 * handle that is looked up again when the object is needed, so IsNone can turn true between two
 * calls. RawPointer is the common route to an address, used for identity, for hashing transforms
 * and for reading transforms through As.
 */
#include "platform/ScriptVar.h"

#include <cstdio>
#include <functional>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace vorn {

Var Var::FromBool(bool value) {
    Var v;
    v.mKind = Kind::Bool;
    v.mBool = value;
    return v;
}

Var Var::FromNumber(double value) {
    Var v;
    v.mKind = Kind::Number;
    v.mNumber = value;
    return v;
}

Var Var::FromText(std::string value) {
    Var v;
    v.mKind = Kind::Text;
    v.mText = std::move(value);
    return v;
}

Var Var::FromEngine(engine::Object* object) {
    if (!object) return {};
    Var v;
    v.mKind = Kind::Engine;
    v.mEngine = engine::Ref<engine::Object>(object);
    v.mType = Type::OfEngineObject(*object);
    return v;
}

Var Var::FromTransform(engine::Transform* transform) {
    if (!transform) return {};
    Var v;
    v.mKind = Kind::Engine;
    v.mIsTransform = true;
    // The handle holds the owning scene object, so EngineObject returns that, and only
    // mIsTransform and mType tell the two apart; RawPointer leads back to the transform.
    v.mEngine = engine::Ref<engine::Object>(&transform->sceneObject());
    v.mType = Type::Of<engine::Transform>();
    return v;
}

Var Var::FromType(const Type* type) {
    if (!type) return {};
    Var v;
    v.mKind = Kind::Object;
    v.mType = Type::Of<Type>();
    // Type objects are never freed: the value shares no ownership.
    v.mObject = std::shared_ptr<void>(std::shared_ptr<void>(), const_cast<Type*>(type));
    return v;
}

Var Var::FromEnum(const Type* enumType, std::int64_t value) {
    // MakeEnumValue is reached only with an enumeration type; a null or other type gives none.
    if (!enumType || !enumType->IsEnum()) return {};
    Var v;
    v.mKind = Kind::Object;
    v.mType = enumType;
    v.mObject = enumType->MakeEnumValue(value);
    return v;
}

bool Var::GetEnumValue(std::int64_t& value) const {
    if (mKind != Kind::Object || !mType || !mType->IsEnum()) return false;
    value = mType->EnumValueOf(mObject.get());
    return true;
}

bool Var::IsNone() const {
    if (mKind == Kind::None) return true;
    if (mKind == Kind::Engine) return mEngine.Get() == nullptr;
    return false;
}

bool Var::IsDestroyedEngineObject() const { return mKind == Kind::Engine && mEngine.Get() == nullptr; }

const Type* Var::type() const {
    switch (mKind) {
        case Kind::None:
            return nullptr;
        case Kind::Bool:
            return Type::Of<bool>();
        case Kind::Number:
            return Type::Of<double>();
        case Kind::Text:
            return Type::Of<std::string>();
        case Kind::Object:
        case Kind::Engine:
            // A destroyed engine object still reports the type recorded when the value was made,
            // although IsNone is then true.
            return mType;
    }
    return nullptr;
}

engine::Object* Var::EngineObject() const { return mKind == Kind::Engine ? mEngine.Get() : nullptr; }

const Type* Var::AsType() const {
    return mKind == Kind::Object && mType == Type::Of<Type>() ? static_cast<const Type*>(mObject.get()) : nullptr;
}

void* Var::RawPointer() const {
    switch (mKind) {
        case Kind::Object:
            return mObject.get();
        case Kind::Engine: {
            engine::Object* object = mEngine.Get();
            if (!object) return nullptr;
            // The cast holds because only FromTransform sets mIsTransform, and it stores a scene
            // object.
            if (mIsTransform) return &static_cast<engine::SceneObject*>(object)->transform();
            return object;
        }
        default:
            return nullptr;
    }
}

bool Var::IsInstanceOf(const Type* type) const {
    if (!type || IsNone()) return false;
    // An engine object is tested by its C++ class: its own type object need not name every
    // engine base it has.
    if (mKind == Kind::Engine && !mIsTransform && type->IsEngineObject()) return type->TestEngineObject(mEngine.Get());
    // Transforms are matched by their recorded type, since testing the handle would answer for the
    // scene object instead.
    return type->IsAssignableFrom(this->type());
}

const void* Var::Identity() const { return RawPointer(); }

std::string Var::ToString() const {
    switch (mKind) {
        case Kind::None:
            return "null";
        case Kind::Bool:
            return mBool ? "true" : "false";
        case Kind::Number: {
            char buffer[64];
            // Fourteen significant digits: 3.0 gives "3", 0.1 gives "0.1" and 1e15 gives "1e+15".
            std::snprintf(buffer, sizeof buffer, "%.14g", mNumber);
            return buffer;
        }
        case Kind::Text:
            return mText;
        case Kind::Engine: {
            engine::Object* object = mEngine.Get();
            if (!object) return "null";
            std::string name;
            if (auto* so = dynamic_cast<engine::SceneObject*>(object))
                name = so->name();
            else if (auto* component = dynamic_cast<engine::Component*>(object))
                name = component->name();
            return name + " (" + mType->FullName() + ")";
        }
        case Kind::Object: {
            // Type values go first, or they would print the name of the type that describes Type
            // itself. An enumeration value then prints its member name, or its decimal integer
            // when no member matches.
            if (const Type* t = AsType()) return t->FullName();
            std::int64_t value = 0;
            if (GetEnumValue(value)) return mType->EnumName(value);
            return mType->FullName();
        }
    }
    return {};
}

std::uint32_t Var::HashCode() const {
    switch (mKind) {
        case Kind::None:
            return 0;
        case Kind::Bool:
            return mBool ? 1u : 0u;
        case Kind::Number:
            return static_cast<std::uint32_t>(std::hash<double>{}(mNumber));
        case Kind::Text:
            return static_cast<std::uint32_t>(std::hash<std::string>{}(mText));
        case Kind::Engine: {
            engine::Object* object = mEngine.Get();
            if (!object) return 0;
            auto id = static_cast<std::uint32_t>(object->GetInstanceID());
            // A transform shares its handle with its scene object, so the id would give both the
            // same hash; the transform's own address is hashed instead.
            return mIsTransform ? Type::HashOfPointer(RawPointer()) : id;
        }
        case Kind::Object:
            // Boxed values hash by address too: copies of one Var agree, but two separate boxes of
            // an equal value need not.
            return Type::HashOfPointer(mObject.get());
    }
    return 0;
}

}  // namespace vorn
