/*
 * Turns the type in a bubble's record into the set-up that dresses its widget. Install hands Apply
 * to BubbleWidget as its set-up hook, so the widget code reaches the creature and look set-ups
 * without naming this class. Apply then calls either a method of the widget or a static set-up of
 * this class, and ends with a placing step for leaves.
 */
#include "elements/BubbleSetup.h"

#include "board/BubbleType.h"
#include "board/BubbleWidget.h"

void BubbleSetup::Install() { BubbleWidget::SetSetupHook(&BubbleSetup::Apply); }

void BubbleSetup::Apply(BubbleWidget& w) {
    using T = BubbleType;
    // The record is read without a check, so the widget must have its mBubbleInfo before the hook
    // runs.
    switch (w.mBubbleInfo->t) {
        case T::Normal: w.SetNormal(); break;
        case T::IceCube: SetIceCube(w); break;
        case T::Copy: SetCopy(w); break;
        case T::Fusion: w.SetFusion(); break;
        case T::GhostEnable:
        case T::GhostDisable: w.SetGhost(); break;
        case T::Morph: w.SetMorph(); break;
        // The three balloons share a set-up that receives nothing but the widget, so any
        // difference between them has to come from the widget or its record.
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
        // These types leave the widget as it was. Without their own cases they would fall to the
        // default and be given the type sprite.
        case T::BoxingLargeBalloon:
        case T::BoxingWood:
        case T::BoxingIceCube: break;
        default: w.SetBubbleTypeSprite(); break;
    }
    // Runs after the switch, so SetLeaves has already dressed the widget when the leaves are
    // arranged.
    if (w.mBubbleInfo->t == T::Leaves) w.SetArrangePosition();
}
