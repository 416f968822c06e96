// The audio preferences document, "<config dir>JsonGamePrefs.db": music, sound and voice
// switched on or off and their volumes in whole percent. The static settings (GameGlobal)
// read it once and flush it after every change; the audio player reads it.
//
// With the defaults the file reads
// {"mEnableMusic":true,"mEnableSound":true,"mEnableVoice":true,"mMusicVolume":70,"mSoundVolume":70,"mVoiceVolume":70}
#pragma once

#include <cstdint>
#include <tuple>

#include "foundation/UJsonBase.h"

class JsonGamePrefs : public UJsonBase<JsonGamePrefs> {
public:
    bool mEnableMusic = true;
    bool mEnableSound = true;
    bool mEnableVoice = true;
    std::int32_t mMusicVolume = 70;
    std::int32_t mSoundVolume = 70;
    std::int32_t mVoiceVolume = 70;

    static constexpr auto JsonFields() {
        return std::tuple{JsonMapper::Field("mEnableMusic", &JsonGamePrefs::mEnableMusic),
                          JsonMapper::Field("mEnableSound", &JsonGamePrefs::mEnableSound),
                          JsonMapper::Field("mEnableVoice", &JsonGamePrefs::mEnableVoice),
                          JsonMapper::Field("mMusicVolume", &JsonGamePrefs::mMusicVolume),
                          JsonMapper::Field("mSoundVolume", &JsonGamePrefs::mSoundVolume),
                          JsonMapper::Field("mVoiceVolume", &JsonGamePrefs::mVoiceVolume)};
    }
};
