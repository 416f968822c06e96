// Pins its object to an edge, a corner or the centre of the container's stretched area:
// the rectangle s.x * rawWidth by s.y * rawHeight centred on the container's local
// position (s its local scale). The anchor comes from `side` (values outside the table
// act as BottomLeft), borderPadding is added, and x, y and the object's current local z
// are rounded halves to even; the local position is set only when it differs.
//
// It listens to the container's sticker like ResizeBoxSticker.
//
// Template fields: "widgetContainer" (a reference), "side" (Side's value),
// "borderPadding" ([x, y]).
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Vector4.h"
#include "ui/widgets/StretchedSticker.h"

class DelegateSticker : public engine::Component {
public:
    static constexpr const char* kTypeName = "DelegateSticker";

    enum class Side : std::int32_t {
        None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4, Center = 5,
        TopLeft = 6, TopRight = 7, BottomLeft = 8, BottomRight = 9
    };

    engine::Ref<engine::SceneObject> widgetContainer;
    Side side = Side::None;
    engine::Vector2 borderPadding{0, 0};

    void DoSticker();
    // The container's area at the last apply (x, y of its bottom-left corner, w, h).
    engine::Vector4 padRect() const { return mPadRect; }

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;

private:
    engine::Vector4 mPadRect;
    engine::Ref<StretchedSticker> mSticker;
};
