// The car generator: a plain object owned by the farm scene that brings cars in and keeps
// their waiting queue and slots. Its production, queue and slots are filled with the car
// agents; the farm scene's calls stand here with their final forms.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Object.h"
#include "engine/SceneObject.h"

class CarAIScript;

class CarGenerator {
public:
    // The waiting-zone template.
    static constexpr const char* Uri = "addons/pembies/TrafficCarZone";

    float mTimeToProduce = 0;
    float mElapsedTime = 0;
    // Parent of every car made: the farm's scroll content.
    engine::Ref<engine::SceneObject> mCarsParent;

    // Reads the waiting slots; filled with the car agents.
    void CreateWaitingZone();
    void Init();
    void DeInit();
    // The production step, every frame; filled with the car agents.
    void OnUpdateProduce();

    // Queues the car at `index` (an ordinary car at the tail); filled with the car agents.
    static void GoToZoneWaitCar(CarAIScript* car, std::int32_t index);
    // Drives a queued car to its slot; filled with the car agents.
    static void GoToCarWaitingZone(CarAIScript* car);
    // Makes the head of the queue a wave car; filled with the car agents.
    static void DoCarInGroupAtFirst();
};
