// A data asset: a JSON document of a named type (".asset" files). A type registered by
// name (RegisterType) gets its own class, made by its factory and filled by its Read;
// any other type is a plain ScriptableData that keeps the document.
//
// The document: {"type": "<type name>", ...the type's fields...}; without "type" the type
// name is empty.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Asset.h"

namespace engine {

class ScriptableData : public Asset {
public:
    using Factory = std::function<std::unique_ptr<ScriptableData>()>;

    ScriptableData() = default;

    // The type name of the document ("MaterialRef", ...).
    const std::string& typeName() const { return mTypeName; }
    const nlohmann::json& data() const { return mData; }

    // Registers (or replaces; an empty factory removes) the class for a type name. Main
    // thread; meant for start-up.
    static void RegisterType(std::string typeName, Factory factory);
    static bool IsRegistered(std::string_view typeName);

    // A data asset from a document, owned by the registry: the registered class for its
    // "type" or a plain ScriptableData. Throws std::runtime_error when the document is not
    // an object, its "type" is not a text, or the class's Read throws (nothing is created).
    static ScriptableData* CreateFromJson(std::string_view name, const nlohmann::json& document);

protected:
    // Reads the type's fields from the document; the default reads nothing. Throw on bad
    // content.
    virtual void Read(const nlohmann::json& document);

private:
    std::string mTypeName;
    nlohmann::json mData = nlohmann::json::object();
};

}  // namespace engine
