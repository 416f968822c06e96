/*
 * Reports an animator's trigger calls once each, by remembering how many of them were already
 * written.
 */
#include "ui/widgets/TriggerNote.h"

#include <string>

#include "engine/Animator.h"
#include "engine/AwakeNote.h"
#include "engine/FieldTable.h"

void TriggerNote::Register() { engine::FieldTable::RegisterComponent<TriggerNote>(kTypeName); }

void TriggerNote::Look() {
    const auto* animator = GetComponent<engine::Animator>();
    // Only the count tells that calls are new, so this relies on the animator's list growing at
    // its end.
    if (!animator || animator->triggerCalls().size() <= mSeen) return;
    std::string line = "[TriggerNote] " + sceneObject().name() + ":";
    const auto& calls = animator->triggerCalls();
    for (std::size_t i = mSeen; i < calls.size(); ++i) line += (i == mSeen ? " " : ", ") + calls[i];
    mSeen = calls.size();
    engine::AwakeNote::Write(line);
}
