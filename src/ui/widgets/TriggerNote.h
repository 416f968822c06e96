// The demo's note of trigger calls: it logs, as "[TriggerNote] ..." lines (through
// AwakeNote, like the other notes), the trigger calls (Animator::triggerCalls) that the
// animator of its object received since the last look, once per frame and late frame
// in which there are new ones: "<object name>: reset Normal, ..., set Pressed".
//
// Template type "TriggerNote"; no fields.
#pragma once

#include <cstddef>

#include "engine/Component.h"

class TriggerNote : public engine::Component {
public:
    static constexpr const char* kTypeName = "TriggerNote";

    static void Register();

protected:
    void Update() override { Look(); }
    void LateUpdate() override { Look(); }

private:
    void Look();
    std::size_t mSeen = 0;
};
