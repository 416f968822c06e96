// An audio clip: its encoded bytes and what is known of its length and layout.
#pragma once

#include <string>
#include <string_view>

#include "engine/Asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    AudioClip() = default;
    // A clip of `samples` sample frames.
    AudioClip(std::string name, int samples, int channels, int frequency);

    // Seconds: samples / frequency; 0 when unknown.
    float length() const;
    int samples() const { return mSamples; }
    int channels() const { return mChannels; }
    int frequency() const { return mFrequency; }
    // The file's bytes as loaded (empty for a clip made in code).
    const std::string& data() const { return mData; }

    // A clip from the bytes of a RIFF/WAVE file (PCM or float). Throws
    // std::runtime_error with the reason when the header is not a usable WAVE header.
    static AudioClip* CreateFromWav(std::string_view name, std::string bytes);
    // A clip from compressed bytes (".ogg", ".mp3") whose length is not decoded: 0.
    static AudioClip* CreateFromEncoded(std::string_view name, std::string bytes);

private:
    int mSamples = 0;
    int mChannels = 0;
    int mFrequency = 0;
    std::string mData;
};

}  // namespace engine
