// Fits a scroll view between two markers and lays out its tab bar, after each stretch of
// the container (`onAfterStretched`, always registered, one-shot when the sticker runs
// once). It needs the scroll-view settings (M3SVSettings) on its own object.
//
// Apply: the markers' world positions T and B in the sticker's local space; the settings'
// TopSticker goes to (floor((T.x + B.x) / 2), floor((T.y + B.y) / 2), 0); W = |ceil(T.x -
// B.x)|, H = |ceil(T.y - B.y)|; SetConstraintScroll(W, H, kConstraint); both markers hidden.
//
// SetConstraintScroll needs the settings' tabGo and a scroll view on it or above it; by the
// axis (constraint & 15): Horizontal sets the view's clip region (0, 0, W, H), dragInst
// (W, H + 20, 0), h = floor((W - spacing) / 2), TabBarIn at (-floor(W / 2 - h), 0, 0) sized
// W x 2, tabGo at zero for HorizontalCenter, else (-h, 0, 0). Vertical: clip region, with
// c the clip softness y, dragInst (W + 20, H, 0), h = floor((H - spacing) / 2), l =
// ceil(((c + 2) * 2 + H) / 2 - h), TabBarIn at (0, l, 0) sized 2 x H, tabGo at (0, -h, 0)
// for VerticalBottom, zero for VerticalCenter, else (0, h, 0). Map: clip region and
// dragInst (W, H + 20, 0). Then the view saves its base position and restricts its
// content (not instantly).
//
// Template fields: "kTopPosition", "kBottomPosition", "widgetContainer" (references),
// "spacing" (integer, default 210), "kConstraint" (Constraint's value).
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/scroll/M3SVSettings.h"
#include "ui/widgets/StretchedSticker.h"

class ConstraintSticker : public engine::Component {
public:
    static constexpr const char* kTypeName = "ConstraintSticker";

    enum class Constraint : std::int32_t {
        None = 0, Horizontal = 1, Vertical = 2, Map = 3,
        VerticalBottom = 258, HorizontalCenter = 65537, VerticalCenter = 65538
    };
    static constexpr std::int32_t kAxisMask = 15;
    static constexpr std::int32_t kBottom = 256;
    static constexpr std::int32_t kCentre = 65536;

    engine::Ref<engine::SceneObject> kTopPosition;
    engine::Ref<engine::SceneObject> kBottomPosition;
    std::int32_t spacing = 210;
    Constraint kConstraint = Constraint::None;
    engine::Ref<engine::SceneObject> widgetContainer;

    void DoSticker();
    void SetConstraintScroll(std::int32_t W, std::int32_t H, Constraint constraint);

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;

private:
    engine::SceneObject* mGo = nullptr;
    engine::Ref<M3SVSettings> mSvSettings;
    engine::Ref<StretchedSticker> mSticker;
    engine::Transform* mTransformCache = nullptr;
};
