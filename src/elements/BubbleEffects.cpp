#include "elements/BubbleEffects.h"

#include "board/CrossBoard.h"

// Seam: the blood-fill burst of the bubble (a burst-effect handler).
void BubbleEffects::AnimationBloodFillPang(BubbleWidget& /*bubble*/) {}

// Seam: the burning cat ("addons/pembies/BurningCat") spawned at the world position without
// parent, at unit scale, and played.
void BubbleEffects::BurningCat(engine::Vector3 /*worldPosition*/) {}

void BubbleEffects::Register() {
    static BubbleEffects effects;
    CrossBoard::RegisterBubbleEffects(&effects);
}
