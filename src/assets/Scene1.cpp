/*
 * Keeps a scene's root objects as weak references and tears them down together, silencing audio
 * first.
 */
#include "assets/Scene1.h"

#include <exception>
#include <utility>

#include "assets/AudioSourceMgr.h"
#include "foundation/log/FWDebugUtil.h"

void Scene1::Add(engine::SceneObject* obj) {
    if (!obj) return;
    for (const auto& listed : mObjs)
        if (listed.Get() == obj) return;
    mObjs.emplace_back(obj);
}

void Scene1::EndScene() {
    ReSet();
    // Copied first: a destroy may end in code that adds to the scene again.
    std::vector<engine::Ref<engine::SceneObject>> objs = std::move(mObjs);
    // A moved-from vector has unspecified contents, so the clear guarantees that objects added
    // during the loop start a fresh list.
    mObjs.clear();
    for (const auto& obj : objs)
        if (engine::SceneObject* live = obj.Get()) engine::Object::Destroy(live);
}

void Scene1::ReSet() {
    try {
        AudioSourceMgr::Clear();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "");
    }
}
