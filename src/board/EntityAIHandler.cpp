#include "board/EntityAIHandler.h"

#include "board/BubbleWidget.h"

std::int32_t EntityAIHandler::GetIsBubbleType() const {
    const engine::SceneObject* parent = mBubbleParent.Get();
    const BubbleWidget* bubble = parent ? parent->GetComponent<BubbleWidget>() : nullptr;
    return bubble && bubble->mBubbleInfo ? bubble->mBubbleInfo->t : kNoBubbleType;
}

void EntityAIHandler::Hitted(std::int32_t value) {
    if (!WasAttacked()) return;
    mLife = mLife - value < 0 ? 0 : mLife - value;
    if (engine::UiProgressBar* bar = mLifeBar.Get())
        bar->SetValue(HEALTH > 0 ? static_cast<float>(mLife) / static_cast<float>(HEALTH) : 0.0f);
    OnHitted();
}
