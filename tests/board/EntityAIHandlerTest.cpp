// The creature base as the board reaches it: its entry points do nothing, and it reads its
// owning bubble's type (3000 without one, or once that bubble is gone).
#include <gtest/gtest.h>

#include <memory>

#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/EntityAIHandler.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace {

class Creature : public EntityAIHandler {};

TEST(EntityAIHandler, ReadsTheTypeOfItsOwningBubble) {
    engine::Runtime runtime;
    auto* creature = engine::SceneObject::Create("creature")->AddComponent<Creature>();
    EXPECT_EQ(creature->mTrans, &creature->transform());
    EXPECT_EQ(creature->GetIsBubbleType(), 3000);
    engine::SceneObject* bubble = engine::SceneObject::Create("bubble");
    BubbleWidget* widget = bubble->AddComponent<BubbleWidget>();
    widget->mBubbleInfo = std::make_shared<BubbleData::Bubble>(0, 0, 0, BubbleType::Glowworm);
    creature->mBubbleParent = bubble;
    EXPECT_EQ(creature->GetIsBubbleType(), BubbleType::Glowworm);
    EXPECT_TRUE(creature->WasAttacked());
    creature->OnMatchHitted(widget);
    creature->SpellCast();
    engine::Object::DestroyImmediate(bubble);
    EXPECT_EQ(creature->GetIsBubbleType(), 3000);
}

}  // namespace
