/*
 * Enlarges a widget until it covers the distance between two marker objects, once the container
 * has been stretched. Awake gathers the references and gives DoSticker to
 * StretchedSticker::FollowAfter, which settles when it runs. DoSticker then measures the markers,
 * resizes the widget along one axis and hides the markers.
 */
#include "ui/widgets/WimbPhotoFill.h"

#include <algorithm>

#include "engine/FieldTable.h"
#include "foundation/GCOptimize.h"

void WimbPhotoFill::Register() { engine::FieldTable::RegisterComponent<WimbPhotoFill>(kTypeName); }

void WimbPhotoFill::RegisterFields(engine::FieldTable& table) {
    table.Add("topPosition", &WimbPhotoFill::topPosition);
    table.Add("bottomPosition", &WimbPhotoFill::bottomPosition);
    table.Add("Container", &WimbPhotoFill::Container);
    table.Add("scalingInt", &WimbPhotoFill::scalingInt);
}

void WimbPhotoFill::Awake() {
    mTransformCache = &transform();
    mDragControl = engine::Ref<engine::UiWidget>(GCOptimize::X_GetComponent<engine::UiWidget>(&sceneObject()));
    // mSticker is set before a sticker that has started fills at once.
    mSticker = engine::Ref<StretchedSticker>(GCOptimize::X_GetComponent<StretchedSticker>(Container.Get()));
    StretchedSticker::FollowAfter(Container.Get(), *this, [this] { DoSticker(); }, true);
}

void WimbPhotoFill::DoSticker() {
    if (!mSticker) mSticker = engine::Ref<StretchedSticker>(GCOptimize::X_GetComponent<StretchedSticker>(Container.Get()));
    engine::UiWidget* widget = mDragControl.Get();
    engine::SceneObject* top = topPosition.Get();
    engine::SceneObject* bottom = bottomPosition.Get();
    if (!Container || !mSticker || !widget || !top || !bottom || !mTransformCache) return;
    const engine::Vector3 T = mTransformCache->InverseTransformPoint(top->transform().position());
    const engine::Vector3 B = mTransformCache->InverseTransformPoint(bottom->transform().position());
    widget->SetAspect(engine::UiAspect::Free);
    // This comes before the size is read below, so the pixel-perfect size is the least the widget
    // can end up with.
    widget->MakePixelPerfect();
    switch (scalingInt) {
        case ScalingUI::Landscape:
            // A span of 100.2 rounds up to 101 and, being odd, becomes 102: a width of 80 grows to
            // 102, while a width of 120 stays.
            widget->SetWidth(std::max(widget->width(), StretchedSticker::EvenSpan(T.x - B.x)));
            break;
        case ScalingUI::Portrait:
            widget->SetHeight(std::max(widget->height(), StretchedSticker::EvenSpan(T.y - B.y)));
            break;
        case ScalingUI::None:
            break;
    }
    top->SetActive(false);
    bottom->SetActive(false);
}
