// Sounds and music: one manager on the scene object "AudioSourceMgr".
//
// Stand-in until the audio manager is built: Init, Clear and Release do nothing.
#pragma once

class AudioSourceMgr {
public:
    AudioSourceMgr() = delete;

    // Creates the manager once; returns at once when it exists.
    static void Init();
    // Stops every sound and music now (parked music stays parked).
    static void Clear();
    // The same, and drops the parked music requests.
    static void Release();
};
