// The operations game code uses to spawn instances of object templates by asset name and to
// give them back.
//
// Until the template pools exist, spawning instantiates the named template afresh and
// recycling destroys the object: SpawnSceneObject loads the template synchronously
// (AssetBundleManager::Load) and instantiates it under the parent (a root of the scene when
// there is none), the instance's root at local position 0, without rotation, at scale 1;
// GreenRecycle detaches the object from its parent and destroys it (at the end of the frame
// while the game runs, at once otherwise), as it does with any object that is not a pooled
// instance. An object already marked for destruction is left alone.
//
// Main thread only.
#pragma once

#include <string_view>

namespace engine {
class SceneObject;
}

class TemplatePoolExtensions {
public:
    TemplatePoolExtensions() = delete;

    // The new instance, or none when the template cannot be loaded or instantiated.
    static engine::SceneObject* SpawnSceneObject(engine::SceneObject* parent, std::string_view name);
    // Nothing for none.
    static void GreenRecycle(engine::SceneObject* object);
};
