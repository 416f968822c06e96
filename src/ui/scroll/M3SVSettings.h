// The layout objects of a scroll area, without behaviour: set in templates, rewritten by
// the constraint sticker and read by the scripts.
//
// Template fields: "TopSticker" (an anchor at the centre of the scroll area), "TabBarIn" (a
// UiWidget: a thin bar along the area), "tabGo" (the content object inside the scroll
// view), "dragInst" (the BoxCollider that drags the view).
#pragma once

#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UiWidget.h"

namespace engine {
class FieldTable;
}

class M3SVSettings : public engine::Component {
public:
    static constexpr const char* kTypeName = "M3SVSettings";

    engine::Ref<engine::SceneObject> TopSticker;
    engine::Ref<engine::UiWidget> TabBarIn;
    engine::Ref<engine::SceneObject> tabGo;
    engine::Ref<engine::BoxCollider> dragInst;

    static void Register();
    static void RegisterFields(engine::FieldTable& table);
};
