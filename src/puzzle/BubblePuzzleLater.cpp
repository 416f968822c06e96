// The operations of boosters, in-level tutorials, rotary wheels, clouds and creators, in
// the least form the turn needs until they are built.
#include "puzzle/BubblePuzzle.h"

#include "assets/TemplatePoolExtensions.h"
#include "foundation/log/FWDebugUtil.h"

// ---- Boosters and the guide area ---------------------------------------------------------
void BubblePuzzle::CheckUnlockItem() {}
void BubblePuzzle::SetItemActiveCallback() {}
bool BubblePuzzle::UseItem(std::int32_t) { return false; }
void BubblePuzzle::ItemCancel() {}
void BubblePuzzle::ShowGuideArea() {}
void BubblePuzzle::GuideAreaActive(bool) {}

// ---- In-level tutorials and the award ----------------------------------------------------
void BubblePuzzle::ShowAwardRadishBoard(bool) {}
void BubblePuzzle::ShowItemPopupTutorial() {}

// ---- Rotary wheels -------------------------------------------------------------------------
void BubblePuzzle::SetRotaryUnlinkHitBubble(BubbleWidget* shot) {
    if (!shot) return;
    FWDebugUtil::LogWarning("[BubblePuzzle] the shot's landing cell was taken; the shot goes back to its pool");
    TemplatePoolExtensions::GreenRecycle(&shot->sceneObject());
}
engine::Routine BubblePuzzle::CoRotaryWheelPump() { co_return; }

// ---- Clouds and creators -----------------------------------------------------------------
void BubblePuzzle::SetRemainCloudState() {}
void BubblePuzzle::CloudBubble(TimeCallback callback) {
    if (callback) callback(0);
}
void BubblePuzzle::CreateBubble(std::int32_t, std::int32_t, TimeCallback callback) {
    if (callback) callback(0);
}
