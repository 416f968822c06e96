// A progress bar: a value from 0 to 1 (what it looks like, a fill of some kind, belongs to
// the widgets it drives, which later code sets from the value).
//
// The widgets it drives: its background and its fill (either may be none).
//
// Template fields: "value" (number, clamped to 0..1), "backgroundWidget" and
// "foregroundWidget" ({"ref": path}: the first widget on that object).
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UiWidget.h"

namespace engine {

class FieldTable;

class UiProgressBar : public Component {
public:
    static constexpr const char* kTypeName = "UiProgressBar";

    float value() const { return mValue; }
    // Clamped to 0..1; NaN counts as 0.
    void SetValue(float value);
    // Counts the changes of the value.
    std::uint64_t changeCount() const { return mChangeCount; }

    // The background and the fill.
    Ref<UiWidget> backgroundWidget;
    Ref<UiWidget> foregroundWidget;

    static void RegisterFields(FieldTable& table);

private:
    float mValue = 0;
    std::uint64_t mChangeCount = 0;
};

}  // namespace engine
