// A progress bar: a value from 0 to 1 (what it looks like, a fill of some kind, belongs to
// the widgets it drives, which later code sets from the value).
//
// Template field: "value" (number, clamped to 0..1).
#pragma once

#include <cstdint>

#include "engine/Component.h"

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

    static void RegisterFields(FieldTable& table);

private:
    float mValue = 0;
    std::uint64_t mChangeCount = 0;
};

}  // namespace engine
