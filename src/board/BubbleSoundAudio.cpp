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
    if (AudioSourceMgr* mgr = AudioSourceMgr::mInstance.Get()) mgr->PlaySound(id, false, -1.0f, -1.0f, 0.0f);
}
