// A source that plays one audio clip. There is no audio device: playing is a matter of
// time, and every start and stop goes to the recorder (AudioRecorder.h).
//
// isPlaying holds from Play until the clip's length has passed on the unscaled clock,
// unless the clip loops. A clip of unknown length (0, e.g. a compressed clip whose length
// is not decoded) ends at the next frame. Pause stops playing at once; so do a new clip and
// the source being disabled. Play does nothing without a clip or while the source is not
// active and enabled.
//
// Volume, mute, loop, spread and spatial blend are plain settings: they are kept and
// recorded, nothing mixes them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/Asset.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClip* clip() const { return mClip.Get(); }
    // Stops playing first when the source plays.
    void SetClip(AudioClip* clip);

    // Starts the clip from its beginning (restarts it when it plays).
    void Play();
    // Stops playing.
    void Pause();
    bool isPlaying() const;
    // Seconds since Play on the unscaled clock while playing, else 0.
    float time() const;

    bool loop() const { return mLoop; }
    void SetLoop(bool loop) { mLoop = loop; }
    float volume() const { return mVolume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    bool mute() const { return mMute; }
    void SetMute(bool mute) { mMute = mute; }
    // Degrees, 0..360.
    float spread() const { return mSpread; }
    void SetSpread(float spread);
    // 0 fully two-dimensional .. 1 fully three-dimensional.
    float spatialBlend() const { return mSpatialBlend; }
    void SetSpatialBlend(float blend);

    // The label the recorder writes with every record of this source.
    void SetRecordLabel(std::uint32_t handle, float fade) {
        mRecordHandle = handle;
        mRecordFade = fade;
    }

protected:
    void OnDisable() override;

private:
    void Record(bool start) const;
    // Stops playing; records the stop when it played.
    void StopPlaying();

    StrongRef<AudioClip> mClip;
    bool mPlaying = false;
    double mStartTime = 0;
    int mStartFrame = 0;
    bool mLoop = false;
    float mVolume = 1.0f;
    bool mMute = false;
    float mSpread = 0.0f;
    float mSpatialBlend = 0.0f;
    std::uint32_t mRecordHandle = 0;
    float mRecordFade = 0.0f;
};

}  // namespace engine
