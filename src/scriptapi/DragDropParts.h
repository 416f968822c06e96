// The drag root, the drop surface and the container of drag and drop (DragDropItem.h).
//
// The drag root: the object under which drag items are carried while
// they are dragged. While a root's object is active and the component enabled, its
// transform is the class-wide root(); when it is disabled and is still the root, there is
// none. Without a root, an item is dragged where it is.
//
// Template type "DragDropRoot" (no fields). Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class FieldTable;
class Transform;
}  // namespace engine

class DragDropRoot : public engine::Component {
public:
    static constexpr const char* kTypeName = "DragDropRoot";

    // The drag root's transform; none when there is none.
    static engine::Transform* root();

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A drop target marker: scenes put it on the objects that drag items may be dropped on.
// Its drop handler does nothing.
//
// Template type "DragDropSurface" (no fields).
class DragDropSurface : public engine::Component {
public:
    static constexpr const char* kTypeName = "DragDropSurface";

    virtual void OnDrop(engine::SceneObject* /*dropped*/) {}

    static void Register();
};

// A container marker: `reparentTarget` is where dropped items would go; when none is set
// before the container's first frame it becomes the container's own object. Nothing else
// reads it.
//
// Template type "DragDropContainer" (field "reparentTarget" {"ref": path}).
class DragDropContainer : public engine::Component {
public:
    static constexpr const char* kTypeName = "DragDropContainer";

    engine::Ref<engine::SceneObject> reparentTarget;

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Start() override;
};
