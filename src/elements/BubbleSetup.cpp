#include "elements/BubbleSetup.h"

#include <string_view>

#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/EntityAIHandler.h"
#include "elements/BossAICreators.h"

namespace {

// The creature of `type` under the bubble, named `name`, with its body `width` wide.
void SetCreature(BubbleWidget& w, std::int32_t type, std::string_view name, float width) {
    const BossAICreators::Creator create = BossAICreators::Find(type);
    if (!create) return;
    EntityAIHandler* creature = create(&w.sceneObject());
    if (!creature) return;
    creature->SetSpriteDepth(w.MainDepth() + 6);
    engine::SceneObject& object = creature->sceneObject();
    object.SetName(std::string(name));
    creature->mBubbleParent = &w.sceneObject();
    w.mBubbleEtc = &object;
    engine::Transform& t = creature->transform();
    if (engine::UiSprite* body = creature->mSprite.Get(); body && body->width() > 0) {
        const float scale = width / static_cast<float>(body->width());
        t.SetLocalScale({scale, scale, scale});
    }
    t.SetLocalPosition({0, 0, 0});
    creature->Reset();
}

float P() { return BubblesFooter::PixelSizeF; }

}  // namespace

void BubbleSetup::Install() { BubbleWidget::SetSetupHook(&BubbleSetup::Apply); }

void BubbleSetup::Apply(BubbleWidget& w) {
    using T = BubbleType;
    switch (w.mBubbleInfo->t) {
        case T::Normal: w.SetNormal(); break;
        case T::IceCube: SetIceCube(w); break;
        case T::Copy: SetCopy(w); break;
        case T::Fusion: w.SetFusion(); break;
        case T::GhostEnable:
        case T::GhostDisable: w.SetGhost(); break;
        case T::Morph: w.SetMorph(); break;
        case T::BalloonBomb:
        case T::BalloonRocket:
        case T::BalloonRainbow: SetItemBubble(w); break;
        case T::Bomb: SetItemBomb(w); break;
        case T::Rocket: SetItemRocket(w); break;
        case T::Rainbow: w.SetItemRainbow(); break;
        case T::Lightning: SetLightning(w); break;
        case T::FruitPackItem: SetFruitBoxBubble(w); break;
        case T::JuiceCupItem: SetJuiceCupBubble(w); break;
        case T::GoldCoin: SetGoldCoin(w); break;
        case T::Wood: w.SetWood(); break;
        case T::RotaryWheel: w.SetRotaryWheel(); break;
        case T::LargeBalloon: w.SetLargeBalloon(); break;
        case T::Pinata: w.SetPinata(); break;
        case T::Leaves: w.SetLeaves(); break;
        case T::WaterFog: SetWaterFog(w); break;
        case T::Cloud: SetCloud(w); break;
        case T::Spike: SetSpike(w); break;
        case T::SpikeEnable:
        case T::SpikeDisable: SetSleepySpike(w); break;
        case T::WaterBomb: SetWaterBomb(w); break;
        case T::Rope: w.SetRope(); break;
        case T::Wing: SetWing(w); break;
        case T::Bee: w.SetCreateBee(); break;
        case T::Ladybird: w.SetCreateLadybird(); break;
        case T::BlackCat: SetCreateCatAI(w); break;
        case T::Dog: SetCreateDogAI(w); break;
        case T::Sparrow: SetCreateSparrowAI(w); break;
        case T::Owl: SetCreateOwlAI(w); break;
        case T::Tree: SetCreateTreeAI(w); break;
        case T::Spider: SetCreateSpiderAI(w); break;
        case T::Snake: SetCreateSnakeAI(w); break;
        case T::Worm: SetCreateWormAI(w); break;
        case T::Glowworm: SetCreateFireflyAI(w); break;
        case T::Waterballoon: SetWaterballoon(w); break;
        case T::ColorMine: SetColorMine(w); break;
        case T::ColorBottle: w.SetColorBottle(); break;
        case T::BoxingLargeBalloon:
        case T::BoxingWood:
        case T::BoxingIceCube: break;
        default: w.SetBubbleTypeSprite(); break;
    }
    if (w.mBubbleInfo->t == T::Leaves) w.SetArrangePosition();
}

void BubbleSetup::SetCreateCatAI(BubbleWidget& w) { SetCreature(w, BubbleType::BlackCat, "Cat", 1.8f * P()); }
void BubbleSetup::SetCreateDogAI(BubbleWidget& w) { SetCreature(w, BubbleType::Dog, "Dog", 2 * P()); }
void BubbleSetup::SetCreateWormAI(BubbleWidget& w) { SetCreature(w, BubbleType::Worm, "Worm", 3 * P()); }
void BubbleSetup::SetCreateSparrowAI(BubbleWidget& w) { SetCreature(w, BubbleType::Sparrow, "Sparrow", 2 * P()); }
void BubbleSetup::SetCreateTreeAI(BubbleWidget& w) { SetCreature(w, BubbleType::Tree, "TreeDemon", 3 * P() - 10); }
void BubbleSetup::SetCreateOwlAI(BubbleWidget& w) { SetCreature(w, BubbleType::Owl, "Owl", 3 * P()); }
void BubbleSetup::SetCreateFireflyAI(BubbleWidget& w) { SetCreature(w, BubbleType::Glowworm, "Worm", 2 * P() + 16); }
void BubbleSetup::SetCreateSnakeAI(BubbleWidget& w) { SetCreature(w, BubbleType::Snake, "Snake", 3 * P()); }
void BubbleSetup::SetCreateSpiderAI(BubbleWidget& w) { SetCreature(w, BubbleType::Spider, "Spider", 2 * P() + 16); }
