// A customer of the farm: the agent component on the customer template. Only what the farm scene
// needs of it stands here yet; its states, looks and moves are filled with the customer
// agents.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "farm/agents/EntityScript.h"

class CustrlScript : public EntityScript {
public:
    static constexpr const char* kTypeName = "CustrlScript";

    // Agent groups: ordinary, wave and tutorial customers.
    static constexpr std::int32_t CUSTRL_FIT = 0;
    static constexpr std::int32_t CUSTRL_SHOPPING_GROUP = 1;
    static constexpr std::int32_t CUSTRL_TUTORIAL = 2;

    std::int32_t mCustrlState = 0;
    std::int32_t mCustrlInGroup = CUSTRL_FIT;

    // Makes the object a fresh customer of the customer row `id`; filled with the customer
    // agents.
    void Init(std::int32_t id);
    // Sends the customer along the waiting path; filled with the customer agents.
    void GoToWayToWaitingZone();

    static void Register();
};
