// The fruit-box generator: a plain object owned by the farm scene that places the boxes,
// keeps their free list and sends waiting cars to free boxes in the fixed step. Filled with
// the fruit boxes; the farm scene's calls stand here with their final forms.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class FruitGenerator {
public:
    // Parent of the boxes: the farm's scroll content.
    engine::Ref<engine::SceneObject> mScrollParent;

    // Reads the placement points; filled with the fruit boxes.
    void CreateFruitPath();
    void Init();
    void DeInit();
    // True while no box is free; filled with the fruit boxes.
    bool FreeBoxIsEmpty() const;
    // Sends a waiting car to a free box: true when a queued car went across the parking
    // zone; filled with the fruit boxes.
    bool FruitBoxLoadWay2();

    // The number of placed boxes.
    static std::int32_t GetCountOfPackbox();
    // The largest box level, 1 without a farm scene; filled with the fruit boxes.
    static std::int32_t GetPackboxMaxLevel();
    // Places the box of the current fruit box level; filled with the fruit boxes.
    static void DoPackboxsUnlock();
    // Switches the boxes' clicks; filled with the fruit boxes.
    static void ClickToEnlarge(bool isDragScroll);
    // The guide trail to the newest box; filled with the fruit boxes.
    static void PlayPackboxTrailEffect(engine::Vector3 position1);
};
