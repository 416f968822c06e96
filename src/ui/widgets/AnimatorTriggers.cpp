/*
 * Clears one family of triggers in an animator before raising the requested one, for a single
 * animator or a whole list.
 */
#include "ui/widgets/AnimatorTriggers.h"

#include <algorithm>

namespace AnimatorTriggers {

void Fire(engine::Animator& animator, std::span<const std::string_view> family, std::string_view name) {
    bool found = false;
    // A copy: a trigger call must not see the list change under it.
    const std::vector<engine::Animator::Parameter> parameters = animator.parameters();
    for (const engine::Animator::Parameter& parameter : parameters) {
        if (std::find(family.begin(), family.end(), parameter.name) != family.end())
            animator.ResetTrigger(parameter.name);
        if (parameter.name == name) found = true;
    }
    // Waits until the loop is over: with parameters Open and Close, a request for Open resets both
    // and then sets Open. A name that no parameter has sets nothing, but the resets stand.
    if (found) animator.SetTrigger(name);
}

void PopupAnimatorState(const std::vector<engine::Ref<engine::Animator>>& animators, std::string_view name) {
    for (const engine::Ref<engine::Animator>& ref : animators)
        if (engine::Animator* animator = ref.Get()) Fire(*animator, kPopupFamily, name);
}

}  // namespace AnimatorTriggers
