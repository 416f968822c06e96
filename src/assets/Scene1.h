// One scene of the scene switcher: its root objects ("GUI", "GameNode"), ended together.
//
// Main thread only.
#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"

class Scene1 {
public:
    // The scene's root objects, without duplicates; an entry reads as none once its
    // object is gone.
    std::vector<engine::Ref<engine::SceneObject>> mObjs;

    // Appends the object unless it is listed already (or null).
    void Add(engine::SceneObject* obj);
    // ReSet, then destroys every root object that still exists (at the end of the frame,
    // children with them); the list is empty afterwards.
    void EndScene();
    // Stops every sound and music (AudioSourceMgr::Clear); a failure is logged and ignored.
    void ReSet();
};
