// Sizes its object's widget (and, with autoResizeBoxCollider, its box collider) to the
// container's stretched size: W = round(s.x * (rawWidth - borderPadding.x)) + 8 and
// H = round(s.y * (rawHeight - borderPadding.y)) + 8, s the container's local scale,
// halves to even. The collider gets the size (W, H, 0) and, with a widget, the centre
// (W * (0.5 - pivot x), H * (0.5 - pivot y), its old z).
//
// It listens to the container's sticker (`onStretched`): applied at once when the sticker
// has started, else registered, one-shot when the sticker runs once.
//
// Template fields: "widgetContainer" (a reference to the container's object),
// "autoResizeBoxCollider" (boolean), "borderPadding" ([x, y]).
#pragma once

#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/UiWidget.h"
#include "ui/widgets/StretchedSticker.h"

class ResizeBoxSticker : public engine::Component {
public:
    static constexpr const char* kTypeName = "ResizeBoxSticker";

    engine::Ref<engine::SceneObject> widgetContainer;
    bool autoResizeBoxCollider = false;
    engine::Vector2 borderPadding{0, 0};

    void DoSticker();

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;

private:
    engine::Ref<engine::UiWidget> mWidget;
    engine::Ref<engine::BoxCollider> mBox;
    engine::Ref<StretchedSticker> mSticker;
};
