// Sizes a widget to the span between two markers, after its container's stretch.
//
// When created it takes its transform, the widget on its object and, when `Container` is
// set, the container's StretchedSticker. A sticker that has already stretched runs
// DoSticker at once; otherwise DoSticker joins its after-stretch listeners (one-shot when
// the sticker runs once).
//
// DoSticker (the sticker is looked up again when missing; without container, sticker,
// widget or either marker nothing happens): the markers' world positions T and B are taken
// into the object's local space; the widget's aspect is set free and it is made
// pixel-perfect. Landscape: a = |ceil(T.x - B.x)|, one more when odd, and the width
// becomes max(width, a). Portrait: the same with y and the height. None: no size change.
// Both markers are then deactivated.
//
// Template fields: "topPosition", "bottomPosition", "Container" (references),
// "scalingInt" (ScalingUI's value).
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UiWidget.h"
#include "ui/widgets/StretchedSticker.h"

class WimbPhotoFill : public engine::Component {
public:
    static constexpr const char* kTypeName = "WimbPhotoFill";

    enum class ScalingUI : std::uint8_t { None = 0, Landscape = 1, Portrait = 2 };

    engine::Ref<engine::SceneObject> topPosition;
    engine::Ref<engine::SceneObject> bottomPosition;
    engine::Ref<engine::SceneObject> Container;
    ScalingUI scalingInt = ScalingUI::None;

    void DoSticker();

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;

private:
    engine::Ref<StretchedSticker> mSticker;
    engine::Transform* mTransformCache = nullptr;
    engine::Ref<engine::UiWidget> mDragControl;
};
