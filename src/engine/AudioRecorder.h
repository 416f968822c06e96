// What the audio sources played, since there is no audio device: every start and stop of
// a source, with the frame it happened in, the clip's name and the source's settings at
// that moment. A source carries a label for the recorder (the handle and fade length its
// owner gave it), so a record can be matched to whoever asked for the sound.
//
// The recorder keeps the latest records up to its capacity (older ones are dropped first).
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace engine {

struct AudioRecord {
    enum class Kind { Start, Stop };

    Kind kind = Kind::Start;
    // Time::frameCount() when it happened.
    int frame = 0;
    // The clip's name; empty for a source without a clip.
    std::string clip;
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;
    // The source's label (AudioSource::SetRecordLabel).
    std::uint32_t handle = 0;
    float fade = 0.0f;
};

class AudioRecorder {
public:
    static constexpr std::size_t kDefaultCapacity = 4096;

    AudioRecorder() = delete;

    static void Add(AudioRecord record);
    // Oldest first.
    static const std::deque<AudioRecord>& Records();
    static void Clear();
    // At least 1; records beyond it are dropped oldest first.
    static void SetCapacity(std::size_t capacity);
    static std::size_t capacity();
};

}  // namespace engine
