// The look of a pink spike (template "addons/pembies/SpikePink"): the spike sprite of child
// "BBL". Its wait list also paces the sleepy spike's blink.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "assets/RoutineTool.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"

class SpikePinkHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "SpikePinkHandler";
    static constexpr const char* kTemplate = "addons/pembies/SpikePink";

    // The random pauses between blinks: 2, 0.8, 1, 3 and 2 s (shared cached waits).
    static inline const std::array<const engine::WaitForSeconds*, 5> ArrayYieldWait{
        &RoutineTool::waitForSeconds_2, &RoutineTool::waitForSeconds_0_8, &RoutineTool::waitForSeconds_1,
        &RoutineTool::waitForSeconds_3, &RoutineTool::waitForSeconds_2};

    // An instance under `parent2` (none: the scene root); none when the pool yields none.
    static SpikePinkHandler* Create(engine::SceneObject* parent2);

    // The spike shows `file`: aspect free, native size.
    void SetSprite(std::string_view file);
    // The spike's depth; nothing without the spike.
    void SetSpriteDepth(std::int32_t value);

    static void Register();

    engine::Transform* mTrans = nullptr;
    engine::Ref<engine::UiSprite> mSpike;  // child "BBL"

protected:
    void Awake() override;
};
