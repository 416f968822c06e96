/*
 * Counts a label up to a number with one tween, whose id is the object's instance id, so that a
 * new roll can find and stop the one before it.
 */
#include "ui/widgets/WimbDigitalRoll.h"

#include <cmath>

#include "engine/FieldTable.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWStringBuilder.h"

void WimbDigitalRoll::Register() { engine::FieldTable::RegisterComponent<WimbDigitalRoll>(kTypeName); }

void WimbDigitalRoll::Awake() {
    mLabel = engine::Ref<engine::UiLabel>(GCOptimize::X_GetComponent<engine::UiLabel>(&sceneObject()));
    SceneObjectUniqueIDStr = GCOptimize::X_IntToString(sceneObject().GetInstanceID());
}

std::string WimbDigitalRoll::RollText(float value) {
    // The # pattern has no digit for zero, so values from 0 up to 1 get their text here: 0.7 gives
    // "0". A value of -0.5 has the floor -1 and goes to the formatter.
    if (std::floor(value) == 0) return "0";
    return FWStringBuilder::FormatString("{0:#,###}", static_cast<double>(value));
}

void WimbDigitalRoll::ResetToBeginning(float num, float animationTime) {
    engine::UiLabel* label = mLabel.Get();
    if (!label) return;
    engine::Tweens::Kill(SceneObjectUniqueIDStr, false);
    // Both callbacks outlive this call, so they share the running value on the heap.
    auto value = std::make_shared<float>(0.0f);
    engine::Ref<engine::UiLabel> target(label);
    engine::Tween* roll = engine::Tweens::To([value] { return *value; },
                                             [value, target](float v) {
                                                 *value = v;
                                                 if (engine::UiLabel* l = target.Get()) l->SetText(RollText(v));
                                             },
                                             num, animationTime);
    // The roll ends silently with its label.
    engine::Tweens::CreateSequence()->SetId(SceneObjectUniqueIDStr)->SetLink(label)->SetAutoKill(true)->Append(roll);
}
