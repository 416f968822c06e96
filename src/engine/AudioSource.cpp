/*
 * Models playback as a flag plus the time and frame of the start; whether a clip still plays is
 * worked out when asked, with no update per frame. Play, Pause, a clip change and disabling all go
 * through StopPlaying. It records a stop only while the clip still plays, so one that ran out by
 * itself leaves no stop record.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioRecorder.h"
#include "engine/Time.h"

namespace engine {

namespace {

float Clamp(float value, float low, float high) {
    // NaN would pass through std::clamp unchanged.
    if (std::isnan(value)) return low;
    return std::clamp(value, low, high);
}

}  // namespace

void AudioSource::SetClip(AudioClip* clip) {
    if (clip == mClip.Get()) return;
    // Must precede the swap: the stop record names the old clip, and its length decides whether it
    // was still playing.
    StopPlaying();
    mClip = StrongRef<AudioClip>(clip);
}

void AudioSource::Play() {
    if (!mClip || !isActiveAndEnabled()) return;
    // A restart while playing records a stop, then a start.
    StopPlaying();
    mPlaying = true;
    mStartTime = Time::unscaledTimeAsDouble();
    mStartFrame = Time::frameCount();
    Record(true);
}

void AudioSource::Pause() { StopPlaying(); }

bool AudioSource::isPlaying() const {
    const AudioClip* playing = mClip.Get();
    // A clip destroyed during playback reads as none, which ends playing.
    if (!mPlaying || !playing) return false;
    if (mLoop) return true;
    // The length in double precision, as the clock is kept.
    const double length = playing->length() > 0
                              ? static_cast<double>(playing->samples()) / static_cast<double>(playing->frequency())
                              : 0.0;
    if (length <= 0) return Time::frameCount() == mStartFrame;
    // A hair of slack, so that frames whose steps add up to the length count as reaching it.
    return Time::unscaledTimeAsDouble() - mStartTime < length - 1e-9;
}

float AudioSource::time() const {
    return isPlaying() ? static_cast<float>(Time::unscaledTimeAsDouble() - mStartTime) : 0.0f;
}

void AudioSource::SetVolume(float volume) { mVolume = Clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetSpread(float spread) { mSpread = Clamp(spread, 0.0f, 360.0f); }
void AudioSource::SetSpatialBlend(float blend) { mSpatialBlend = Clamp(blend, 0.0f, 1.0f); }

void AudioSource::OnDisable() { StopPlaying(); }

void AudioSource::StopPlaying() {
    // Asked before the flag is cleared, since isPlaying reads it.
    const bool wasPlaying = isPlaying();
    mPlaying = false;
    if (wasPlaying) Record(false);
}

void AudioSource::Record(bool start) const {
    AudioRecord record;
    record.kind = start ? AudioRecord::Kind::Start : AudioRecord::Kind::Stop;
    record.frame = Time::frameCount();
    if (const AudioClip* c = mClip.Get()) record.clip = c->name();
    record.volume = mVolume;
    record.mute = mMute;
    record.loop = mLoop;
    record.handle = mRecordHandle;
    record.fade = mRecordFade;
    AudioRecorder::Add(std::move(record));
}

}  // namespace engine
