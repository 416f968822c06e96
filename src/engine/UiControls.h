// The widget toolkit's small controls, kept as records: what scripts and other components
// read and set on them. None of them draws or handles input on its own.
//
// UiSlider: `value` in 0..1 (a set is clamped; NaN gives 0); a set that changes it runs
// `onChange`.
// UiToggle: `value` (on or off), `activeWidget` (the widget shown while on), `onChange`
// (run when the value changes), `interactable`.
// UiInput: `value` (its text), `label` (its own label, which shows the text), `interactable`.
// UiTypewriter: types its label's text at `charsPerSecond`: `isActive()` while it runs;
// ResetToBeginning starts again from no character, Finish shows the whole text and stops.
// It counts characters only (UiLabel keeps the whole text).
// UiBitmapFont (UiLabel.h): a bitmap font carried by an object; labels take it.
// UiTweenScale: the toolkit's scale tween on buttons, as a record: `value` (the scale it
// holds) and whether it is enabled (the component's own flag).
//
// Template types and fields: "UiSlider" ("value"), "UiToggle" ("value", "activeWidget"
// {"ref"}, "interactable"), "UiInput" ("value", "label" {"ref"}, "interactable"),
// "UiTypewriter" ("charsPerSecond", "running"), "UiTweenScale" ("value").
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/EventDelegate.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/UiLabel.h"
#include "engine/UiWidget.h"

namespace engine {

class FieldTable;

class UiSlider : public Component {
public:
    static constexpr const char* kTypeName = "UiSlider";

    float value() const { return mValue; }
    void SetValue(float value);
    EventDelegate::List onChange;

    static void RegisterFields(FieldTable& table);

private:
    float mValue = 0;
};

class UiToggle : public Component {
public:
    static constexpr const char* kTypeName = "UiToggle";

    bool value() const { return mValue; }
    void SetValue(bool value);
    Ref<UiWidget> activeWidget;
    EventDelegate::List onChange;
    bool interactable = true;

    static void RegisterFields(FieldTable& table);

private:
    bool mValue = false;
};

class UiInput : public Component {
public:
    static constexpr const char* kTypeName = "UiInput";

    const std::string& value() const { return mValue; }
    // Stores the text and shows it on the input's label.
    void SetValue(std::string value);
    Ref<UiLabel> label;
    bool interactable = true;

    static void RegisterFields(FieldTable& table);

private:
    std::string mValue;
};

class UiTypewriter : public Component {
public:
    static constexpr const char* kTypeName = "UiTypewriter";

    int charsPerSecond = 20;
    bool isActive() const { return mRunning; }
    // The characters shown so far.
    int shown() const { return mShown; }
    void ResetToBeginning();
    void Finish();

    static void RegisterFields(FieldTable& table);

protected:
    void Update() override;

private:
    int Length() const;
    bool mRunning = false;
    int mShown = 0;
    float mElapsed = 0;
};

class UiTweenScale : public Component {
public:
    static constexpr const char* kTypeName = "UiTweenScale";

    Vector3 value{1, 1, 1};

    static void RegisterFields(FieldTable& table);
};

class UiControls {
public:
    // Registers the types with their template fields; again is harmless.
    static void Register();
};

}  // namespace engine
