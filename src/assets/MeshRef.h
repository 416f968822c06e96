// A mesh-reference data asset ("type": "MeshRef"): one mesh stored as an asset of its own;
// its commit gives the mesh (Jux3AssetInfo).
//
// Document: {"type": "MeshRef", "mMesh": mesh asset name}. The mesh is loaded by its name
// (AssetBundleManager::Load) the first time it is needed and then held.
//
// Main thread only.
#pragma once

#include <string>

#include "engine/Asset.h"
#include "engine/Mesh.h"
#include "engine/ScriptableData.h"

class MeshRef : public engine::ScriptableData {
public:
    static constexpr const char* kTypeName = "MeshRef";

    std::string mMeshName;
    engine::StrongRef<engine::Mesh> mMesh;

    // mMesh, loaded by mMeshName when it is not held yet; none when it cannot be.
    engine::Mesh* mesh();

    static void Register();

protected:
    void Read(const nlohmann::json& document) override;
};
