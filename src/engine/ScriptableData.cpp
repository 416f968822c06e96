/*
 * Maps type names to factories and turns JSON documents into data assets. CreateFromJson validates
 * the document, makes the object, fills it through the virtual Read, and only then gives it to
 * Assets.
 */
#include "engine/ScriptableData.h"

#include <map>
#include <stdexcept>

#include "engine/Assets.h"

namespace engine {

namespace {

// Built on first use, so a registration during static initialisation finds a live map. std::less<>
// allows lookup by string_view without making a string.
std::map<std::string, ScriptableData::Factory, std::less<>>& factories() {
    static std::map<std::string, ScriptableData::Factory, std::less<>> f;
    return f;
}

}  // namespace

void ScriptableData::RegisterType(std::string typeName, Factory factory) {
    if (factory)
        factories().insert_or_assign(std::move(typeName), std::move(factory));
    else if (auto it = factories().find(typeName); it != factories().end())
        factories().erase(it);
}

bool ScriptableData::IsRegistered(std::string_view typeName) { return factories().contains(typeName); }

void ScriptableData::Read(const nlohmann::json&) {}

ScriptableData* ScriptableData::CreateFromJson(std::string_view name, const nlohmann::json& document) {
    if (!document.is_object()) throw std::runtime_error("data asset is not a JSON object");
    std::string typeName;
    if (auto it = document.find("type"); it != document.end()) {
        if (!it->is_string()) throw std::runtime_error("data asset \"type\" is not a text");
        typeName = it->get<std::string>();
    }
    std::unique_ptr<ScriptableData> data;
    if (auto it = factories().find(typeName); it != factories().end()) data = it->second();
    // Reached for an unregistered type and also when a factory returns null.
    if (!data) data = std::make_unique<ScriptableData>();
    // Set before Read, so an override can already use the name, type name and document. If Read
    // throws, the unique_ptr frees the object before Assets has seen it.
    data->SetName(std::string(name));
    data->mTypeName = typeName;
    data->mData = document;
    data->Read(document);
    return static_cast<ScriptableData*>(Assets::Adopt(std::move(data)));
}

}  // namespace engine
