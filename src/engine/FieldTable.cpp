/*
 * Turns JSON template values into component fields. A process-wide map from type name to table is
 * filled through Edit and read through For. The reference readers build on each other: ReadRefPath
 * parses the JSON, ResolvePath looks the object up in the copy being made, and the object and
 * component readers narrow the result. A failure is logged through the context before false is
 * returned, and the caller's field then keeps its value.
 */
#include "engine/FieldTable.h"

#include <map>

namespace engine {

namespace {

// Built on first use, so a registration that runs during static initialization finds it ready. Map
// nodes do not move, so the pointers from For and the references from Edit outlast later
// registrations.
std::map<std::string, FieldTable, std::less<>>& tables() {
    static std::map<std::string, FieldTable, std::less<>> t;
    return t;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

void FieldTable::Add(std::string name, Setter setter) {
    // A field set behind the component's setters may change what its widget bounds hold.
    mFields[std::move(name)] = [setter = std::move(setter)](Component& component, const nlohmann::json& value,
                                                            const FieldContext& context) {
        const bool set = setter(component, value, context);
        // Runs even when the setter returned false, which covers one that changed something before
        // it failed. A detached component has no scene object to clear.
        if (component.attached()) component.sceneObject().ClearSubtreeBounds();
        return set;
    };
}

const FieldTable::Setter* FieldTable::Find(std::string_view name) const {
    auto it = mFields.find(name);
    // The pointer leads into the map: registering the same type again clears the table and ends
    // its validity.
    return it == mFields.end() ? nullptr : &it->second;
}

std::vector<std::string> FieldTable::Names() const {
    std::vector<std::string> names;
    // Names come out in the map's sorted order, not in the order of registration.
    for (const auto& [name, setter] : mFields) names.push_back(name);
    return names;
}

const FieldTable* FieldTable::For(std::string_view typeName) {
    auto it = tables().find(typeName);
    return it == tables().end() ? nullptr : &it->second;
}

FieldTable& FieldTable::Edit(std::string typeName) { return tables()[std::move(typeName)]; }

bool FieldReader<std::string>::Read(const nlohmann::json& value, const FieldContext& context, std::string& out) {
    if (value.is_string()) {
        out = value.get<std::string>();
        return true;
    }
    // The object form must have "asset" as its sole member. The name is stored as text and not
    // looked up, so an unknown asset is not noticed here.
    if (value.is_object() && value.size() == 1 && value.contains("asset") && value["asset"].is_string()) {
        out = value["asset"].get<std::string>();
        return true;
    }
    context.Error("expected a string");
    return false;
}

namespace detail {

bool ReadRefPath(const nlohmann::json& value, const FieldContext& context, std::string& path, bool& none) {
    // For null the path stays untouched, so callers must test none before they use it.
    none = value.is_null();
    if (none) return true;
    if (value.is_object() && value.contains("ref") && value["ref"].is_string()) {
        path = value["ref"].get<std::string>();
        return true;
    }
    context.Error("expected a reference {\"ref\": path} or null");
    return false;
}

namespace {

bool ResolvePath(const nlohmann::json& value, const FieldContext& context, SceneObject*& object, bool& none) {
    std::string path;
    object = nullptr;
    if (!ReadRefPath(value, context, path, none)) return false;
    if (none) return true;
    // An empty path is passed on like any other, since it names the root.
    object = context.FindObject(path);
    if (!object) {
        context.Error("missing reference: no object at " + Quoted(path));
        return false;
    }
    return true;
}

// The "component" member of a reference: empty when absent, false after logging when bad.
bool ComponentName(const nlohmann::json& value, const FieldContext& context, std::string& name) {
    name.clear();
    auto it = value.find("component");
    if (it == value.end()) return true;
    if (!it->is_string()) {
        context.Error("the \"component\" of a reference must be a type name");
        return false;
    }
    name = it->get<std::string>();
    return true;
}

}  // namespace

bool ReadObjectRef(const nlohmann::json& value, const FieldContext& context, SceneObject*& out) {
    // Resolved into a local because ResolvePath nulls its output before it can fail; writing
    // straight to out would lose the old value.
    SceneObject* object = nullptr;
    bool none = false;
    if (!ResolvePath(value, context, object, none)) return false;
    out = object;
    return true;
}

bool ReadComponentRef(const nlohmann::json& value, const FieldContext& context,
                      const std::function<bool(Component*)>& accepts, Component*& out) {
    SceneObject* object = nullptr;
    bool none = false;
    if (!ResolvePath(value, context, object, none)) return false;
    if (none) {
        out = nullptr;
        return true;
    }
    std::string type;
    if (!ComponentName(value, context, type)) return false;
    // Indexing a const json needs the key to exist; ResolvePath has already checked that "ref" is
    // there and is a string.
    const std::string path = value["ref"].get<std::string>();
    // An empty "component" string counts as absent and leads to the search by type below.
    if (!type.empty()) {
        Component* c = context.FindComponent(object, type);
        if (!c) {
            context.Error("missing reference: no " + type + " on " + Quoted(path));
            return false;
        }
        // Only the component found under the name is tried; when it has the wrong type, no other
        // one on the object is considered.
        if (!accepts(c)) {
            context.Error("the " + type + " on " + Quoted(path) + " is not of the field's type");
            return false;
        }
        out = c;
        return true;
    }
    // Component order decides: with two matching components at indices 1 and 3, the field gets the
    // one at 1.
    for (int i = 0; i < object->componentCount(); ++i)
        if (Component* c = object->GetComponentAt(i); accepts(c)) {
            out = c;
            return true;
        }
    context.Error("missing reference: no component of the field's type on " + Quoted(path));
    return false;
}

bool ReadAnyRef(const nlohmann::json& value, const FieldContext& context, Object*& out) {
    if (value.is_object() && value.contains("component")) {
        Component* c = nullptr;
        // Accepts every component, so the "component" name alone decides which one is taken.
        if (!ReadComponentRef(value, context, [](Component*) { return true; }, c)) return false;
        out = c;
        return true;
    }
    SceneObject* object = nullptr;
    if (!ReadObjectRef(value, context, object)) return false;
    out = object;
    return true;
}

bool ReadAssetRef(const nlohmann::json& value, const FieldContext& context,
                  const std::function<bool(Asset*)>& accepts, Asset*& out) {
    if (value.is_null()) {
        out = nullptr;
        return true;
    }
    if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string()) {
        context.Error("expected an asset reference {\"asset\": name} or null");
        return false;
    }
    const std::string name = value["asset"].get<std::string>();
    Asset* asset = context.FindAsset(name);
    if (!asset) {
        context.Error("missing reference: asset " + Quoted(name) + " not found");
        return false;
    }
    if (!accepts(asset)) {
        context.Error("asset " + Quoted(name) + " is not of the field's type");
        return false;
    }
    out = asset;
    return true;
}

bool ReadFloats(const nlohmann::json& value, const FieldContext& context, std::size_t minCount,
                std::size_t maxCount, float* out, std::string_view what) {
    bool ok = value.is_array() && value.size() >= minCount && value.size() <= maxCount;
    // All elements are checked before the first is written, so a bad one cannot leave out half
    // filled. Slots past the array's end keep the caller's preset: [1, 2] read with a maximum of 3
    // leaves out[2] alone, which is how z and alpha get their defaults.
    for (std::size_t i = 0; ok && i < value.size(); ++i) ok = value[i].is_number();
    if (!ok) {
        context.Error(what);
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) out[i] = value[i].get<float>();
    return true;
}

}  // namespace detail

}  // namespace engine
