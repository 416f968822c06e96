/*
 * Keeps the object tree: names, parents, sibling order, components and the active state. An object
 * counts as active only when it and all its ancestors are switched on, and the result is cached in
 * mActiveInHierarchy. Changes to the tree go through the current scene, which holds the roots and
 * makes the component callbacks. SetActive and SetParent update the cached state of the whole
 * subtree first and then let the scene call the components, so callbacks see the finished state.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) : mName(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children first, then own components, so that nothing outlives its parent.
    mChildren.clear();
    mComponents.clear();
}

// Null and objects already due for destruction are ignored. During play a scene object is moved to
// the roots first, so its former parent stops listing it at once, whenever the destruction itself
// takes place.
void SceneObject::DestroyDetached(Object* object) {
    if (!object || object->IsDestroyPending()) return;
    if (!Application::isPlaying()) {
        Object::DestroyImmediate(object);
        return;
    }
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) sceneObject->SetParent(nullptr);
    Object::Destroy(object);
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    Scene* scene = Scene::Current();
    if (!scene) throw std::logic_error("SceneObject::Create: no scene is running");
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject* raw = owned.get();
    if (parent) {
        // Copied before attaching, so an object created under an inactive parent starts out
        // inactive. It has no components yet, so no callbacks are due.
        raw->mActiveInHierarchy = parent->mActiveInHierarchy;
        scene->Attach(raw, parent, std::move(owned));
    } else {
        scene->AddRoot(std::move(owned));
    }
    return raw;
}

void SceneObject::SetActive(bool active) {
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    ClearSubtreeBounds();
    bool parentActive = !mParent || mParent->mActiveInHierarchy;
    bool now = active && parentActive;
    // Switching on a child of an inactive parent changes only its own flag; the callbacks come
    // when the parent is switched on.
    if (now == mActiveInHierarchy) return;
    Scene* scene = Scene::Current();
    UpdateActiveInHierarchy(parentActive);
    if (!scene) return;
    if (now)
        scene->ActivateTree(this);
    else
        scene->DeactivateTree(this);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool active = mActiveSelf && parentActive;
    // The children follow this object's state: when it does not change, neither do theirs.
    if (active == mActiveInHierarchy) return;
    mActiveInHierarchy = active;
    for (auto& child : mChildren) child->UpdateActiveInHierarchy(mActiveInHierarchy);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == mParent) return;
    // IsChildOf does not count the object itself, hence the separate comparison. A cycle would
    // make the walks up the parents endless.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Write(LogType::Error, "SceneObject::SetParent: '" + mName + "' cannot be placed under itself");
        return;
    }
    Scene* scene = Scene::Current();
    if (!scene) return;
    // The world placement is read only when it is to be kept.
    Vector3 worldPosition;
    Quaternion worldRotation;
    Vector3 worldScale;
    if (worldPositionStays) {
        worldPosition = mTransform.position();
        worldRotation = mTransform.rotation();
        worldScale = mTransform.lossyScale();
    }
    bool wasActive = mActiveInHierarchy;

    // From here until it is attached again, this pointer alone keeps the object alive.
    std::unique_ptr<SceneObject> owned = scene->Detach(this);
    if (parent)
        scene->Attach(this, parent, std::move(owned));
    else
        scene->AddRoot(std::move(owned));

    if (worldPositionStays) {
        mTransform.SetPosition(worldPosition);
        mTransform.SetRotation(worldRotation);
        // The local scale is the world scale divided by the new parent's: 6 under a parent of 2
        // becomes 3. An axis where the parent's scale is 0 gets 0 instead of a division by zero.
        Vector3 parentScale = parent ? parent->mTransform.lossyScale() : Vector3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        mTransform.SetLocalScale(
            {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)});
    }

    UpdateActiveInHierarchy(!mParent || mParent->mActiveInHierarchy);
    // Moving between two active parents, or two inactive ones, makes no callbacks. They come last
    // because they may change or destroy this object.
    if (mActiveInHierarchy && !wasActive)
        scene->ActivateTree(this);
    else if (!mActiveInHierarchy && wasActive)
        scene->DeactivateTree(this);
}

// Roots are searched in the scene's own list. The result is -1 when the object is in no list,
// which SetSiblingIndex relies on to leave early.
int SceneObject::GetSiblingIndex() const {
    if (mParent) {
        auto& siblings = mParent->mChildren;
        for (std::size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == this) return static_cast<int>(i);
        return -1;
    }
    if (Scene* scene = Scene::Current())
        for (int i = 0; i < scene->rootCount(); ++i)
            if (scene->GetRoot(i) == this) return i;
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    std::vector<std::unique_ptr<SceneObject>>* list = nullptr;
    if (mParent)
        list = &mParent->mChildren;
    else if (Scene* scene = Scene::Current())
        list = &scene->mRoots;
    if (!list) return;
    int from = GetSiblingIndex();
    if (from < 0) return;
    // Out-of-range values go to the nearest end. The index is the final position, counted after
    // the removal: moving A to 2 in A, B, C, D leaves B, C, D and then gives B, C, A, D.
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (mParent) mParent->ClearSubtreeBounds();
    auto owned = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(owned));
}

// Walks down one name at a time and takes the first child that matches, without going back to try
// a namesake. Inactive objects are found too.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" means the same as "a/b".
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (auto& child : current->mChildren)
            if (child->mName == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    // A path without any name leads nowhere and gives null, not this object.
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = mParent; p; p = p->mParent)
        if (p == ancestor) return true;
    return false;
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    std::unique_ptr<Component> component = ComponentRegistry::Create(typeName);
    if (!component) {
        Log::Write(LogType::Error, "AddComponent: unknown component type '" + std::string(typeName) + "'");
        return nullptr;
    }
    Component* raw = component.get();
    // For an active object, Awake and OnEnable have already run when this returns, before the
    // caller can set anything on the component.
    AttachComponent(std::move(component));
    return raw;
}

// The owner must be set before Activate, which reads it. In an inactive object the component is
// only registered, and its Awake waits until the object becomes active.
void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Scene* scene = Scene::Current();
    if (!scene) throw std::logic_error("SceneObject::AddComponent: no scene is running");
    Component* raw = component.get();
    raw->mOwner = this;
    mComponents.push_back(std::move(component));
    ClearSubtreeBounds();
    scene->Register(raw);
    if (mActiveInHierarchy) scene->Activate(raw);
}

}  // namespace engine
