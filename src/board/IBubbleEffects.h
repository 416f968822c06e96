// The bursts the board's own code asks for but whose looks live above it: the element
// handlers implement this and register it with CrossBoard::RegisterBubbleEffects. While
// none is registered nothing shows (the callers' waits stay as they are). Tests register a
// recorder. Main thread only.
#pragma once

#include "engine/Math.h"

class BubbleWidget;

class IBubbleEffects {
public:
    virtual ~IBubbleEffects() = default;

    // The blood-fill burst of a bubble (BubbleWidget::AnimationBloodFillPang).
    virtual void AnimationBloodFillPang(BubbleWidget& bubble) = 0;
    // The big burning burst of a dead creature, at a world position, without parent and at
    // unit scale.
    virtual void BurningCat(engine::Vector3 worldPosition) = 0;
};
