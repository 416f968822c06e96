// The scene: owns the root objects, keeps every component in creation order and makes
// the lifecycle calls.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene of the running runtime, or nullptr.
    static Scene* Current();

    int rootCount() const { return static_cast<int>(mRoots.size()); }
    SceneObject* GetRoot(int index) const { return mRoots[index].get(); }
    // A root object by name, or a path "root/child/..." from a root; active or not.
    SceneObject* Find(std::string_view path) const;

    // Lifecycle passes of the frame loop.
    void FixedUpdate();
    void Update();  // Start where due, then Update
    void LateUpdate();
    void FlushDestroys();
    void ApplicationPause(bool paused);
    void ApplicationFocus(bool focused);
    void ApplicationQuit();
    // Destroys every object at once (end of a run).
    void Clear();

    std::size_t componentCount() const { return mLiveComponents; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Object;

    // Hierarchy bookkeeping.
    SceneObject* AddRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Detach(SceneObject* object);
    void Attach(SceneObject* object, SceneObject* parent, std::unique_ptr<SceneObject> owned);

    // Lifecycle of components.
    void Register(Component* component);
    void Activate(Component* component);    // Awake when due, then OnEnable
    void Deactivate(Component* component);  // OnDisable when OnEnable ran
    void ActivateTree(SceneObject* object);
    void DeactivateTree(SceneObject* object);

    void QueueDestroy(Object* object);
    void DestroyNow(Object* object);
    void DestroyObjectTree(SceneObject* object);
    void DestroyComponent(Component* component);
    void Unlist(Component* component);
    void Compact();

    template <class F>
    void ForEachComponent(F&& f);

    std::vector<std::unique_ptr<SceneObject>> mRoots;
    // Creation order; destroyed entries are nulled and compacted between passes.
    std::vector<Component*> mOrder;
    std::size_t mLiveComponents = 0;
    bool mHoles = false;
    int mIterating = 0;
    std::vector<Ref<Component>> mPendingStart;
    std::vector<Ref<Object>> mPendingDestroys;
};

}  // namespace engine
