// One mark of the guide area: while a special shooter is aimed, every cell its shot would
// reach gets a mark under the board object. A mark shows one of three pictures: the ring
// over a bubble, the area picture of a wood or ice piece, or the marker of an empty cell.
// The mark's component lives above the puzzle; it fills Create when it registers (while
// Create is empty, or the pool yields nothing, no mark is made). Main thread only.
#pragma once

#include "board/Bubble.h"

namespace engine {
class SceneObject;
}

class IGuideAreaMarker {
public:
    // The mark's object: the puzzle places it and gives it back to its pool.
    virtual engine::SceneObject& MarkerObject() = 0;

    // The ring when `isSpecial` is false, the area picture when it is true; the empty-cell
    // marker off.
    virtual void ShowGuideArea(bool isSpecial) = 0;
    // Only the empty-cell marker.
    virtual void ShowGuideAreaEmpty() = 0;
    // The area picture and the empty-cell marker off; the ring keeps its state.
    virtual void TurnOff() = 0;

    // Size the ring for the bubble, or pick and size the area picture of a wood or an ice
    // piece (the piece shape is the record's `c`).
    virtual void MakeSprite(const BubbleData::Bubble& bubbleInfo) = 0;
    virtual void SetWoodSprite(const BubbleData::Bubble& bubbleInfo) = 0;
    virtual void SetIceCubeSprite(const BubbleData::Bubble& bubbleInfo) = 0;

    // A new mark under `parent2` at local position zero; none when none is made.
    using Factory = IGuideAreaMarker* (*)(engine::SceneObject* parent2);
    static inline Factory Create = nullptr;

protected:
    ~IGuideAreaMarker() = default;
};
