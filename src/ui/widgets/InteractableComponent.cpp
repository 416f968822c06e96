/*
 * Reads and switches an object's touch collider through a component that is created on first
 * request.
 */
#include "ui/widgets/InteractableComponent.h"

bool InteractableComponent::interactable() const {
    const engine::BoxCollider* collider = mCollider.Get();
    return collider && collider->enabled();
}

void InteractableComponent::SetInteractable(bool value) {
    if (engine::BoxCollider* collider = mCollider.Get()) collider->SetEnabled(value);
}

InteractableComponent& InteractableComponent::CheckArg(engine::SceneObject& object) {
    // An existing component is returned as it is; its collider is not looked up again, so one
    // added later goes unnoticed.
    if (auto* own = object.GetComponent<InteractableComponent>()) return *own;
    auto* made = object.AddComponent<InteractableComponent>();
    made->mGo = &object;
    made->mCollider = engine::Ref<engine::BoxCollider>(object.GetComponent<engine::BoxCollider>());
    return *made;
}
