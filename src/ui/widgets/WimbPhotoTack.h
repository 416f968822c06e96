// Moves its object onto a marker, after its container's stretch.
//
// When created it takes its transform and, when `widgetContainer` is set, the container's
// StretchedSticker; with a sticker, DoSticker joins its after-stretch listeners (one-shot
// when the sticker runs once).
//
// DoSticker (without a marker nothing happens): the marker's world position is taken into
// the parent's local space (without a parent the object's own local position stands for
// it); the marker is deactivated; the object's local x becomes the marker's x for
// Horizontal and Nail, its local y the marker's y for Vertical and Nail; z stays. None only
// hides the marker.
//
// Template fields: "tackPosition", "widgetContainer" (references), "tackingInt"
// (Tacking's value).
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/widgets/StretchedSticker.h"

class WimbPhotoTack : public engine::Component {
public:
    static constexpr const char* kTypeName = "WimbPhotoTack";

    enum class Tacking : std::int32_t { None = 0, Horizontal = 1, Vertical = 2, Nail = 3 };

    engine::Ref<engine::SceneObject> tackPosition;
    Tacking tackingInt = Tacking::None;
    engine::Ref<engine::SceneObject> widgetContainer;

    void DoSticker();

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;

private:
    engine::Ref<StretchedSticker> mSticker;
    engine::Transform* mTransformCache = nullptr;
};
