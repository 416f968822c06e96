/*
 * Keeps an object attached to a chosen point of a container's stretched rectangle. Waking
 * subscribes to the container's sticker, and each notification runs DoSticker, which recomputes
 * the rectangle from the sticker's raw size and the container's local scale and position, then
 * moves the object.
 */
#include "ui/widgets/DelegateSticker.h"

#include <cmath>

#include "engine/FieldTable.h"
#include "foundation/GCOptimize.h"

void DelegateSticker::Register() { engine::FieldTable::RegisterComponent<DelegateSticker>(kTypeName); }

void DelegateSticker::RegisterFields(engine::FieldTable& table) {
    table.Add("widgetContainer", &DelegateSticker::widgetContainer);
    table.Add("side", &DelegateSticker::side);
    table.Add("borderPadding", &DelegateSticker::borderPadding);
}

void DelegateSticker::Awake() {
    // The callback holds a reference and checks it, so a stretch that arrives after this object is
    // destroyed does nothing.
    engine::Ref<DelegateSticker> self(this);
    mSticker = engine::Ref<StretchedSticker>(StretchedSticker::Follow(widgetContainer.Get(), *this, [self] {
        if (DelegateSticker* s = self.Get()) s->DoSticker();
    }));
}

void DelegateSticker::DoSticker() {
    if (!mSticker) mSticker = engine::Ref<StretchedSticker>(GCOptimize::X_GetComponent<StretchedSticker>(widgetContainer.Get()));
    const StretchedSticker* sticker = mSticker.Get();
    if (!widgetContainer || !sticker) return;
    const engine::Transform& container = widgetContainer->transform();
    const engine::Vector3 s = container.localScale();
    const engine::Vector3 p = container.localPosition();
    const float w = s.x * static_cast<float>(sticker->rawWidth());
    const float h = s.y * static_cast<float>(sticker->rawHeight());
    // Stored before padding is added, so padRect describes the container alone.
    mPadRect = engine::Vector4{p.x - w * 0.5f, p.y - h * 0.5f, w, h};
    // These edges are in the space of the container's parent but are applied as this object's
    // local position, so the two parents' spaces must coincide for the pin to line up.
    const float left = p.x - w * 0.5f, right = p.x + w * 0.5f, top = p.y + h * 0.5f, bottom = p.y - h * 0.5f;
    float x = left, y = bottom;
    switch (side) {
        case Side::None: x = left; y = bottom; break;
        case Side::Top: x = p.x; y = top; break;
        case Side::Bottom: x = p.x; y = bottom; break;
        case Side::Left: x = left; y = p.y; break;
        case Side::Right: x = right; y = p.y; break;
        case Side::Center: x = p.x; y = p.y; break;
        case Side::TopLeft: x = left; y = top; break;
        case Side::TopRight: x = right; y = top; break;
        case Side::BottomLeft: x = left; y = bottom; break;
        case Side::BottomRight: x = right; y = bottom; break;
        default: x = left; y = bottom; break;  // outside the table: BottomLeft
    }
    // Padding is added, not turned inward: for a 1080 x 1920 area centred on zero, TopRight with
    // padding (-20, -30) gives (520, 930), while positive values would push the object outside.
    x += borderPadding.x;
    y += borderPadding.y;
    const engine::Vector3 now = transform().localPosition();
    const engine::Vector3 to{std::nearbyint(x), std::nearbyint(y), std::nearbyint(now.z)};
    // Skips the write when nothing moved, so repeated stretches of the same size leave the
    // transform untouched.
    if (!(to == now)) transform().SetLocalPosition(to);
}
