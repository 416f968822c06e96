/*
 * Creates the consent manager's scene object once and has its Start send the activity one command.
 * Exceptions from either step are logged and go no further.
 */
#include "app/GoogleGDPRMgr.h"

#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "engine/SceneObject.h"
#include "platform/Activity.h"

void GoogleGDPRMgr::Init(engine::SceneObject* root) {
    if (mInstance) return;
    try {
        engine::SceneObject* object = engine::SceneObject::Create(std::string(kObjectName), root);
        mInstance = object->AddComponent<GoogleGDPRMgr>();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleGDPRMgr] Init");
    }
}

engine::SceneObject* GoogleGDPRMgr::GetSceneObject() {
    GoogleGDPRMgr* manager = mInstance.Get();
    return manager ? &manager->sceneObject() : nullptr;
}

void GoogleGDPRMgr::Start() {
    try {
        // Nothing is read back, and a failed call is not repeated here.
        platform::Activity::Current().Call("CheckForConsent");
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GoogleGDPRMgr] CheckForConsent");
    }
}
