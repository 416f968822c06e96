/*
 * Reads a mesh name from a JSON document and loads the mesh through AssetBundleManager on the
 * first call of mesh().
 */
#include "assets/MeshRef.h"

#include <memory>
#include <stdexcept>

#include "assets/AssetBundleManager.h"

void MeshRef::Read(const nlohmann::json& document) {
    mMeshName.clear();
    const auto it = document.find("mMesh");
    if (it == document.end() || it->is_null()) return;
    if (!it->is_string()) throw std::runtime_error("MeshRef \"mMesh\" is not a text");
    mMeshName = it->get<std::string>();
}

engine::Mesh* MeshRef::mesh() {
    // While no mesh is held, each call tries the load again, unless the name is empty.
    if (!mMesh && !mMeshName.empty())
        mMesh = engine::StrongRef<engine::Mesh>(Plumo::AssetBundleManager::Load<engine::Mesh>(mMeshName));
    return mMesh.Get();
}

void MeshRef::Register() {
    engine::ScriptableData::RegisterType(kTypeName, [] { return std::make_unique<MeshRef>(); });
}
