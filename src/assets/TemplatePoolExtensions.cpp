/*
 * Turns calls on plain scene objects into calls on the objects pool, looked up anew each time
 * through LiveObjectsPool so that a vanished manager is noticed. Spawning goes through SpawnAt,
 * which places the root and hands out mGo. TemplateDestroyer::mIsDestroy marks an instance as
 * given back, which keeps a second GreenRecycle from destroying an object that waits in the free
 * list.
 */
#include "assets/TemplatePoolExtensions.h"

#include "assets/TemplateDestroyer.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePool_ObjectsPool.h"
#include "foundation/log/FWDebugUtil.h"

engine::SceneObject* TemplatePoolExtensions::SpawnAt(engine::SceneObject* parent, std::string_view name,
                                                     const engine::Vector3& localPosition) {
    TemplatePool_ObjectsPool* pool = TemplateManager::LiveObjectsPool();
    if (!pool) {
        FWDebugUtil::LogError("[TemplatePool] spawn of {0} before TemplateManager.Init", name);
        return nullptr;
    }
    TemplateItem* item = pool->Spawn(name, parent);
    engine::SceneObject* root = item ? item->mRoot.Get() : nullptr;
    if (!root) return nullptr;
    engine::Transform& t = root->transform();
    // A reused instance may come back with the transform its last holder left, so all three values
    // are set on each spawn.
    t.SetLocalPosition(localPosition);
    t.SetLocalRotation(engine::Quaternion());
    t.SetLocalScale({1, 1, 1});
    return item->mGo.Get();
}

engine::SceneObject* TemplatePoolExtensions::SpawnSceneObject(engine::SceneObject* parent, std::string_view name) {
    return SpawnAt(parent, name, {0, 0, 0});
}

void TemplatePoolExtensions::GreenRecycle(engine::SceneObject* object) {
    TemplatePool_ObjectsPool* pool = TemplateManager::LiveObjectsPool();
    if (!pool || !object) return;
    auto* destroyer = object->GetComponent<TemplateDestroyer>();
    if (pool->GreenRecycle(object)) {
        if (destroyer) destroyer->mIsDestroy = true;
        return;
    }
    if (destroyer && destroyer->mIsDestroy) return;
    engine::SceneObject::DestroyDetached(object);
}

void TemplatePoolExtensions::GreenDestroyer(engine::SceneObject* object) {
    if (TemplatePool_ObjectsPool* pool = TemplateManager::LiveObjectsPool()) pool->GreenDestroyer(object);
}
