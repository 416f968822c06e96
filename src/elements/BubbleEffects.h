// The burst effects the board asks for (board/IBubbleEffects.h). The blood-fill burst and
// the burning cat come with the burst-effect handlers; until they are built both entries
// show nothing, and the callers' waits stay as they are.
#pragma once

#include "board/IBubbleEffects.h"

class BubbleEffects final : public IBubbleEffects {
public:
    void AnimationBloodFillPang(BubbleWidget& bubble) override;
    void BurningCat(engine::Vector3 worldPosition) override;

    // Registers the one instance with the board.
    static void Register();
};
