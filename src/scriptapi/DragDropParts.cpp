/*
 * Keeps the one current drag root that DragDropItem reads through root(), and registers the drop
 * surface and container types. Enabling a root replaces the current one.
 */
#include "scriptapi/DragDropParts.h"

#include "engine/FieldTable.h"
#include "engine/Transform.h"

namespace {

engine::Ref<DragDropRoot>& Current() {
    static engine::Ref<DragDropRoot> root;
    return root;
}

}  // namespace

engine::Transform* DragDropRoot::root() {
    DragDropRoot* r = Current().Get();
    return r ? &r->transform() : nullptr;
}

void DragDropRoot::OnEnable() { Current() = engine::Ref<DragDropRoot>(this); }

// Only the current root clears the entry. If B was enabled after A, disabling A leaves B in place,
// while disabling B leaves no root even though A is still enabled.
void DragDropRoot::OnDisable() {
    if (Current().Get() == this) Current() = nullptr;
}

void DragDropRoot::Register() { engine::FieldTable::RegisterComponent<DragDropRoot>(kTypeName); }

void DragDropSurface::Register() { engine::FieldTable::RegisterComponent<DragDropSurface>(kTypeName); }

void DragDropContainer::Start() {
    if (!reparentTarget.Get()) reparentTarget = engine::Ref<engine::SceneObject>(&sceneObject());
}

void DragDropContainer::Register() { engine::FieldTable::RegisterComponent<DragDropContainer>(kTypeName); }

void DragDropContainer::RegisterFields(engine::FieldTable& table) {
    table.Add("reparentTarget", &DragDropContainer::reparentTarget);
}
