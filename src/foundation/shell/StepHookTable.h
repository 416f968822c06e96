// A table of hooks indexed by the steps of an enumeration that ends in Count, with one
// "already noted" mark per step: what GameAppHooks and GameAppLoadSteps keep.
//
// Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

template <class Step, class Result>
class StepHookTable {
public:
    using Hook = std::function<Result()>;
    static constexpr std::size_t kSteps = static_cast<std::size_t>(Step::Count);

    // Installs the hook of a step; an empty function removes it. A step out of range is
    // ignored.
    void Set(Step step, Hook hook) {
        if (std::size_t i = Index(step); i < kSteps) mHooks[i] = std::move(hook);
    }
    bool IsSet(Step step) const {
        std::size_t i = Index(step);
        return i < kSteps && static_cast<bool>(mHooks[i]);
    }
    // A copy of the step's hook (a hook may replace itself while it runs); empty when none.
    Hook Find(Step step) const {
        std::size_t i = Index(step);
        return i < kSteps ? mHooks[i] : Hook();
    }
    // True the first time it is asked for a step since Reset.
    bool FirstMiss(Step step) {
        std::size_t i = Index(step);
        return i < kSteps && !std::exchange(mNoted[i], true);
    }
    void Reset() { *this = StepHookTable(); }

private:
    static std::size_t Index(Step step) {
        auto index = static_cast<std::size_t>(step);
        return index < kSteps ? index : kSteps;
    }

    std::array<Hook, kSteps> mHooks;
    std::array<bool, kSteps> mNoted{};
};
