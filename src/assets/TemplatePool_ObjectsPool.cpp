/*
 * Maps instance ids to handed-out items on top of the plain pool. Spawning adds the entry through
 * TemplatePool_OnSpawnItem, and GreenRecycle takes it out, so a free instance is not in the map
 * and recycling it again gives false. Emptied map nodes wait in mSpareNodes for a later spawn.
 */
#include "assets/TemplatePool_ObjectsPool.h"

#include "engine/SceneObject.h"

TemplatePool_ObjectsPool::TemplatePool_ObjectsPool() : TemplatePool("ObjectsPool") {
    mIsSharedRecycle = false;
    mIsAsync = false;
    mObjectToTemplateDict.reserve(20);
}

void TemplatePool_ObjectsPool::TemplatePool_OnSpawnItem(const TemplateItemPtr& item) {
    engine::SceneObject* go = item->mGo.Get();
    if (!go || mObjectToTemplateDict.contains(go->GetInstanceID())) return;
    if (mSpareNodes.empty()) {
        mObjectToTemplateDict.emplace(go->GetInstanceID(), item);
        return;
    }
    Dict::node_type node = std::move(mSpareNodes.back());
    mSpareNodes.pop_back();
    // An extracted node lets its key be changed, which an entry inside the map does not.
    node.key() = go->GetInstanceID();
    node.mapped() = item;
    mObjectToTemplateDict.insert(std::move(node));
}

bool TemplatePool_ObjectsPool::GreenRecycle(engine::SceneObject* object) {
    if (!object) return false;
    auto it = mObjectToTemplateDict.find(object->GetInstanceID());
    if (it == mObjectToTemplateDict.end()) return false;
    Dict::node_type node = mObjectToTemplateDict.extract(it);
    const TemplateItemPtr item = std::move(node.mapped());
    // The item was moved out, so a spare node keeps none alive; past 64 spares the node is freed.
    if (mSpareNodes.size() < 64) mSpareNodes.push_back(std::move(node));
    Recycle(item);
    return true;
}

void TemplatePool_ObjectsPool::GreenDestroyer(engine::SceneObject* object) {
    if (!object) return;
    auto it = mObjectToTemplateDict.find(object->GetInstanceID());
    if (it == mObjectToTemplateDict.end()) return;
    // This share keeps the item alive past the erase, for Remove below.
    const TemplateItemPtr item = it->second;
    mObjectToTemplateDict.erase(it);
    item->Remove();
}

void TemplatePool_ObjectsPool::RetrySection() {
    TemplatePool::RetrySection();
    mObjectToTemplateDict.clear();
    mSpareNodes.clear();
}
