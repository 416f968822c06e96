/*
 * Turns a booster's state into one of four looks: locked, unlimited, counted or none left. Awake
 * finds the children and the icon, then applies the locked look. From then on SetData picks the
 * look, Show switches the children and SetIcon sets the picture.
 */
#include "elements/ItemStateHandler.h"

#include <string>
#include <utility>

#include "board/BubbleSprite.h"
#include "engine/FieldTable.h"
#include "foundation/GCOptimize.h"
#include "ui/tools/M5UIPrefs.h"

void ItemStateHandler::Awake() {
    mTrans = &transform();
    engine::SceneObject* self = &sceneObject();
    mItemPlus = engine::Ref<engine::SceneObject>(M5UIPrefs::GO_FindCall_X(self, "ADD"));
    mItemCount = engine::Ref<engine::SceneObject>(M5UIPrefs::GO_FindCall_X(self, "COUNT"));
    mPopItem = engine::Ref<engine::UiSprite>(GCOptimize::X_GetComponent<engine::UiSprite>(self));
    mItemUnlimit = engine::Ref<engine::SceneObject>(M5UIPrefs::GO_FindCall_X(self, "UNLIMIT"));
    mItemLock = engine::Ref<engine::SceneObject>(M5UIPrefs::GO_FindCall_X(self, "LOCK"));
    mGlowItem = engine::Ref<engine::SceneObject>(M5UIPrefs::GO_FindCall_X(self, "POP/GLOW"));
    if (engine::SceneObject* count = mItemCount.Get()) mCountText = engine::Ref<engine::UiLabel>(GCOptimize::X_GetComponent<engine::UiLabel>(count));
    if (engine::UiLabel* label = mCountText.Get()) label->SetText(std::string());
    // Has to come last: Show and SetIcon work through the refs filled above and skip whatever is
    // still empty.
    ResetToLockInit();
}

void ItemStateHandler::Show(bool lock, bool unlimit, bool plus, bool count, bool glow) {
    // Each look states all five flags, so no mark of the previous look stays visible.
    const std::pair<engine::SceneObject*, bool> children[] = {
        {mItemLock.Get(), lock}, {mItemUnlimit.Get(), unlimit}, {mItemPlus.Get(), plus},
        {mItemCount.Get(), count}, {mGlowItem.Get(), glow}};
    for (const auto& [child, shown] : children)
        if (child) child->SetActive(shown);
}

void ItemStateHandler::SetIcon(std::int32_t type) {
    engine::UiSprite* icon = mPopItem.Get();
    if (!icon) return;
    // The sign is tested first so that GetUri is not called with the -1 that means no icon.
    icon->SetSpriteName(type < 0 ? std::string() : std::string(BubbleSprite::GetUri(type)));
    icon->MarkAsChanged();
}

void ItemStateHandler::ResetToLockInit() {
    Show(true, false, false, false, false);
    SetIcon(-1);
}

void ItemStateHandler::SetData(bool /*isActive*/, bool isUnlock, bool isUnlimit, std::int32_t type,
                               std::int32_t count) {
    if (!isUnlock) {
        ResetToLockInit();
        return;
    }
    // The lock beats unlimited, and unlimited beats the count: an unlocked, unlimited booster with
    // count 0 shows the mark, not the plus.
    if (isUnlimit) {
        Show(false, true, false, false, true);
    } else if (count > 0) {
        Show(false, false, false, true, false);
        // The number is written only in this look; the others hide the badge and leave its old
        // text in place.
        if (engine::UiLabel* label = mCountText.Get()) label->SetText(GCOptimize::X_IntToString(count));
    } else {
        Show(false, false, true, false, false);
    }
    SetIcon(type);
}

void ItemStateHandler::Register() { engine::FieldTable::RegisterComponent<ItemStateHandler>(kTypeName); }
