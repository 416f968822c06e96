// The operations game code uses to spawn instances of object templates by asset name and to
// give them back; all work on the objects pool (TemplateManager::Init makes it).
//
// A spawned instance's root gets the asked local position (zero for SpawnSceneObject), no
// rotation and scale 1. GreenRecycle gives a pooled instance back to the pool (inactive,
// for the next spawn of its name); any other object is destroyed (detached, at the end of
// the frame while the game runs), except an instance already recycled that carries a
// TemplateDestroyer, which is left alone. Before Init, spawning gives none with an error
// logged, and GreenRecycle and GreenDestroyer do nothing.
//
// Main thread only.
#pragma once

#include <string_view>

#include "engine/Math.h"
#include "engine/SceneObject.h"

class TemplatePoolExtensions {
public:
    TemplatePoolExtensions() = delete;

    // The instance's component of type T; none when it has none or nothing spawned.
    template <class T>
    static T* Spawn(engine::SceneObject* parent, std::string_view name, const engine::Vector3& localPosition) {
        engine::SceneObject* instance = SpawnAt(parent, name, localPosition);
        return instance ? instance->GetComponent<T>() : nullptr;
    }
    // The new or reused instance, or none when the template cannot be loaded.
    static engine::SceneObject* SpawnSceneObject(engine::SceneObject* parent, std::string_view name);
    // Nothing for none.
    static void GreenRecycle(engine::SceneObject* object);
    // The objects pool forgets an instance that is being destroyed.
    static void GreenDestroyer(engine::SceneObject* object);

private:
    static engine::SceneObject* SpawnAt(engine::SceneObject* parent, std::string_view name,
                                        const engine::Vector3& localPosition);
};
