/*
 * Copies a container's measured size onto this object's widget and collider. Awake caches the
 * components and follows the container's StretchedSticker, which leads to DoSticker at once or
 * after a later measure. DoSticker uses whatever raw size the sticker holds at that moment.
 */
#include "ui/widgets/ResizeBoxSticker.h"

#include <cmath>

#include "engine/FieldTable.h"
#include "foundation/GCOptimize.h"

void ResizeBoxSticker::Register() { engine::FieldTable::RegisterComponent<ResizeBoxSticker>(kTypeName); }

void ResizeBoxSticker::RegisterFields(engine::FieldTable& table) {
    table.Add("widgetContainer", &ResizeBoxSticker::widgetContainer);
    table.Add("autoResizeBoxCollider", &ResizeBoxSticker::autoResizeBoxCollider);
    table.Add("borderPadding", &ResizeBoxSticker::borderPadding);
}

void ResizeBoxSticker::Awake() {
    mWidget = engine::Ref<engine::UiWidget>(GCOptimize::X_GetComponent<engine::UiWidget>(&sceneObject()));
    mBox = engine::Ref<engine::BoxCollider>(GCOptimize::X_GetComponent<engine::BoxCollider>(&sceneObject()));
    // The callback holds a Ref rather than `this`, so a call made after this component is gone
    // does nothing.
    engine::Ref<ResizeBoxSticker> self(this);
    mSticker = engine::Ref<StretchedSticker>(StretchedSticker::Follow(widgetContainer.Get(), *this, [self] {
        if (ResizeBoxSticker* s = self.Get()) s->DoSticker();
    }));
}

void ResizeBoxSticker::DoSticker() {
    // When Follow applies at once it has not returned yet, so mSticker is still null here and has
    // to be looked up.
    if (!mSticker) mSticker = engine::Ref<StretchedSticker>(GCOptimize::X_GetComponent<StretchedSticker>(widgetContainer.Get()));
    const StretchedSticker* sticker = mSticker.Get();
    if (!widgetContainer || !sticker) return;
    const engine::Vector3 s = widgetContainer->transform().localScale();
    // With s.x 0.5, raw width 105 and no padding, 52.5 rounds to the even 52 and W is 60.
    const float W = std::nearbyint(s.x * (static_cast<float>(sticker->rawWidth()) - borderPadding.x)) + 8;
    const float H = std::nearbyint(s.y * (static_cast<float>(sticker->rawHeight()) - borderPadding.y)) + 8;
    engine::UiWidget* widget = mWidget.Get();
    if (engine::BoxCollider* box = mBox.Get(); autoResizeBoxCollider && box) {
        box->size = engine::Vector3{W, H, 0};
        if (widget) {
            // With W 60, a pivot x of 0 puts the centre at 30 and a pivot x of 0.5 puts it at 0.
            const engine::Vector2 p = widget->pivotOffset();
            box->center = engine::Vector3{W * (0.5f - p.x), H * (0.5f - p.y), box->center.z};
        }
    }
    if (widget) widget->SetDimensions(static_cast<int>(W), static_cast<int>(H));
}
