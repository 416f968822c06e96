#include "board/EntityAIHandler.h"

#include "board/BubbleWidget.h"

std::int32_t EntityAIHandler::GetIsBubbleType() const {
    const engine::SceneObject* parent = mBubbleParent.Get();
    const BubbleWidget* bubble = parent ? parent->GetComponent<BubbleWidget>() : nullptr;
    return bubble && bubble->mBubbleInfo ? bubble->mBubbleInfo->t : kNoBubbleType;
}
