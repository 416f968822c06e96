// The parking generator: a plain object owned by the farm scene that places the parking
// places, keeps their free lists and queues and hands places to queued cars in the fixed
// step. Filled with the parking places; the farm scene's calls stand here with their final
// forms.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class ParkingGenerator {
public:
    // Parent of the places: the farm's scroll content.
    engine::Ref<engine::SceneObject> mScrollParent;

    // Reads the placement points; filled with the parking places.
    void CreateParkingPlace();
    void Init();
    void DeInit();
    // The dispatch step, every fixed step without a car sent to a box; filled with the
    // parking places.
    void ParkingUpdateFixed();

    // Shows the number of available places; filled with the parking places.
    static void DoUpdateFreeParkingView();
    // Unlocks places up to the parking count; filled with the parking places.
    static void DoParkingsUnlock();
    // The guide trail to the newest owned place; filled with the parking places.
    static void PlayParkingTrailEffect(engine::Vector3 position1);
};
