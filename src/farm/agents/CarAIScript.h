// A car of the farm: the agent component on the car template. Only what the farm scene needs of
// it stands here yet; its states, looks and drives are filled with the car agents.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "farm/agents/EntityScript.h"
#include "engine/SceneObject.h"

class CarAIScript : public EntityScript {
public:
    static constexpr const char* kTypeName = "CarAIScript";
    // The car template.
    static constexpr const char* Uri = "addons/pembies/CarAI21000";

    // Agent groups: ordinary, wave and tutorial cars.
    static constexpr std::int32_t CAR_FIT = 0;
    static constexpr std::int32_t CAR_SHOPPING_GROUP = 1;
    static constexpr std::int32_t CAR_TUTORIAL = 2;

    std::int32_t mCarState = 0;
    std::int32_t mCarInGroup = CAR_FIT;

    // A car of the car row `id` spawned from the car template under `CustrlParent`, at
    // local scale 1 and initialised; none when the template gives no car.
    static CarAIScript* CreateCar(engine::SceneObject* CustrlParent, std::int32_t id);

    // Makes the object a fresh car of the car row `id`; filled with the car agents.
    void Init(std::int32_t id);

    static void Register();
};
