// The look of a winged balloon (template "addons/pembies/WingBalloon"): the balloon of
// child "BBL" between two wings, "wing0" in front and "wing1" behind; "wing1" is hidden
// when the object is created. The template's animation controller flaps the wings (state
// "wingIdle").
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"

class WingBalloonHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "WingBalloonHandler";
    static constexpr const char* kTemplate = "addons/pembies/WingBalloon";

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static WingBalloonHandler* CreateWing(engine::SceneObject* parent2);

    // The balloon's sprite name only: no aspect change, no resize.
    void SetSprite(std::string_view u);
    // The balloon at `value`, "wing0" at `value` + 1, "wing1" at `value` - 1.
    void SetWingDepth(std::int32_t value);

    static void Register();

    engine::Ref<engine::UiSprite> wing0;     // child "wing0"
    engine::Ref<engine::UiSprite> wing1;     // child "wing1"
    engine::Ref<engine::UiSprite> mBalloon;  // child "BBL"
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;
};
