// A number that rolls up on a label: ResetToBeginning(num, seconds) counts the label from 0
// to num over the time.
//
// When created it takes the label on its object and its object's instance id as text, the
// id of its tweens. ResetToBeginning stops what runs under that id without completing it,
// then runs a sequence with the id (removed when done) holding one float tween from 0 to
// num over the time (the default ease), which on every step sets the label: "0" while the
// floor of the value is 0, else the value through the shared formatter's "{0:#,###}" (a
// whole number, thousands grouped). Without a label nothing runs.
//
// Template type "WimbDigitalRoll" (no fields). Main thread only.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UiLabel.h"

class WimbDigitalRoll : public engine::Component {
public:
    static constexpr const char* kTypeName = "WimbDigitalRoll";

    engine::Ref<engine::UiLabel> mLabel;
    std::string SceneObjectUniqueIDStr;

    void ResetToBeginning(float num, float animationTime);

    // The text a step shows for `value`.
    static std::string RollText(float value);

    static void Register();

protected:
    void Awake() override;
};
