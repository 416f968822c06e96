// The component a script function works on, added when the object has none.
#pragma once

#include "engine/SceneObject.h"
#include "foundation/GCOptimize.h"

namespace ScriptApi {

// The first T of the object, or a new one added to it; none for no object.
template <class T>
T* GetOrAddComponent(engine::SceneObject* object) {
    if (!object) return nullptr;
    if (T* found = GCOptimize::X_GetComponent<T>(object)) return found;
    return object->AddComponent<T>();
}

}  // namespace ScriptApi
