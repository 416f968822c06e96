// The customer generator: a plain object owned by the farm scene that brings customers in
// and keeps their waiting list. Its production and waiting list are filled with the
// customer agents; the farm scene's calls stand here with their final forms.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Object.h"
#include "engine/SceneObject.h"

class CustrlScript;

class CustrlGenerator {
public:
    // The customer template.
    static constexpr const char* Uri = "addons/pembies/customer31000";

    float mTimeToProduce = 0;
    float mElapsedTime = 0;
    // Parent of every customer made: the farm's scroll content.
    engine::Ref<engine::SceneObject> mCustrlParent;

    void Init();
    void DeInit();
    // The production step, every frame; filled with the customer agents.
    void OnUpdateProduce();

    // A customer of the customer row `id` spawned from the customer template under
    // `CustrlParent` and initialised; none when the template gives no customer.
    static CustrlScript* CreateCustomer(engine::SceneObject* CustrlParent, std::int32_t id);
};
