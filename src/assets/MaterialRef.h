// A material-reference data asset ("type": "MaterialRef"): a material and the textures to
// set into it, each stored as an asset of its own and bound when the reference is
// committed (Jux3AssetInfo: the record's object becomes the material that Load builds).
//
// Document: {"type": "MaterialRef", "m_Material": material asset name,
//            "m_Textures": [{"mKey": texture property, "mValue": texture asset name}, ...]}.
// The material is loaded by its name (AssetBundleManager::ABLoadMaterial) the first time
// it is needed and then held.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Material.h"
#include "engine/ScriptableData.h"

class MaterialRef : public engine::ScriptableData {
public:
    static constexpr const char* kTypeName = "MaterialRef";

    struct TextureData {
        std::string mKey;    // the texture property of the material
        std::string mValue;  // the texture's asset name
    };

    // The material's asset name as the document gives it.
    std::string mMaterialName;
    // The material, once loaded (or set).
    engine::StrongRef<engine::Material> m_Material;
    std::vector<TextureData> m_Textures;

    // m_Material, loaded by mMaterialName when it is not held yet; none when it cannot be.
    engine::Material* material();

    // Sets each texture into the material, in order; one that does not load is logged
    // ("MaterialRef texture {0} is bad : {1}") and left out. Returns the material, the
    // same object each time, changed in place; none, logged ("bad MaterialRef.mMaterial :
    // {0} "), without a material. `name` is the record's name.
    engine::Material* Load(const std::string& name);

    // Registers the type with ScriptableData.
    static void Register();

protected:
    void Read(const nlohmann::json& document) override;
};
