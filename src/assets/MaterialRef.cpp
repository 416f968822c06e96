/*
 * Reads a material name and a list of texture names from a JSON document, then resolves them
 * through AssetBundleManager when asked. Read only stores names; material() loads and holds the
 * material, and Load writes the textures into it. Register must have run before ScriptableData can
 * create this type by its name.
 */
#include "assets/MaterialRef.h"

#include <memory>
#include <stdexcept>

#include "foundation/log/FWDebugUtil.h"
#include "assets/AssetBundleManager.h"
#include "engine/Texture2D.h"

namespace {

// A missing key and an explicit null both give an empty string; another type throws, for example:
// MaterialRef "m_Material" is not a text.
std::string OptionalText(const nlohmann::json& document, const char* key, const char* what) {
    const auto it = document.find(key);
    if (it == document.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string(what) + " \"" + key + "\" is not a text");
    return it->get<std::string>();
}

}  // namespace

void MaterialRef::Read(const nlohmann::json& document) {
    mMaterialName = OptionalText(document, "m_Material", kTypeName);
    m_Textures.clear();
    const auto it = document.find("m_Textures");
    if (it == document.end() || it->is_null()) return;
    if (!it->is_array()) throw std::runtime_error("MaterialRef \"m_Textures\" is not an array");
    for (const nlohmann::json& entry : *it) {
        if (!entry.is_object()) throw std::runtime_error("MaterialRef texture entry is not an object");
        m_Textures.push_back({OptionalText(entry, "mKey", kTypeName), OptionalText(entry, "mValue", kTypeName)});
    }
}

engine::Material* MaterialRef::material() {
    // An empty name never reaches the loader. A failed load leaves m_Material empty, so the next
    // call tries again.
    if (!m_Material && !mMaterialName.empty())
        m_Material = engine::StrongRef<engine::Material>(Plumo::AssetBundleManager::ABLoadMaterial(mMaterialName));
    return m_Material.Get();
}

engine::Material* MaterialRef::Load(const std::string& name) {
    engine::Material* target = material();
    if (!target) {
        FWDebugUtil::LogError("bad MaterialRef.mMaterial : {0} ", name);
        return nullptr;
    }
    for (const TextureData& entry : m_Textures) {
        // A texture that fails to load leaves its property as it was, and the loop goes on with
        // the rest.
        if (engine::Texture2D* texture = Plumo::AssetBundleManager::ABLoadTexture(entry.mValue))
            target->SetTexture(entry.mKey, texture);
        else
            FWDebugUtil::LogError("MaterialRef texture {0} is bad : {1}", entry.mKey, name);
    }
    return target;
}

void MaterialRef::Register() {
    engine::ScriptableData::RegisterType(kTypeName, [] { return std::make_unique<MaterialRef>(); });
}
