// Behaviour attached to a scene object, called by the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {

// Lifecycle, in order: Awake (when added, if active; else on first activation), OnEnable,
// Start (before the first Update), Update, LateUpdate, FixedUpdate, OnDisable, OnDestroy;
// and OnApplicationPause, OnApplicationFocus, OnApplicationQuit.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& sceneObject() const { return *mOwner; }
    // Whether the component sits on an object yet (it does from AddComponent on).
    bool attached() const { return mOwner != nullptr; }
    Transform& transform() const { return mOwner->transform(); }
    const std::string& name() const { return mOwner->name(); }

    bool enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return mEnabled && mOwner->activeInHierarchy(); }

    template <class T>
    T* GetComponent() const { return mOwner->GetComponent<T>(); }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return mOwner->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return mOwner->GetComponentInParent<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return mOwner->GetComponentsInChildren<T>(includeInactive);
    }

    // Routines hosted by this component. The first step runs at once; the routine ends
    // when it finishes, when this component is disabled or destroyed, or when stopped.
    // A component that is not active and enabled cannot start routines (returns none).
    RoutineHandle StartRoutine(Routine routine, std::string name = "routine");
    void StopRoutine(RoutineHandle handle);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* mOwner = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mOnEnableCalled = false;  // OnEnable ran and OnDisable has not yet
    std::size_t mOrderIndex = 0;   // position in the scene's creation-order list
};

// Creates components by type name; used by templates and the script bridge.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static void Register(std::string name) {
        Register(std::move(name), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    static void Register(std::string name, Factory factory);
    static bool IsRegistered(std::string_view name);
    // nullptr when the name is unknown.
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace engine
