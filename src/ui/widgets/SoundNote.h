// The demo's note of sounds: it logs, as "[SoundNote] started '<clip>'" lines (through
// AwakeNote, like the other notes), every audio source start the recorder holds
// (engine::AudioRecorder) since the note was made, once per late frame.
//
// Template type "SoundNote"; no fields.
#pragma once

#include <cstddef>

#include "engine/Component.h"

class SoundNote : public engine::Component {
public:
    static constexpr const char* kTypeName = "SoundNote";

    static void Register();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::size_t mSeen = 0;
};
