// Firing one trigger of a family in animators, the rule the jelly button and the popup
// share: every parameter whose name is one of the family's triggers is reset, in parameter
// order; then, when some parameter has exactly the requested name, that trigger is set.
// An animator without parameters gets nothing. Names compare by exact equality.
//
// Main thread only.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/Object.h"

namespace AnimatorTriggers {

// The jelly button's four triggers and the popup's two.
inline constexpr std::array<std::string_view, 4> kJellyFamily = {"Normal", "Pressed", "Highlighted", "Disabled"};
inline constexpr std::array<std::string_view, 2> kPopupFamily = {"Open", "Close"};

void Fire(engine::Animator& animator, std::span<const std::string_view> family, std::string_view name);

// Fire with the popup's family on each animator of the list; none are skipped.
void PopupAnimatorState(const std::vector<engine::Ref<engine::Animator>>& animators, std::string_view name);

}  // namespace AnimatorTriggers
