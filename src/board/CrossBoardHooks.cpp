// The board's hooks into the boss creatures: the handler on a creature bubble's attached
// object, the landing hit test, and the sprite-frame animations of their faces.
#include "assets/AssetBundleManager.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "board/ScopedList.h"
#include "engine/UiAtlas.h"
#include "engine/UiSprite.h"
#include "engine/UiSpriteAnimation.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

// A function-local static returned by reference gives the setter and AttackSpin one shared slot;
// it starts null and is ready even if a static initialiser elsewhere registers a source first.
CrossBoard::AttackSpinSource& AttackSpinHook() {
    static CrossBoard::AttackSpinSource source = nullptr;
    return source;
}

}  // namespace

void CrossBoard::SetAttackSpinSource(AttackSpinSource source) { AttackSpinHook() = source; }

// The source is asked on each call, so a value that changes during play applies from the next hit.
std::int32_t CrossBoard::AttackSpin() { return AttackSpinHook() ? AttackSpinHook()() : 0; }

// None for a null bubble, for one without an attached object, or when that object has no handler;
// the hooks below rely on this and then do nothing.
EntityAIHandler* CrossBoard::BossAIHandler(const BubbleWidget* bubble) {
    const engine::SceneObject* etc = bubble ? bubble->mBubbleEtc.Get() : nullptr;
    return etc ? GCOptimize::X_GetComponent<EntityAIHandler>(etc) : nullptr;
}

// Clears the neighbour-park flag only after the cast, so the mark a landing left in
// BossAIBubble_CheckHitted is not reset before SpellCast runs.
void CrossBoard::BossAIBubble_SpellCast(BubbleWidget* bubble) {
    if (EntityAIHandler* handler = BossAIHandler(bubble)) {
        handler->SpellCast();
        handler->SetNeighborPark(false);
    }
}

void CrossBoard::BossAIBubble_SkipCast(BubbleWidget* bubble) {
    if (EntityAIHandler* handler = BossAIHandler(bubble)) handler->SkipCast();
}

void CrossBoard::BossAIBubble_InitBoard(BubbleWidget* bubble) {
    if (EntityAIHandler* handler = BossAIHandler(bubble)) handler->InitBoard();
}

void CrossBoard::BossAIBubble_HideLifeBar(BubbleWidget* bubble) {
    EntityAIHandler* handler = BossAIHandler(bubble);
    if (engine::UiProgressBar* bar = handler ? handler->mLifeBar.Get() : nullptr) bar->sceneObject().SetActive(false);
}

bool CrossBoard::BossAIBubble_IsDead(BubbleWidget* bubble) {
    // Without an attached object the answer is the same as without a handler.
    EntityAIHandler* handler = BossAIHandler(bubble);
    return handler && handler->IsDead();
}

// The result says whether the creature is dead afterwards, not whether this hit landed: one
// already dead takes no damage and still gives true.
bool CrossBoard::BossAIBubble_Hitted(BubbleWidget* bubble) {
    EntityAIHandler* handler = BossAIHandler(bubble);
    if (!handler) return false;
    if (!handler->IsDead()) handler->Hitted(AttackSpin());
    return handler->IsDead();
}

void CrossBoard::BossAIBubble_CheckHitted(BubbleWidget* shooter) {
    if (!shooter) return;
    // An item shooter leaves before the scan, so no creature's park flag changes either.
    if (IsItemAVE(*shooter->mBubbleInfo)) return;
    const BlockPoint at = shooter->GetIsPoint();
    ScopedList<BlockPoint> rings;
    ScopedList<BlockPoint> beside;
    ScopedList<BubbleWidget*> found;
    BubblesFooter::GetNeighbor2Points(*rings, at, 2);
    BubblesFooter::GetNeighborPoints(at, *beside);
    // Widgets are gathered before the first hit, so the second loop does not read the grid again
    // while hits and BossAIBubble_DeadGrid run.
    for (std::int32_t i = 0; i < rings->Count(); ++i)
        if (BubbleWidget* w = Get(rings->Item(i))) found->Add(w);
    for (std::int32_t i = 0; i < found->Count(); ++i) {
        BubbleWidget* w = found->Item(i);
        if (!w || !IsBossAIBubble(*w->mBubbleInfo)) continue;
        EntityAIHandler* handler = BossAIHandler(w);
        if (!handler) continue;
        if (!handler->IsDead()) {
            const std::int32_t round = handler->HitRound();
            // HitRound sets the reach: 2 or more accepts any creature found in the rings, 1 only
            // one whose own point touches the landing cell, 0 none. A creature two cells away with
            // HitRound 1 is therefore not hit, and its park flag is cleared.
            if (round >= 2 || (round == 1 && beside->Contains(w->GetIsPoint()))) {
                handler->SetNeighborPark(true);
                BossAIBubble_Hitted(w);
            } else {
                handler->SetNeighborPark(false);
            }
        }
        // Dead now or before: the puzzle clears it.
        if (handler->IsDead())
            if (IPuzzleContext* pc = PC()) pc->BossAIBubble_DeadGrid(w);
    }
}

void CrossBoard::BossAIBubble_TutoFace(engine::UiSprite* FACE, std::int32_t BossType) {
    // Guards the table index below: 2000 reads entry 0 and 2010 entry 10, the last of the 11.
    if (BossType < BubbleType::BlackCat || BossType > BubbleType::Eagle) {
        FWDebugUtil::LogWarning("[CrossBoard] BossAIBubble_TutoFace: type {0} is no creature face (2000 to 2010)",
                                BossType);
        return;
    }
    engine::UiSpriteAnimation* animation = FACE ? FACE->sceneObject().GetComponent<engine::UiSpriteAnimation>() : nullptr;
    if (FACE) {
        // If the atlas does not load, the sprite keeps its present atlas and frame, yet an
        // animation on the object still starts.
        if (auto* atlas = Plumo::AssetBundleManager::Load<engine::UiAtlas>(ATLAS_BossAI[BossType - BubbleType::BlackCat])) {
            FACE->SetAtlas(atlas);
            FACE->SetSpriteName("idle-01");
        }
    }
    if (animation) BossAIBubble_PlayAnimation(animation, "idle-", true, 4);
}

void CrossBoard::BossAIBubble_PlayAnimation(engine::UiSpriteAnimation* animCtrl, const std::string& prefix,
                                            bool isLoop, std::int32_t fps) {
    if (!animCtrl) return;
    animCtrl->framesPerSecond = fps;
    animCtrl->namePrefix = prefix;
    animCtrl->loop = isLoop;
    // The restart comes after the new prefix and speed are set, so it begins on the new frames.
    animCtrl->ResetToBeginning();
    animCtrl->Play();
}

void CrossBoard::BossAIBubble_LockFrame(engine::UiSpriteAnimation* animCtrl) {
    if (!animCtrl) return;
    // Rewinding before the pause holds the first frame instead of the one showing.
    animCtrl->ResetToBeginning();
    animCtrl->Pause();
}
