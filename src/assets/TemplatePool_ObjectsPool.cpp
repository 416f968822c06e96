#include "assets/TemplatePool_ObjectsPool.h"

#include "engine/SceneObject.h"

TemplatePool_ObjectsPool::TemplatePool_ObjectsPool() : TemplatePool("ObjectsPool") {
    mIsSharedRecycle = false;
    mIsAsync = false;
    mObjectToTemplateDict.reserve(20);
}

void TemplatePool_ObjectsPool::TemplatePool_OnSpawnItem(const TemplateItemPtr& item) {
    if (engine::SceneObject* go = item->mGo.Get()) mObjectToTemplateDict.try_emplace(go->GetInstanceID(), item);
}

bool TemplatePool_ObjectsPool::GreenRecycle(engine::SceneObject* object) {
    if (!object) return false;
    auto it = mObjectToTemplateDict.find(object->GetInstanceID());
    if (it == mObjectToTemplateDict.end()) return false;
    const TemplateItemPtr item = it->second;
    mObjectToTemplateDict.erase(it);
    Recycle(item);
    return true;
}

void TemplatePool_ObjectsPool::GreenDestroyer(engine::SceneObject* object) {
    if (!object) return;
    auto it = mObjectToTemplateDict.find(object->GetInstanceID());
    if (it == mObjectToTemplateDict.end()) return;
    const TemplateItemPtr item = it->second;
    mObjectToTemplateDict.erase(it);
    item->Remove();
}

void TemplatePool_ObjectsPool::RetrySection() {
    TemplatePool::RetrySection();
    mObjectToTemplateDict.clear();
}
