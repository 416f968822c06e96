/*
 * Carries a widget's draw call queue over to the materials of other renderers. Start depends on
 * its order: the child renderers must be collected before BuildMaterails turns them into the
 * material list. From then on the frame methods only call adjustRenderQ, which reads the widget
 * afresh each time and writes to the materials when the result differs from m_rq.
 */
#include "ui/widgets/SortedBehavior.h"

#include <typeinfo>

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/UiDrawCalls.h"
#include "engine/UiSprite.h"
#include "engine/UiTexture.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

// The renderer of each object without children, depth first from `object`.
void CollectLeaves(const engine::SceneObject& object, std::vector<engine::Ref<engine::Renderer>>& out) {
    // Only leaves are asked for a renderer: one sitting on an object that has children is not
    // collected in this mode.
    if (object.childCount() == 0) {
        out.emplace_back(object.GetComponent<engine::Renderer>());
        return;
    }
    for (int i = 0; i < object.childCount(); ++i)
        if (const engine::SceneObject* child = object.GetChild(i)) CollectLeaves(*child, out);
}

// The nearest widget on `object` or above that `accepts`.
template <class Accept>
engine::UiWidget* NearestUp(engine::SceneObject* object, Accept accepts) {
    // A match on the object itself beats one on a parent, and among several on one object the
    // first in component order wins.
    for (engine::SceneObject* o = object; o; o = o->parent())
        for (int i = 0; i < o->componentCount(); ++i)
            if (auto* w = dynamic_cast<engine::UiWidget*>(o->GetComponentAt(i)); w && accepts(*w)) return w;
    return nullptr;
}

}  // namespace

void SortedBehavior::Awake() { mRenderer = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>()); }

void SortedBehavior::Start() {
    if (includedChildren) CollectChildren();
    BindParent();
    BuildMaterails();
}

void SortedBehavior::CollectChildren() {
    mChildRenders.clear();
    auto all = [&](const engine::SceneObject& from) {
        for (engine::Renderer* r : from.GetComponentsInChildren<engine::Renderer>(includeInactive))
            mChildRenders.emplace_back(r);
    };
    // Modes 1 and 2 differ only in the starting object, so mode 2 leaves out this object's own
    // renderer and those under its other children.
    switch (particleLayer) {
        case 1: all(sceneObject()); break;
        case 2:
            if (sceneObject().childCount() > 0)
                if (const engine::SceneObject* first = sceneObject().GetChild(0)) all(*first);
            break;
        case -1: CollectLeaves(sceneObject(), mChildRenders); break;
        default: break;
    }
}

void SortedBehavior::BindParent() {
    // A widget set by the template, or by SetWidget before Start, is kept and no search is made.
    if (widgetInFrontOrder) return;
    engine::SceneObject* self = &sceneObject();
    // Each kind is searched along the whole parent chain before the next is tried, so a sprite far
    // above wins over a texture on this very object.
    engine::UiWidget* w = NearestUp(self, [](engine::UiWidget& x) { return dynamic_cast<engine::UiSprite*>(&x); });
    // typeid compares the exact class, so a class derived from UiTexture is passed over here,
    // while the sprite test above accepts derived classes.
    if (!w)
        w = NearestUp(self, [](engine::UiWidget& x) { return typeid(x) == typeid(engine::UiTexture); });
    if (!w) w = NearestUp(self, [](engine::UiWidget& x) { return dynamic_cast<WimbLazyTexture*>(&x); });
    widgetInFrontOrder = engine::Ref<engine::UiWidget>(w);
}

void SortedBehavior::BuildMaterails() {
    // The list is only appended to, so this is meant to run once per component; a second call
    // would list the same materials twice.
    if (engine::Renderer* own = mRenderer.Get())
        for (engine::Material* m : own->sharedMaterials()) mRenderMaterials.emplace_back(m);
    for (const engine::Ref<engine::Renderer>& child : mChildRenders) {
        engine::Renderer* r = child.Get();
        if (!r) continue;  // a leaf without renderer, or a renderer gone since it was collected
        for (engine::Material* m : r->materials()) mRenderMaterials.emplace_back(m);
    }
}

void SortedBehavior::adjustRenderQ() {
    int q = fixedRQ;
    // A fixedRQ other than 0 bypasses both the widget and `adjust`. Otherwise a draw call queue of
    // 3005 with adjust -1 gives 3004.
    if (q == 0) {
        engine::UiWidget* w = widgetInFrontOrder.Get();
        engine::UiDrawCalls* dc = w ? w->drawCall() : nullptr;
        // Without a draw call the materials and m_rq stay as they are, and the next frame tries
        // again.
        if (!dc) return;
        q = dc->renderQueue + adjust;
    }
    // Spares the material loop while the queue is steady. A material added to the list after a
    // write would wait until the queue next changes.
    if (q == m_rq) return;
    m_rq = q;
    for (const engine::Ref<engine::Material>& ref : mRenderMaterials)
        if (engine::Material* m = ref.Get()) m->SetRenderQueue(q);
}

void SortedBehavior::Update() {
    // Tests the opposite of LateUpdate, so one of the two phases does the work, and the flag can
    // be switched while running.
    if (!adjustWhenLateUpdate) adjustRenderQ();
}

void SortedBehavior::LateUpdate() {
    if (adjustWhenLateUpdate) adjustRenderQ();
}

void SortedBehavior::OnDestroy() {
    widgetInFrontOrder = nullptr;
    mRenderer = nullptr;
    mChildRenders.clear();
}

void SortedBehavior::SetWidget(engine::SceneObject* object, engine::UiWidget* widget) {
    if (!object) return;
    // An object without a SortedBehavior is passed over but its children are still visited. The
    // new widget takes effect at the next adjustRenderQ, as nothing derived from the old one is
    // cached except m_rq.
    if (auto* sorted = object->GetComponent<SortedBehavior>())
        sorted->widgetInFrontOrder = engine::Ref<engine::UiWidget>(widget);
    for (int i = 0; i < object->childCount(); ++i) SetWidget(object->GetChild(i), widget);
}

void SortedBehavior::RegisterFields(engine::FieldTable& table) {
    table.Add("widgetInFrontOrder", &SortedBehavior::widgetInFrontOrder);
    table.Add("adjust", &SortedBehavior::adjust);
    table.Add("adjustWhenLateUpdate", &SortedBehavior::adjustWhenLateUpdate);
    table.Add("fixedRQ", &SortedBehavior::fixedRQ);
    table.Add("particleLayer", &SortedBehavior::particleLayer);
    table.Add("includedChildren", &SortedBehavior::includedChildren);
    table.Add("includeInactive", &SortedBehavior::includeInactive);
}

void SortedBehavior::Register() { engine::FieldTable::RegisterComponent<SortedBehavior>(kTypeName); }
