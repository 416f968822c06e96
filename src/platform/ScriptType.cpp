/*
 * Keeps the descriptions of the program's types in one registry and answers look-ups by name, by
 * C++ class and by live engine object. Make creates each entry and the registry owns it for the
 * whole run, so plain Type pointers stay usable. The name table is keyed by full name, so a rename
 * has to stand between Unindex and Index, as in Named. The base links drive the assignability
 * tests and the choice of the closest match for engine objects.
 */
#include "platform/ScriptType.h"

#include <unordered_map>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace vorn {

namespace {

// Only owned holds the types; the maps point to them, and growing the vector does not move the
// objects. byName allows duplicates because two assemblies may use the same full name. engineCache
// keeps the answers of OfEngineObject.
struct Registry {
    std::vector<std::unique_ptr<Type>> owned;
    std::unordered_multimap<std::string, Type*> byName;
    std::unordered_map<std::type_index, Type*> byInfo;
    std::unordered_map<std::type_index, const Type*> engineCache;
};

Registry& TheRegistry() {
    // Built on first use, so static initialisers can declare types whatever order the files are
    // initialised in.
    static Registry* const registry = new Registry();  // lives for the whole run
    return *registry;
}

// "engine::SceneObject" -> "engine.SceneObject"; template arguments keep their form.
std::string ScriptNameOf(const std::type_info& info) {
    std::string text = engine::DemangledName(info);
    std::string out;
    out.reserve(text.size());
    // Counts open template brackets, so only the "::" outside them changes: "a::B<c::D>" becomes
    // "a.B<c::D>".
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            out += '.';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// Counts the type itself: null gives 0, a type without a base 1 and a type directly below it 2.
int Depth(const Type* type) {
    int depth = 0;
    for (const Type* t = type; t; t = t->BaseType()) ++depth;
    return depth;
}

// The engine's own classes under the names scripts know them by.
bool DeclareEngineTypes() {
    Type::Declare<engine::Object>("Engine.Object", "Engine");
    Type::Declare<engine::SceneObject, engine::Object>("Engine.SceneObject", "Engine");
    Type::Declare<engine::Component, engine::Object>("Engine.Component", "Engine");
    Type::Declare<engine::Transform>("Engine.Transform", "Engine");
    return true;
}

// The variable is there for its initialiser, which runs the declarations during static
// initialisation.
[[maybe_unused]] const bool kEngineTypesDeclared = DeclareEngineTypes();

}  // namespace

bool Type::IsAssignableFrom(const Type* other) const {
    // The walk starts at other itself, so a type is assignable from itself; null gives false.
    for (const Type* t = other; t; t = t->mBase)
        if (t == this) return true;
    return false;
}

bool Type::IsSubclassOf(const Type* base) const {
    return base && base != this && base->IsAssignableFrom(this);
}

const Type::EnumMember* Type::FindEnumMember(std::string_view name) const {
    for (const EnumMember& member : mMembers)
        if (member.name == name) return &member;
    return nullptr;
}

std::string Type::EnumName(std::int64_t value) const {
    // When several members share a value, the first in the list gives the name. A value without a
    // member comes back as digits.
    for (const EnumMember& member : mMembers)
        if (member.value == value) return member.name;
    return std::to_string(value);
}

std::int64_t Type::EnumValueOf(const void* value) const {
    if (!value) return 0;
    // Without a reader the value is taken as a std::int64_t, the form MakeEnumValue stores without
    // a maker. The two fallbacks have to agree.
    return mEnumRead ? mEnumRead(value) : *static_cast<const std::int64_t*>(value);
}

std::shared_ptr<void> Type::MakeEnumValue(std::int64_t value) const {
    return mEnumMake ? mEnumMake(value) : std::make_shared<std::int64_t>(value);
}

void Type::SetName(std::string_view fullName, std::string_view assembly) {
    mFullName = std::string(fullName);
    // The namespace ends at the last "." outside template arguments.
    std::size_t split = std::string::npos;
    // "Engine.SceneObject" splits into "Engine" and "SceneObject", while "a.B<c.D>" splits at its
    // first dot because the second lies inside brackets.
    int depth = 0;
    for (std::size_t i = 0; i < mFullName.size(); ++i) {
        if (mFullName[i] == '<') ++depth;
        if (mFullName[i] == '>') --depth;
        if (depth == 0 && mFullName[i] == '.') split = i;
    }
    if (split == std::string::npos) {
        mNamespace.clear();
        mName = mFullName;
    } else {
        mNamespace = mFullName.substr(0, split);
        mName = mFullName.substr(split + 1);
    }
    mAssembly = std::string(assembly);
    // PushMetatable uses this text as the registry key of the type's metatable.
    mQualifiedName = mFullName + ", " + mAssembly;
}

Type* Type::Make(const std::type_info* info) {
    Registry& registry = TheRegistry();
    registry.owned.push_back(std::unique_ptr<Type>(new Type()));
    Type* type = registry.owned.back().get();
    type->mInfo = info;
    if (info) {
        type->SetName(ScriptNameOf(*info), "Tarvel");
        registry.byInfo[std::type_index(*info)] = type;
    }
    Index(type);
    // A new type may be a closer match for a class already looked up, so the cached answers are
    // dropped.
    registry.engineCache.clear();
    return type;
}

void Type::Index(Type* type) { TheRegistry().byName.emplace(type->mFullName, type); }

void Type::Unindex(Type* type) {
    auto& byName = TheRegistry().byName;
    // Several types may share the name, so only the entry of this one is erased. It is looked up
    // by the current mFullName, so this must run before a rename.
    auto [first, last] = byName.equal_range(type->mFullName);
    for (auto it = first; it != last; ++it) {
        if (it->second == type) {
            byName.erase(it);
            break;
        }
    }
}

Type* Type::Named(std::string_view fullName, const Type* base, std::string_view assembly, TypeKind kind) {
    if (const Type* found = Find(fullName, assembly)) {
        Type* type = const_cast<Type*>(found);
        // An existing type gains a base only if it has none; its kind stays as it is.
        if (!type->mBase && base && base != type) type->mBase = base;
        return type;
    }
    Type* type = Make(nullptr);
    // Make has indexed the type under the name it had at creation, so that entry goes before
    // SetName changes the key.
    Unindex(type);
    type->SetName(fullName, assembly);
    type->mBase = base;
    type->mKind = kind;
    Index(type);
    return type;
}

const Type* Type::Find(std::string_view fullName) {
    if (const Type* own = Find(fullName, "Tarvel")) return own;
    auto& byName = TheRegistry().byName;
    auto it = byName.find(std::string(fullName));
    return it == byName.end() ? nullptr : it->second;
}

const Type* Type::Find(std::string_view fullName, std::string_view assembly) {
    auto& byName = TheRegistry().byName;
    auto [first, last] = byName.equal_range(std::string(fullName));
    for (auto it = first; it != last; ++it)
        if (it->second->mAssembly == assembly) return it->second;
    return nullptr;
}

const Type* Type::FromTypeInfo(const std::type_info& info) {
    auto& byInfo = TheRegistry().byInfo;
    auto it = byInfo.find(std::type_index(info));
    return it == byInfo.end() ? nullptr : it->second;
}

const Type* Type::OfEngineObject(const engine::Object& object) {
    const std::type_info& info = typeid(object);
    // Classes registered themselves are answered here, so the search and the cache serve only the
    // others.
    if (const Type* own = FromTypeInfo(info)) return own;
    Registry& registry = TheRegistry();
    auto cached = registry.engineCache.find(std::type_index(info));
    if (cached != registry.engineCache.end()) return cached->second;
    const Type* best = nullptr;
    // The deepest type whose test passes wins: a match at depth 2 beats its base at depth 1. At
    // equal depth the one registered first stays.
    for (const auto& type : registry.owned)
        if (type->mEngineTest && type->mEngineTest(&object) && (!best || Depth(type.get()) > Depth(best)))
            best = type.get();
    if (!best) best = Of<engine::Object>();
    registry.engineCache[std::type_index(info)] = best;
    return best;
}

std::uint32_t Type::HashOfPointer(const void* p) {
    // Aligned addresses have the same low bits, so the shifts and the multiplication spread the
    // higher bits before the cut to 32. Null gives 0, and different pointers may share a hash.
    auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    return static_cast<std::uint32_t>(v);
}

}  // namespace vorn
