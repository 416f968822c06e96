/*
 * Places the object at a marker's position on the chosen axes, through a callback registered in
 * Awake so that the marker is read after the container's stretch.
 */
#include "ui/widgets/WimbPhotoTack.h"

#include "engine/FieldTable.h"

void WimbPhotoTack::Register() { engine::FieldTable::RegisterComponent<WimbPhotoTack>(kTypeName); }

void WimbPhotoTack::RegisterFields(engine::FieldTable& table) {
    table.Add("tackPosition", &WimbPhotoTack::tackPosition);
    table.Add("tackingInt", &WimbPhotoTack::tackingInt);
    table.Add("widgetContainer", &WimbPhotoTack::widgetContainer);
}

void WimbPhotoTack::Awake() {
    mTransformCache = &transform();
    mSticker = engine::Ref<StretchedSticker>(
        StretchedSticker::FollowAfter(widgetContainer.Get(), *this, [this] { DoSticker(); }, false));
}

void WimbPhotoTack::DoSticker() {
    engine::SceneObject* marker = tackPosition.Get();
    if (!marker || !mTransformCache) return;
    const engine::Transform* parent = mTransformCache->parent();
    // SetLocalPosition works relative to the parent, so the marker's world position is converted
    // to that space first.
    const engine::Vector3 at =
        parent ? parent->InverseTransformPoint(marker->transform().position()) : mTransformCache->localPosition();
    marker->SetActive(false);
    engine::Vector3 local = mTransformCache->localPosition();
    // From local (10, 20, 5) with the marker at (40, 60, 0), Horizontal gives (40, 20, 5),
    // Vertical (10, 60, 5) and Nail (40, 60, 5).
    if (tackingInt == Tacking::Horizontal || tackingInt == Tacking::Nail) local.x = at.x;
    if (tackingInt == Tacking::Vertical || tackingInt == Tacking::Nail) local.y = at.y;
    if (tackingInt != Tacking::None) mTransformCache->SetLocalPosition(local);
}
