// The base of the engine's renderers (SpriteRenderer, and the records of particle systems
// and meshes that derive from it). There is no renderer to draw, so a renderer is a record
// of the materials it would draw with.
//
// Materials: `sharedMaterials` are the materials as assigned (held strongly; several
// renderers may share one). `materials()` gives the renderer its own copies: on the first
// call each shared material is copied (Material's copy: shader, properties, keywords,
// render queue), the copies replace the shared ones, and later calls give the same copies
// (a shared material set again afterwards is copied again on the next call). A copy is
// destroyed with its renderer.
//
// The sorting layer is a name only: it orders nothing here.
//
// Template fields: "sharedMaterials" ([{"asset": name}, ...]), "sortingLayerName" (text).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Material.h"

namespace engine {

class FieldTable;

class Renderer : public Component {
public:
    // The assigned materials, in slot order (a slot may read none).
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);
    // The first slot's, or none.
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material) { SetSharedMaterials({material}); }

    // The renderer's own copies (see above); a slot without a material stays none.
    std::vector<Material*> materials();
    Material* material();

    // The sorting layer it would be drawn in; empty for the default layer.
    std::string sortingLayerName;
    // The order of the renderer among those of its sorting layer: higher draws over lower.
    std::int32_t sortingOrder = 0;

    ~Renderer() override;

    static void RegisterFields(FieldTable& table);

protected:
    Renderer() = default;

private:
    void DropCopies();

    std::vector<StrongRef<Material>> mShared;
    // The copies this renderer made, destroyed with it.
    std::vector<Ref<Material>> mCopies;
    bool mOwnCopies = false;
};

}  // namespace engine
