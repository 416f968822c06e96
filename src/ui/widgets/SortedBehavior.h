// Keeps the render queue of a non-UI renderer (a particle system, a mesh, a sprite
// renderer) and of its child renderers one step from the render queue of a UI widget's
// draw call, so that an effect inside a UI frame draws just behind (adjust -1) or in front
// of (adjust +1) that widget as its panel renumbers its draw calls.
//
// When created it takes the renderer on its object (mRenderer). Before its first frame,
// with includedChildren on, it collects mChildRenders by particleLayer:
//   1   every renderer on its object and below (inactive ones with includeInactive);
//   2   every renderer on its first child and below, when it has children (the same);
//   -1  depth first, the renderer of each object without children: a null entry where
//       such an object has none;
//   other values collect nothing.
// Then BindParent (without a widget set: the nearest sprite on its object or above, else
// the nearest plain texture widget, else the nearest lazy texture) and BuildMaterails (the
// own renderer's shared materials, then each live child renderer's own copies; a null
// entry, or a renderer destroyed since it was collected, is skipped).
//
// adjustRenderQ: q = fixedRQ when not 0; else, without a widget or a draw call of it,
// nothing; else the draw call's queue + adjust. A q equal to m_rq does nothing; otherwise
// m_rq = q and every live material of mRenderMaterials gets queue q. It runs each frame,
// or each late frame with adjustWhenLateUpdate.
//
// Template fields: "widgetInFrontOrder" ({"ref": path[, "component": name]}), "adjust",
// "adjustWhenLateUpdate", "fixedRQ", "particleLayer", "includedChildren",
// "includeInactive".
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/UiWidget.h"

namespace engine {
class FieldTable;
}

class SortedBehavior : public engine::Component {
public:
    static constexpr const char* kTypeName = "SortedBehavior";

    engine::Ref<engine::UiWidget> widgetInFrontOrder;
    int adjust = -1;
    bool adjustWhenLateUpdate = false;
    int fixedRQ = 0;
    int particleLayer = 1;
    bool includedChildren = false;
    bool includeInactive = true;

    engine::Ref<engine::Renderer> mRenderer;
    std::vector<engine::Ref<engine::Renderer>> mChildRenders;
    int m_rq = -1;
    std::vector<engine::Ref<engine::Material>> mRenderMaterials;

    void BindParent();
    void BuildMaterails();
    void adjustRenderQ();

    // Sets widgetInFrontOrder of the SortedBehavior on `object` and on each descendant,
    // depth first.
    static void SetWidget(engine::SceneObject* object, engine::UiWidget* widget);

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CollectChildren();
};
