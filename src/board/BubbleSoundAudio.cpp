/*
 * A life hook makes PlayOnAudio the bubble sounds' player when the manager comes alive and removes
 * it when the manager goes.
 */
#include "board/BubbleSoundAudio.h"

#include <cstdint>

#include "assets/AudioSourceMgr.h"
#include "board/BubbleSound.h"

void BubbleSoundAudio::Install() {
    AudioSourceMgr::SetLifeHook([](bool alive) {
        if (!alive) {
            BubbleSound::SetPlayer({});
            return;
        }
        BubbleSound::SetPlayer(&BubbleSoundAudio::PlayOnAudio);
    });
}

void BubbleSoundAudio::PlayOnAudio(std::int32_t id) {
    AudioSourceMgr::PlaySoundOnce(id);
}
