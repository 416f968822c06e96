// The switch of an object's touch collider for the scripts' shared Enable and Disable: one
// per scene object, added on demand (CheckArg). When made it notes its object and looks up
// the object's box collider once (the engine has no 2D collider, so that one stays none).
//
// interactable (get): the collider's enabled flag; false without one. (set): the collider's
// enabled flag; nothing without one.
#pragma once

#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class InteractableComponent : public engine::Component {
public:
    bool interactable() const;
    void SetInteractable(bool value);

    engine::SceneObject* mGo = nullptr;
    engine::Ref<engine::BoxCollider> mCollider;

    // The object's component, added when it has none.
    static InteractableComponent& CheckArg(engine::SceneObject& object);
};
