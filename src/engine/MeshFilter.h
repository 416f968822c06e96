// A mesh filter: the component that holds the mesh a scene object shows (there is no
// renderer; the mesh is only held). It holds its mesh strongly, so the mesh stays loaded
// as long as the filter does.
//
// Template field (docs/assets-format.md, "Templates"): "sharedMesh": {"asset": name}.
#pragma once

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Mesh.h"

namespace engine {

class FieldTable;

class MeshFilter : public Component {
public:
    // The registered type name.
    static constexpr const char* kTypeName = "MeshFilter";

    Mesh* sharedMesh() const { return mSharedMesh.Get(); }
    void SetSharedMesh(Mesh* mesh) { mSharedMesh = StrongRef<Mesh>(mesh); }

    static void RegisterFields(FieldTable& table);
    // Registers the component under kTypeName with its fields (once is enough; again is
    // harmless).
    static void Register();

private:
    StrongRef<Mesh> mSharedMesh;
};

}  // namespace engine
