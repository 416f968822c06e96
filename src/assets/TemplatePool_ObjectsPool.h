// The pool the game uses, "ObjectsPool": templates load synchronously, and every instance
// is its own root. It knows each handed-out instance by the engine's instance id, so that
// GreenRecycle can tell a pooled instance from any other object.
//
// Main thread only.
#pragma once

#include <unordered_map>
#include <vector>

#include "assets/TemplatePool.h"

class TemplatePool_ObjectsPool : public TemplatePool {
public:
    TemplatePool_ObjectsPool();

    // Recycles the object when it is a handed-out instance of this pool; false otherwise.
    bool GreenRecycle(engine::SceneObject* object);
    // Forgets a handed-out instance that is being destroyed.
    void GreenDestroyer(engine::SceneObject* object);

    void RetrySection() override;

    std::size_t handedOutCount() const { return mObjectToTemplateDict.size(); }

protected:
    void TemplatePool_OnSpawnItem(const TemplateItemPtr& item) override;

private:
    using Dict = std::unordered_map<int, TemplateItemPtr>;
    Dict mObjectToTemplateDict;
    // Entries taken out of the dictionary, kept so that a spawn does not allocate.
    std::vector<Dict::node_type> mSpareNodes;
};
