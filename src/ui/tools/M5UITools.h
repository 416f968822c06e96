// Helpers that all UI and board code uses on object hierarchies: showing and hiding objects
// (waking up children that are all inactive), destroying objects safely in and out of play,
// finding a component on an object or its parents, and whole byte files below the
// persistent data path.
//
// Files: the name is relative to Application::persistentDataPath(); an empty or absolute
// name, one with a ".." part or a NUL byte is logged and refused. No directory is made: a
// file in a missing directory is logged and gives the failure value. Save writes atomically
// (a temp file renamed over the old one), so a failed save leaves the old file whole.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/SceneObject.h"
#include "foundation/GCOptimize.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

class M5UITools {
public:
    M5UITools() = default;

    // SetActive with compatibility mode on.
    static void SetActive(engine::SceneObject* object, bool state) { SetActive(object, state, true); }
    // Nothing for null. True: Activate(transform, compatibilityMode); false: Deactivate.
    static void SetActive(engine::SceneObject* object, bool state, bool compatibilityMode);
    // The object's own active flag, nothing else. Nothing for null.
    static void SetActiveSelf(engine::SceneObject* object, bool state);
    // Activates the transform's object. In compatibility mode, when none of its direct
    // children is active by itself, activates each child the same way, in order.
    static void Activate(engine::Transform* transform, bool compatibilityMode = false);
    // Deactivates the transform's object only.
    static void Deactivate(engine::Transform* transform);
    // True when the object exists and is active in the hierarchy.
    static bool GetActive(const engine::SceneObject* object);

    // Nothing for null or an object already being destroyed. A scene object (or the one
    // of a transform): while the application plays it is detached from its parent and
    // destroyed at the end of the frame; otherwise destroyed at once. Any other object:
    // destroyed at the end of the frame while playing, at once otherwise.
    static void DestroySceneObject(engine::Object* object);
    static void DestroySceneObject(engine::Transform* transform);

    // The first T on the object, else on its parent, grandparent and so on (inactive
    // objects too); null for no object or none found.
    template <class T>
    static T* FindInParents(const engine::SceneObject* object) {
        for (const engine::SceneObject* o = object; o; o = o->parent())
            if (T* found = GCOptimize::X_GetComponent<T>(o)) return found;
        return nullptr;
    }

    // Files can always be reached here.
    static bool fileAccess() { return true; }
    // Null bytes (nullopt): deletes the file when it exists and gives true. Otherwise
    // writes the bytes (empty bytes give an empty file) and gives true. False, logged, for
    // a refused name, a missing directory, or a failed write or delete.
    static bool Save(std::string_view fileName, std::optional<std::string_view> bytes);
    // The file's bytes; nullopt when it does not exist, cannot be read (logged) or the name
    // is refused (logged).
    static std::optional<std::string> Load(std::string_view fileName);
};
