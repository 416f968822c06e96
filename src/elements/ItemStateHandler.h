// One booster slot of the puzzle screen (bomb, rocket or rainbow): the slot object's own
// sprite is the booster's icon, and its children show the state:
//   "ADD" the plus sign (none left), "COUNT" the count badge with its label,
//   "UNLIMIT" the unlimited mark, "LOCK" the lock, "POP/GLOW" the glow of an unlimited one.
// It only shows what the controller sets (IItemStateView); it keeps no booster state.
//
// Set-up, when the object is created, in this order: the transform, "ADD", "COUNT", the own
// sprite, "UNLIMIT", "LOCK", "POP/GLOW", the label of "COUNT" (its text emptied), then the
// locked look. A missing count label leaves the badge without a new number; a missing
// child is left as it is by the looks that show or hide it.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"
#include "engine/UiSprite.h"
#include "puzzle/IItemStateView.h"

class ItemStateHandler : public engine::Component, public IItemStateView {
public:
    static constexpr const char* kTypeName = "ItemStateHandler";

    // The locked look: the lock shown; the unlimited mark, plus, count and glow hidden; no
    // icon (the icon redraws).
    void ResetToLockInit();
    // Not unlocked: the locked look. Unlocked and unlimited: the mark and the glow with the
    // booster's icon. Limited with a count above 0: the badge with the count and the icon.
    // Limited with none left: the plus and the icon.
    void SetData(bool isActive, bool isUnlock, bool isUnlimit, std::int32_t type, std::int32_t count) override;

    static void Register();

    engine::Ref<engine::SceneObject> mItemPlus;
    engine::Ref<engine::SceneObject> mItemLock;
    engine::Ref<engine::SceneObject> mItemUnlimit;
    engine::Ref<engine::SceneObject> mItemCount;
    engine::Ref<engine::SceneObject> mGlowItem;
    engine::Ref<engine::UiSprite> mPopItem;
    engine::Ref<engine::UiLabel> mCountText;
    engine::Transform* mTrans = nullptr;

protected:
    void Awake() override;

private:
    // Shows each of the five children as told; a missing one is skipped.
    void Show(bool lock, bool unlimit, bool plus, bool count, bool glow);
    void SetIcon(std::int32_t type);
};
