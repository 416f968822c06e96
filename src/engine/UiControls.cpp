/*
 * Holds the state of the controls and reacts when it is set. The slider and toggle store a new
 * value before running their delegates, so handlers read the new state, and a handler that sets
 * the same value again causes no further call. Template fields write the stored members without
 * going through the setters, so loading them runs no delegate.
 */
#include "engine/UiControls.h"

#include <algorithm>
#include <cmath>

#include "engine/FieldTable.h"
#include "engine/Time.h"

namespace engine {

void UiSlider::SetValue(float value) {
    // NaN is caught first because clamp would pass it through, and as NaN never equals the stored
    // value every set would then count as a change.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (clamped == mValue) return;
    mValue = clamped;
    EventDelegate::Execute(onChange);
}

void UiSlider::RegisterFields(FieldTable& table) {
    table.Add("value", FieldTable::Setter([](Component& c, const nlohmann::json& v, const FieldContext& context) {
        if (!v.is_number()) {
            context.Error("a slider's value is a number");
            return false;
        }
        static_cast<UiSlider&>(c).mValue = std::isnan(v.get<float>()) ? 0.0f : std::clamp(v.get<float>(), 0.0f, 1.0f);
        return true;
    }));
}

void UiToggle::SetValue(bool value) {
    if (value == mValue) return;
    mValue = value;
    EventDelegate::Execute(onChange);
}

void UiToggle::RegisterFields(FieldTable& table) {
    table.Add("value", &UiToggle::mValue);
    table.Add("activeWidget", &UiToggle::activeWidget);
    table.Add("interactable", &UiToggle::interactable);
}

void UiInput::SetValue(std::string value) {
    mValue = std::move(value);
    // The label is given the stored member, since the parameter has been moved from by now.
    if (UiLabel* own = label.Get()) own->SetText(mValue);
}

void UiInput::RegisterFields(FieldTable& table) {
    table.Add("value", &UiInput::mValue);
    table.Add("label", &UiInput::label);
    table.Add("interactable", &UiInput::interactable);
}

// Without a label the length is 0, so a running typewriter stops at its next Update.
int UiTypewriter::Length() const {
    const UiLabel* label = GetComponent<UiLabel>();
    return label ? static_cast<int>(label->text().size()) : 0;
}

void UiTypewriter::ResetToBeginning() {
    mShown = 0;
    mElapsed = 0;
    mRunning = true;
}

void UiTypewriter::Finish() {
    mShown = Length();
    mRunning = false;
}

void UiTypewriter::Update() {
    if (!mRunning) return;
    mElapsed += Time::deltaTime();
    // The count comes from the total time, so fractions of a character are not lost between
    // frames: 0.12 s at 20 per second is 2.4, shown as 2. A negative rate counts as 0. The limit
    // to the text's length is applied in double, before the cast could overflow.
    const double typed = std::floor(static_cast<double>(mElapsed) * std::max(charsPerSecond, 0));
    mShown = static_cast<int>(std::min(typed, static_cast<double>(Length())));
    if (mShown >= Length()) mRunning = false;
}

void UiTypewriter::RegisterFields(FieldTable& table) {
    table.Add("charsPerSecond", &UiTypewriter::charsPerSecond);
    table.Add("running", &UiTypewriter::mRunning);
}

void UiTweenScale::RegisterFields(FieldTable& table) { table.Add("value", &UiTweenScale::value); }

void UiControls::Register() {
    FieldTable::RegisterComponent<UiSlider>(UiSlider::kTypeName);
    FieldTable::RegisterComponent<UiToggle>(UiToggle::kTypeName);
    FieldTable::RegisterComponent<UiInput>(UiInput::kTypeName);
    FieldTable::RegisterComponent<UiTypewriter>(UiTypewriter::kTypeName);
    FieldTable::RegisterComponent<UiTweenScale>(UiTweenScale::kTypeName);
}

}  // namespace engine
