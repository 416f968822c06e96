// The looks of a balloon that shows one sprite of its own: the water balloon
// ("WaterBalloon"), the water bomb ("WaterBomb", which also carries a particle set for its
// flow) and the water fog ("WaterFog"), each a template below "addons/pembies/" with this
// handler on its root and the balloon sprite on child "BBL".
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"

class WaterBalloonHandler : public engine::Component {
public:
    static constexpr const char* kTypeName = "WaterBalloonHandler";
    static constexpr const char* kTemplate = "addons/pembies/WaterBalloon";
    static constexpr const char* kWaterBombTemplate = "addons/pembies/WaterBomb";
    static constexpr const char* kWaterFogTemplate = "addons/pembies/WaterFog";

    // Instances under `parent2` (none: the scene root); none when the pool yields none.
    static WaterBalloonHandler* Create(engine::SceneObject* parent2);
    static WaterBalloonHandler* CreateWaterBomb(engine::SceneObject* parent2);
    static WaterBalloonHandler* CreateWaterFog(engine::SceneObject* parent2);

    // The balloon shows `file`: aspect free, native size.
    void SetSprite(std::string_view file);

    static void Register();

    engine::Ref<engine::UiSprite> mBalloon;  // child "BBL"
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;
};
