// Routes the bubble sounds (BubbleSound) to the audio manager: while the manager lives,
// each bubble sound plays as PlaySound(id, false, -1, -1, 0); once it goes, they are
// dropped again.
#pragma once

#include <cstdint>

class BubbleSoundAudio {
public:
    BubbleSoundAudio() = delete;

    // Installs the route as the audio manager's life hook; call it once at start, before
    // or after AudioSourceMgr::Init.
    static void Install();
    // Plays one bubble sound on the audio manager, when it lives (the installed route).
    static void PlayOnAudio(std::int32_t id);
};
