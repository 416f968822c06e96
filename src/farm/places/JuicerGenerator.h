// The juice-machine generator: a plain object owned by the farm scene that places the
// machines, keeps their free list and hands machines to waiting customers in the fixed
// step. Filled with the juice machines; the farm scene's calls stand here with their final
// forms.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class JuicerGenerator {
public:
    // Parent of the machines: the farm's scroll content.
    engine::Ref<engine::SceneObject> mScrollParent;

    // Reads the placement points; filled with the juice machines.
    void CreateJuicerPath();
    void Init();
    void DeInit();
    // The dispatch step, every fixed step; filled with the juice machines.
    void OnUpdateFixed();

    // The number of placed machines.
    static std::int32_t GetCountOfMachine();
    // Places the machine of the current machine level; filled with the juice machines.
    static void DoMachinesUnlock();
    // Switches the machines' clicks; filled with the juice machines.
    static void ClickToEnlarge(bool isDragScroll);
    // The guide trail to the newest machine; filled with the juice machines.
    static void PlayJuicerTrailEffect(engine::Vector3 position1);
};
