/*
 * Creates, once, the scene object that carries the ads component and gives access to it; an
 * exception during creation is logged and does not reach the caller.
 */
#include "app/GoogleAdMobMgr.h"

#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "engine/SceneObject.h"

void GoogleAdMobMgr::Init(engine::SceneObject* root) {
    if (mInstance) return;
    try {
        engine::SceneObject* object = engine::SceneObject::Create(std::string(kObjectName), root);
        mInstance = object->AddComponent<GoogleAdMobMgr>();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleAdMobMgr] Init");
    }
}

engine::SceneObject* GoogleAdMobMgr::GetSceneObject() {
    GoogleAdMobMgr* holder = mInstance.Get();
    return holder ? &holder->sceneObject() : nullptr;
}
