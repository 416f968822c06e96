// A node of the scene: name, activity, layer, tag, children and components.
#pragma once

#include <cstdint>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Component;
class Scene;

class SceneObject final : public Object {
public:
    // Creates an active object in the current scene, under `parent` when given.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // The safe destroy of game code: nothing for null or an object already being
    // destroyed; while the application plays, a scene object is first detached from its
    // parent, and the object goes at the end of the frame; when not playing, at once.
    static void DestroyDetached(Object* object);
    ~SceneObject() override;

    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);

    int layer() const { return mLayer; }
    void SetLayer(int layer) { mLayer = layer; }
    const std::string& tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return mTag == tag; }

    // How often a pool has handed this object out or taken it back (PooledRef.h); 0 for
    // an object no pool has touched.
    std::uint32_t useCount() const { return mUseCount; }
    void BumpUseCount() { ++mUseCount; }

    Transform& transform() { return mTransform; }
    const Transform& transform() const { return mTransform; }

    SceneObject* parent() const { return mParent; }
    // Moves this object under `parent` (nullptr: a root), placed last among its children.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(mChildren.size()); }
    SceneObject* GetChild(int index) const {
        return index < 0 || index >= childCount() ? nullptr : mChildren[static_cast<std::size_t>(index)].get();
    }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // A child by name, or by a path "a/b/c" of names, among active and inactive children.
    SceneObject* Find(std::string_view path) const;
    bool IsChildOf(const SceneObject* ancestor) const;

    // The box around the widgets on this object and below, in its local units, as if the
    // object were active: the widget bounds (UiWidget.cpp) fill it and read it while it is
    // valid. Whatever can move, resize, show or hide a widget under the object clears it
    // here and up the parents: a transform (its parent's box), a widget's size or pivot, a
    // component added, removed or switched, a field set, activity, a child added or removed.
    // A valid box means every box below is valid too (a fill fills them all), so clearing
    // stops at the first box already cleared.
    struct SubtreeBounds {
        Vector3 min, max;
        bool any = false;  // false: no widget, the box is empty
        bool valid = false;
    };
    SubtreeBounds& subtreeBounds() const { return mSubtreeBounds; }
    void ClearSubtreeBounds() {
        for (SceneObject* o = this; o && o->mSubtreeBounds.valid; o = o->mParent) o->mSubtreeBounds.valid = false;
    }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    // Adds a component of a registered type name; nullptr when the name is unknown.
    Component* AddComponent(std::string_view typeName);

    int componentCount() const { return static_cast<int>(mComponents.size()); }
    Component* GetComponentAt(int index) const { return mComponents[index].get(); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : mChildren)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // This object first, then its parents up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->mParent)
            if (includeInactive || o->mActiveInHierarchy)
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // Every component of the type on this object and below, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

private:
    std::uint32_t mUseCount = 0;

    friend class Scene;
    friend class Component;
    explicit SceneObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !mActiveInHierarchy) return;
        GetComponents(out);
        for (auto& child : mChildren) child->CollectInChildren(out, includeInactive);
    }

    void AttachComponent(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);

    std::string mName;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    Transform mTransform{*this};
    SceneObject* mParent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
    mutable SubtreeBounds mSubtreeBounds;
};

}  // namespace engine
